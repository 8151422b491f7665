#pragma once

#include "google/session_transfer.h"
#include "google/upload_records.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <stop_token>

class FunctionClient;
struct ConcertShow;

// A file's Drive identifier and the archive subfolder it landed in.
struct PassUploadResult {
    QString driveFileId;
    QString subfolderId;
};

// The client's side of the upload pass: the backend opens a resumable session
// in the archive owner's Drive ("requestUploadPass"), and the file's bytes go
// straight to that session. The contributor never holds the owner's Drive
// access; the session address alone authorises the bytes.
class UploadPass {
public:
    UploadPass(FunctionClient &functions, SessionTransfer &transfer);

    // Fails with `DriveError::passRefused` (the backend's code, "pass_http_<status>",
    // "bad_pass_response" or a transfer code), `DriveError::fileUnreadable` or
    // the HTTP layer's `HttpTransportError`. `opened` is told the session and
    // the archive subfolder before the bytes go.
    QCoro::Task<PassUploadResult> send(QString filePath, QString fileName, QString mimeType, ConcertShow event,
                                       PassUploadContext context, std::stop_token stop = {},
                                       SessionOpened opened = {});

    // Posts the object to the cloud function (the signed-in user's token goes
    // with it) and gives the reply's object; a refusal is
    // `DriveError::passRefused` of its "error" text, else of "pass_http_<status>".
    // A stop requested on `stop` aborts the call under way.
    QCoro::Task<QJsonObject> postJSON(QString function, QJsonObject body, std::stop_token stop = {});

private:
    FunctionClient &m_functions;
    SessionTransfer &m_transfer;
};
