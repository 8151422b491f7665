#include "google/drive_rest_client.h"

#include "google/drive_error.h"
#include "google/drive_query.h"
#include "google/drive_reply_check.h"
#include "google/google_log.h"
#include "platform/request_log_text.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr int kLargestPage = 1000;

QString folderQuery(const QString &name, const std::optional<QString> &parentId)
{
    QString query = QStringLiteral("name = '") + DriveQuery::escaped(name) + QStringLiteral("' and mimeType = '")
                    + kDriveFolderMimeType + QStringLiteral("' and trashed = false");
    // Without a parent, only the top of the user's own Drive: a folder of the
    // same name that someone else shared with the user is not theirs to fill.
    if (parentId)
        query += QStringLiteral(" and '") + DriveQuery::escaped(*parentId) + QStringLiteral("' in parents");
    else
        query += QStringLiteral(" and 'root' in parents and 'me' in owners");
    return query;
}

// The body as a JSON object, or `DriveError::unreadableReply`.
QJsonObject replyObject(const HttpResponse &response)
{
    const auto body = response.json();
    if (!body || !body->isObject())
        throw DriveError(DriveError::Code::unreadableReply);
    return body->toObject();
}
} // namespace

DriveRestClient::DriveRestClient(HttpClient &http, const QUrl &googleApisUrl, DriveTokenSource token)
    : m_http(http)
    , m_googleApisUrl(googleApisUrl)
    , m_token(std::move(token))
{
}

QUrl DriveRestClient::filesUrl(const QByteArray &encodedSuffix) const
{
    return appendEncodedPath(m_googleApisUrl, "drive/v3/files" + encodedSuffix);
}

QUrl DriveRestClient::uploadUrl(const QByteArray &encodedSuffix) const
{
    return appendEncodedPath(m_googleApisUrl, "upload/drive/v3/files" + encodedSuffix);
}

QCoro::Task<HttpResponse> DriveRestClient::send(HttpRequest request)
{
    if (!request.url.isValid() || request.url.isEmpty())
        throw DriveError(DriveError::Code::invalidURL);
    const QString token = co_await m_token();
    request.header("Authorization", "Bearer " + token.toUtf8());
    const QString logged = requestLogText(request.method, request.url);
    HttpResponse response = co_await m_http.send(std::move(request));
    if (!response.isSuccess())
        qCInfo(lcGoogle).noquote() << logged << "failed:" << response.status;
    checkDriveResponse(response);
    co_return response;
}

QCoro::Task<std::optional<QString>> DriveRestClient::findFolder(QString name, std::optional<QString> parentId)
{
    HttpRequest request;
    request.url = filesUrl("?q=" + DriveQuery::encoded(folderQuery(name, parentId)) + "&fields=files(id,name)");
    const HttpResponse response = co_await send(std::move(request));
    const auto list = DriveFileList::fromJson(replyObject(response));
    if (!list)
        throw DriveError(DriveError::Code::unreadableReply);
    if (list->files.isEmpty())
        co_return std::nullopt;
    co_return list->files.first().id;
}

QCoro::Task<QString> DriveRestClient::createFolder(QString name, std::optional<QString> parentId)
{
    QJsonObject metadata{{QStringLiteral("name"), name}, {QStringLiteral("mimeType"), kDriveFolderMimeType}};
    if (parentId)
        metadata.insert(QStringLiteral("parents"), QJsonArray{*parentId});
    HttpRequest request;
    request.method = "POST";
    request.url = filesUrl({});
    request.jsonBody(metadata);
    const HttpResponse response = co_await send(std::move(request));
    const auto created = DriveFile::fromJson(replyObject(response));
    if (!created)
        throw DriveError(DriveError::Code::unreadableReply);
    if (!created->id)
        throw DriveError(DriveError::Code::missingId);
    co_return *created->id;
}

QCoro::Task<DriveFileListFull> DriveRestClient::listPage(QByteArray encodedQuery, std::optional<QString> pageToken)
{
    QByteArray suffix = "?q=" + encodedQuery + "&fields=nextPageToken,files(id,name,mimeType)&pageSize="
                        + QByteArray::number(kLargestPage);
    if (pageToken)
        suffix += "&pageToken=" + QUrl::toPercentEncoding(*pageToken);
    HttpRequest request;
    request.url = filesUrl(suffix);
    const HttpResponse response = co_await send(std::move(request));
    auto page = DriveFileListFull::fromJson(replyObject(response));
    if (!page)
        throw DriveError(DriveError::Code::unreadableReply);
    co_return std::move(*page);
}

QCoro::Task<DriveFolderListing> DriveRestClient::listFolder(QString folderId)
{
    const QByteArray query =
        DriveQuery::encoded(u'\'' + DriveQuery::escaped(folderId) + QStringLiteral("' in parents and trashed = false"));
    DriveFolderListing listing;
    std::optional<QString> pageToken;
    // Drive hands out at most a page at a time; a folder of more children is
    // read to its end, or its contents would be undercounted.
    do {
        const DriveFileListFull page = co_await listPage(query, pageToken);
        for (const DriveFileInfo &entry : page.files) {
            if (!entry.isFolder())
                listing.files.append(entry);
            else if (entry.id)
                listing.folderIds.append(*entry.id);
        }
        if (page.nextPageToken == pageToken) // a token that doesn't move on would loop for ever
            break;
        pageToken = page.nextPageToken;
    } while (pageToken && !pageToken->isEmpty());
    co_return listing;
}

QCoro::Task<QString> DriveRestClient::copyFile(QString sourceId, QString folderId, QString name, QString description,
                                               std::stop_token stop)
{
    if (!DriveQuery::isDriveId(sourceId))
        throw DriveError(DriveError::Code::invalidURL);
    QJsonObject body{{QStringLiteral("parents"), QJsonArray{folderId}}, {QStringLiteral("name"), name}};
    if (!description.isEmpty())
        body.insert(QStringLiteral("description"), description);
    HttpRequest request;
    request.method = "POST";
    request.url = filesUrl('/' + sourceId.toLatin1() + "/copy?fields=id");
    request.jsonBody(body);
    request.stop = stop;
    const HttpResponse response = co_await send(std::move(request));
    const auto reply = response.json();
    const QJsonValue id = reply && reply->isObject() ? reply->toObject().value(QStringLiteral("id")) : QJsonValue();
    if (!id.isString())
        throw DriveError(DriveError::Code::missingId);
    co_return id.toString();
}
