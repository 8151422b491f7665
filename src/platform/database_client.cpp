#include "platform/database_client.h"

#include <QUrlQuery>

namespace {
HttpRequest writeRequest(const QByteArray &method, const DatabaseWriteOptions &options)
{
    HttpRequest request;
    request.method = method;
    request.timeout = options.timeout;
    if (!options.ifMatch.isEmpty())
        request.header("if-match", options.ifMatch);
    return request;
}
} // namespace

DatabaseClient::DatabaseClient(HttpClient &http, QUrl baseUrl)
    : m_http(http)
    , m_baseUrl(std::move(baseUrl))
{
}

void DatabaseClient::setAccessTokenProvider(AccessTokenProvider provider)
{
    m_accessToken = std::move(provider);
}

QUrl DatabaseClient::urlFor(const DatabasePath &path) const
{
    return appendEncodedPath(m_baseUrl, path.encoded() + ".json");
}

QCoro::Task<DatabaseReply> DatabaseClient::get(DatabasePath path, DatabaseReadOptions options)
{
    HttpRequest request;
    request.timeout = options.timeout;
    if (options.withETag)
        request.header("X-Firebase-ETag", "true");
    if (options.shallow) {
        QUrl url = urlFor(path);
        url.setQuery(QStringLiteral("shallow=true"));
        request.url = url;
    }
    co_return co_await send(path, std::move(request), options.rawBody);
}

QCoro::Task<DatabaseReply> DatabaseClient::put(DatabasePath path, QJsonValue value, DatabaseWriteOptions options)
{
    HttpRequest request = writeRequest("PUT", options);
    request.jsonBody(value);
    co_return co_await send(path, std::move(request));
}

QCoro::Task<DatabaseReply> DatabaseClient::putEncoded(DatabasePath path, QByteArray json, DatabaseWriteOptions options)
{
    HttpRequest request = writeRequest("PUT", options);
    request.header("Content-Type", "application/json");
    request.body = std::move(json);
    // No echo of a large record to parse on the caller's thread: 204, no body.
    QUrl url = urlFor(path);
    url.setQuery(QStringLiteral("print=silent"));
    request.url = url;
    co_return co_await send(path, std::move(request));
}

QCoro::Task<DatabaseReply> DatabaseClient::patch(DatabasePath path, QJsonObject changes, DatabaseWriteOptions options)
{
    HttpRequest request = writeRequest("PATCH", options);
    request.jsonBody(changes);
    co_return co_await send(path, std::move(request));
}

QCoro::Task<DatabaseReply> DatabaseClient::post(DatabasePath path, QJsonValue value, DatabaseWriteOptions options)
{
    HttpRequest request = writeRequest("POST", options);
    request.jsonBody(value);
    co_return co_await send(path, std::move(request));
}

QCoro::Task<DatabaseReply> DatabaseClient::remove(DatabasePath path, DatabaseWriteOptions options)
{
    co_return co_await send(path, writeRequest("DELETE", options));
}

QCoro::Task<DatabaseReply> DatabaseClient::send(const DatabasePath &path, HttpRequest request, bool rawBody)
{
    DatabaseReply reply;
    if (!path.isValid() || !m_baseUrl.isValid() || m_baseUrl.isEmpty()) {
        reply.sent = false;
        reply.errorText = path.isValid() ? QStringLiteral("No database is configured.")
                                         : QStringLiteral("The request names a record that can't exist.");
        co_return reply;
    }
    if (request.url.isEmpty())
        request.url = urlFor(path);
    if (m_accessToken) {
        const QString token = co_await m_accessToken();
        if (!token.isEmpty())
            request.header("Authorization", "Bearer " + token.toUtf8());
    }

    const HttpResponse response = co_await m_http.send(std::move(request));
    reply.status = response.status;
    reply.etag = response.header("ETag");
    if (response.status == 0) {
        reply.errorText = response.transportError;
        co_return reply;
    }
    if (rawBody)
        reply.body = response.body;
    else if (const auto value = response.json())
        reply.value = *value;
    if (!reply.isSuccess())
        reply.errorText = QStringLiteral("The database answered with status %1.").arg(response.status);
    co_return reply;
}
