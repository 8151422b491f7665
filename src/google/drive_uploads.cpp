#include "google/drive_uploads.h"

#include "google/drive_error.h"
#include "google/drive_rest_client.h"
#include "google/session_transfer.h"
#include "platform/json_codec.h"
#include "platform/streamed_body.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace {
QByteArray metadataJson(const QString &fileName, const QString &folderId, const QString &description)
{
    QJsonObject metadata{{QStringLiteral("name"), fileName}, {QStringLiteral("parents"), QJsonArray{folderId}}};
    if (!description.isEmpty())
        metadata.insert(QStringLiteral("description"), description);
    return JsonCodec::serialize(metadata);
}

HttpRequest multipartRequest(const DriveRestClient &rest, const QByteArray &boundary)
{
    HttpRequest request;
    request.method = "POST";
    request.url = rest.uploadUrl("?uploadType=multipart&fields=id,name");
    request.header("Content-Type", "multipart/related; boundary=" + boundary);
    return request;
}
} // namespace

MultipartFraming MultipartFraming::make(const QByteArray &boundary, const QByteArray &metadataJson,
                                        const QByteArray &mediaType)
{
    MultipartFraming framing;
    framing.head = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + metadataJson
                   + "\r\n--" + boundary + "\r\nContent-Type: " + mediaType + "\r\n\r\n";
    framing.tail = "\r\n--" + boundary + "--\r\n";
    return framing;
}

DriveUploads::DriveUploads(DriveRestClient &rest, SessionTransfer &transfer)
    : m_rest(rest)
    , m_transfer(transfer)
{
}

QString DriveUploads::newBoundary()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QCoro::Task<QString> DriveUploads::uploadMultipart(QString filePath, QString mimeType, QString folderId, QString fileName,
                                                   QString description, std::stop_token stop)
{
    const QByteArray boundary = newBoundary().toLatin1();
    const MultipartFraming framing =
        MultipartFraming::make(boundary, metadataJson(fileName, folderId, description), mimeType.toUtf8());
    auto body = std::make_shared<StreamedBody>();
    body->appendBytes(framing.head);
    const QFileInfo file(filePath);
    if (!body->appendFileRange(filePath, 0, file.size()))
        throw DriveError(DriveError::Code::fileUnreadable, file.fileName());
    body->appendBytes(framing.tail);
    HttpRequest request = multipartRequest(m_rest, boundary);
    request.bodyDevice = body;
    request.stop = stop;
    const HttpResponse response = co_await m_rest.send(std::move(request));
    const auto reply = response.json();
    const QJsonValue id = reply && reply->isObject() ? reply->toObject().value(QStringLiteral("id")) : QJsonValue();
    // Without an identifier the upload can't be recorded or copied on: not a success.
    if (!id.isString() || id.toString().isEmpty())
        throw DriveError(DriveError::Code::missingId);
    co_return id.toString();
}

QCoro::Task<QString> DriveUploads::uploadResumable(QString filePath, QString mimeType, QString folderId, QString fileName,
                                                   QString description, std::stop_token stop, SessionOpened opened)
{
    const QFileInfo file(filePath);
    const qint64 size = file.exists() ? file.size() : 0;
    HttpRequest request;
    request.method = "POST";
    request.url = m_rest.uploadUrl("?uploadType=resumable&fields=id,name");
    request.body = metadataJson(fileName, folderId, description);
    request.header("Content-Type", "application/json; charset=UTF-8");
    request.header("X-Upload-Content-Type", mimeType.toUtf8());
    request.header("X-Upload-Content-Length", QByteArray::number(size));
    request.stop = stop;
    const HttpResponse response = co_await m_rest.send(std::move(request));
    const QUrl session(QString::fromUtf8(response.header("Location")), QUrl::StrictMode);
    // The bytes go only to a session on the upload host, never where a reply points elsewhere.
    if (!m_transfer.isUploadSession(session))
        throw DriveError(DriveError::Code::missingId);
    if (opened)
        opened(session, folderId);
    co_return co_await m_transfer.putBytes(session, filePath, size, stop);
}

QCoro::Task<> DriveUploads::uploadJSONFile(QByteArray document, QString fileName, QString folderId)
{
    const QByteArray boundary = newBoundary().toLatin1();
    HttpRequest request = multipartRequest(m_rest, boundary);
    const MultipartFraming framing = MultipartFraming::make(boundary, metadataJson(fileName, folderId, QString()),
                                                            "application/json");
    request.body = framing.head + document + framing.tail;
    co_await m_rest.send(std::move(request));
}
