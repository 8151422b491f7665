#include "google/session_transfer.h"

#include "google/drive_error.h"
#include "google/google_log.h"
#include "platform/request_log_text.h"
#include "platform/streamed_body.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>

#include <exception>
#include <limits>

namespace {
// Sends one request to the session; an answer other than success or
// "308 go on" is logged.
QCoro::Task<HttpResponse> sendLogged(HttpClient &http, HttpRequest request)
{
    const QString logged = requestLogText(request.method, request.url);
    HttpResponse response = co_await http.send(std::move(request));
    if (!response.isSuccess() && response.status != 308)
        qCInfo(lcGoogle).noquote() << logged << "failed:" << response.status;
    co_return response;
}

const QString kUploadFailed = QStringLiteral("byte_upload_failed");
const QString kIncomplete = QStringLiteral("pass_put_incomplete");

QString finishedFileId(const HttpResponse &response)
{
    const std::optional<QString> id = SessionTransfer::fileIdOf(response);
    if (!id)
        throw DriveError::passRefused(kUploadFailed);
    return *id;
}

void requireReadable(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw DriveError(DriveError::Code::fileUnreadable, QFileInfo(filePath).fileName());
}

// A request that stopped because the caller asked ends with its abort, not
// with a status query.
void throwIfStopped(const HttpResponse &response, const std::stop_token &stop)
{
    if (stop.stop_requested())
        response.orThrow();
}

// Qt's HTTP layer sends a request once more by itself when the connection
// closes while the body is still going out. A chunk is sent again only by the
// transfer's own rule, so once its body has been read it can't be rewound:
// the HTTP layer then reports the request failed instead of resending it.
class ChunkBody final : public StreamedBody {
public:
    bool seek(qint64 position) override
    {
        if (m_read && position < pos())
            return false;
        return StreamedBody::seek(position);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_read = true;
        return StreamedBody::readData(data, maxSize);
    }

private:
    bool m_read = false;
};
} // namespace

SessionTransfer::SessionTransfer(HttpClient &http, QUrl uploadOrigin)
    : SessionTransfer(http, std::move(uploadOrigin), Chunking())
{
}

SessionTransfer::SessionTransfer(HttpClient &http, QUrl uploadOrigin, Chunking chunking)
    : m_http(http)
    , m_uploadOrigin(std::move(uploadOrigin))
    , m_chunking(chunking)
{
}

bool SessionTransfer::isUploadSession(const QUrl &session) const
{
    if (!session.isValid() || session.isRelative() || m_uploadOrigin.isEmpty())
        return false;
    const bool loopbackOrigin = QHostAddress(m_uploadOrigin.host()).isLoopback();
    const bool secure = session.scheme() == u"https" || (loopbackOrigin && session.scheme() == u"http");
    return secure && session.scheme() == m_uploadOrigin.scheme()
           && session.host().compare(m_uploadOrigin.host(), Qt::CaseInsensitive) == 0
           && session.port(443) == m_uploadOrigin.port(443) && session.userInfo().isEmpty();
}

std::optional<QString> SessionTransfer::fileIdOf(const HttpResponse &response)
{
    const auto body = response.json();
    const QJsonValue id = body && body->isObject() ? body->toObject().value(QStringLiteral("id")) : QJsonValue();
    if (!response.isSuccess() || !id.isString())
        return std::nullopt;
    return id.toString();
}

std::optional<qint64> SessionTransfer::rangeEnd(const QByteArray &value)
{
    const qsizetype hyphen = value.lastIndexOf('-');
    if (hyphen < 0)
        return std::nullopt;
    const QByteArray digits = value.mid(hyphen + 1);
    bool ok = false;
    const qint64 end = digits.toLongLong(&ok);
    // The largest number can't be moved on past, so it counts as none.
    if (!ok || digits.isEmpty() || end < 0 || end == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return end;
}

QCoro::Task<QString> SessionTransfer::putBytes(QUrl session, QString filePath, qint64 total, std::stop_token stop)
{
    if (!isUploadSession(session))
        throw DriveError::passRefused(kUploadFailed);
    std::exception_ptr stopped;
    try {
        if (total <= m_chunking.largestSingleRequest)
            co_return co_await putWhole(session, filePath, total, stop);
        co_return co_await putChunks(session, filePath, total, stop);
    } catch (const HttpTransportError &) {
        if (!stop.stop_requested())
            throw;
        stopped = std::current_exception();
    }
    // Stopped under way: asked without the stop, so a file that is already
    // complete counts as arrived rather than being sent again next time.
    const UploadSessionStatus status = co_await queryUploadedRange(session, total);
    const std::optional<QString> arrived = status.completion ? fileIdOf(*status.completion) : std::nullopt;
    if (!arrived)
        std::rethrow_exception(stopped);
    co_return *arrived;
}

QCoro::Task<QString> SessionTransfer::putWhole(QUrl session, QString filePath, qint64 total, std::stop_token stop)
{
    requireReadable(filePath);
    auto body = std::make_shared<StreamedBody>();
    if (!body->appendFileRange(filePath, 0, total))
        throw DriveError::passRefused(kUploadFailed);
    HttpRequest request;
    request.method = "PUT";
    request.url = session;
    request.bodyDevice = body;
    request.stop = stop;
    const HttpResponse response = co_await sendLogged(m_http, std::move(request));
    response.orThrow();
    co_return finishedFileId(response);
}

QCoro::Task<HttpResponse> SessionTransfer::putChunk(QUrl session, QString filePath, qint64 offset, qint64 end,
                                                    qint64 total, std::stop_token stop)
{
    auto body = std::make_shared<ChunkBody>();
    // The file no longer holds the bytes it was announced with.
    if (!body->appendFileRange(filePath, offset, end - offset))
        throw DriveError::passRefused(kUploadFailed);
    HttpRequest request;
    request.method = "PUT";
    request.url = session;
    request.bodyDevice = body;
    request.stop = stop;
    request.header("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(offset).arg(end - 1).arg(total).toLatin1());
    co_return co_await sendLogged(m_http, std::move(request));
}

QCoro::Task<QString> SessionTransfer::putChunks(QUrl session, QString filePath, qint64 total, std::stop_token stop)
{
    requireReadable(filePath);
    qint64 offset = 0;
    int stalled = 0;
    // Every chunk request ends by moving to the offset the session names,
    // and those in a row that don't move forward are counted.
    const auto moveTo = [&](qint64 next) {
        if (next >= total)
            throw DriveError::passRefused(kIncomplete);
        stalled = next > offset ? 0 : stalled + 1;
        if (stalled >= kMostStalledChunks)
            throw DriveError::passRefused(kUploadFailed);
        offset = next;
    };
    // The offset after a 308: the session's last byte plus one, or the end of
    // what was sent when it doesn't say.
    const auto acknowledged = [](const HttpResponse &response, qint64 end) {
        const auto last = rangeEnd(response.header("Range"));
        return last ? *last + 1 : end;
    };
    for (;;) {
        const qint64 end = std::min(total, offset + m_chunking.chunkLength);
        const HttpResponse sent = co_await putChunk(session, filePath, offset, end, total, stop);
        throwIfStopped(sent, stop);
        if (sent.status == 308) {
            moveTo(acknowledged(sent, end));
            continue;
        }
        if (sent.isSuccess())
            co_return finishedFileId(sent);

        const UploadSessionStatus status = co_await queryUploadedRange(session, total, stop);
        if (stop.stop_requested())
            throw HttpTransportError(HttpTransportError::Kind::aborted);
        if (status.completion)
            co_return finishedFileId(*status.completion);
        if (status.resumeOffset) {
            moveTo(*status.resumeOffset);
            continue;
        }
        const HttpResponse resent = co_await putChunk(session, filePath, offset, end, total, stop);
        throwIfStopped(resent, stop);
        if (resent.status == 308) {
            moveTo(acknowledged(resent, end));
            continue;
        }
        if (!resent.isSuccess())
            throw DriveError::passRefused(kUploadFailed);
        co_return finishedFileId(resent);
    }
}

QCoro::Task<UploadSessionStatus> SessionTransfer::queryUploadedRange(QUrl session, qint64 total, std::stop_token stop)
{
    HttpRequest request;
    request.method = "PUT";
    request.url = session;
    request.stop = stop;
    request.header("Content-Range", "bytes */" + QByteArray::number(total));
    HttpResponse response = co_await sendLogged(m_http, std::move(request));
    UploadSessionStatus status;
    status.answered = response.status != 0;
    if (response.isSuccess())
        status.completion = std::move(response);
    else if (response.status == 308)
        status.resumeOffset = rangeEnd(response.header("Range")).value_or(-1) + 1;
    co_return status;
}
