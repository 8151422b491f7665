#pragma once

#include "google/session_transfer.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <stop_token>

class DriveRestClient;

// The bytes around a file's bytes in a multipart upload: the metadata part
// and the media part's header before them, the closing boundary after.
struct MultipartFraming {
    QByteArray head;
    QByteArray tail;

    static MultipartFraming make(const QByteArray &boundary, const QByteArray &metadataJson,
                                 const QByteArray &mediaType);
};

// New files put into a Drive folder with the signed-in user's own token: a
// multipart upload (metadata and bytes in one request, streamed from the
// file), a resumable upload (a session opened here, the bytes sent by
// `SessionTransfer`), and a JSON document held in memory.
class DriveUploads {
public:
    DriveUploads(DriveRestClient &rest, SessionTransfer &transfer);

    // The new file's identifier; a success reply without one is `missingId`.
    QCoro::Task<QString> uploadMultipart(QString filePath, QString mimeType, QString folderId, QString fileName,
                                         QString description, std::stop_token stop = {});
    QCoro::Task<QString> uploadResumable(QString filePath, QString mimeType, QString folderId, QString fileName,
                                         QString description, std::stop_token stop = {}, SessionOpened opened = {});
    QCoro::Task<> uploadJSONFile(QByteArray document, QString fileName, QString folderId);

    // Fresh for every request: an upper-case UUID text.
    static QString newBoundary();

private:
    DriveRestClient &m_rest;
    SessionTransfer &m_transfer;
};
