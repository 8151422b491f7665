#pragma once

#include "platform/http_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

// Where a session stands after a status query: the offset to resume from, or
// the finished reply, or neither when the query got no usable answer.
struct UploadSessionStatus {
    std::optional<qint64> resumeOffset;
    std::optional<HttpResponse> completion;
    bool answered = false; // an HTTP answer came, whatever its status
};

// Told a file's upload session and the folder the file will be in, once the
// session is open and before any of its bytes go.
using SessionOpened = std::function<void(const QUrl &session, const QString &folderId)>;

// Sends a file's bytes to a resumable upload session: a file of up to 8 MiB in
// one PUT, a larger one in 16 MiB chunks that follow the offsets the session
// acknowledges, each failed chunk getting one status query and at most one
// resend, on the wire too (the HTTP layer never sends a chunk again by
// itself). Bytes are streamed from the file, never held whole. The session
// address is the credential: no Authorization header goes with the bytes, and
// only addresses on the configured upload origin are used at all.
class SessionTransfer {
public:
    static constexpr qint64 kLargestSingleRequest = 8 * 1024 * 1024;
    static constexpr qint64 kChunkLength = 16 * 1024 * 1024;
    // Chunk requests in a row that move the session's offset nothing on,
    // whatever their answer, before the item is given up.
    static constexpr int kMostStalledChunks = 5;

    // How a file is cut into requests; tests of the chunk rules use small ones.
    struct Chunking {
        qint64 largestSingleRequest = kLargestSingleRequest;
        qint64 chunkLength = kChunkLength;
    };

    SessionTransfer(HttpClient &http, QUrl uploadOrigin);
    SessionTransfer(HttpClient &http, QUrl uploadOrigin, Chunking chunking);

    // True for an https address (or http on a loopback origin, the stand-in's)
    // on the upload origin's host and port.
    bool isUploadSession(const QUrl &session) const;

    // The new Drive file's identifier. Fails with `DriveError` (passRefused of
    // "byte_upload_failed" or "pass_put_incomplete", fileUnreadable) or the
    // HTTP layer's `HttpTransportError`. A transfer stopped under way asks the
    // session once whether the file is complete (its last bytes may have
    // arrived before the stop did) and gives its identifier when it is.
    QCoro::Task<QString> putBytes(QUrl session, QString filePath, qint64 total, std::stop_token stop = {});
    // Never fails.
    QCoro::Task<UploadSessionStatus> queryUploadedRange(QUrl session, qint64 total, std::stop_token stop = {});

    // The "id" of a finished session's reply, when it is one.
    static std::optional<QString> fileIdOf(const HttpResponse &response);
    // The number after the last "-" of a "Range" value such as bytes=0-524287.
    static std::optional<qint64> rangeEnd(const QByteArray &value);

private:
    QCoro::Task<QString> putWhole(QUrl session, QString filePath, qint64 total, std::stop_token stop);
    QCoro::Task<QString> putChunks(QUrl session, QString filePath, qint64 total, std::stop_token stop);
    QCoro::Task<HttpResponse> putChunk(QUrl session, QString filePath, qint64 offset, qint64 end, qint64 total,
                                       std::stop_token stop);

    HttpClient &m_http;
    QUrl m_uploadOrigin;
    Chunking m_chunking;
};
