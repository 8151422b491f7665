#pragma once

#include "platform/database_path.h"
#include "platform/http_client.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

struct DatabaseReply {
    // 0 when nothing was answered, or nothing was sent (an invalid path).
    int status = 0;
    // The decoded body; Null for "null" and Undefined when the body isn't JSON.
    QJsonValue value = QJsonValue::Undefined;
    // The entity tag, when the read asked for one.
    QByteArray etag;
    // The body as it came, when the read asked for it instead of `value`.
    QByteArray body;
    // Why nothing usable came back; safe to show (never carries a credential).
    QString errorText;
    bool sent = true;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

struct DatabaseReadOptions {
    bool shallow = false;
    bool withETag = false;
    // Leaves the body unparsed in `body`, for large records decoded off the
    // window's thread.
    bool rawBody = false;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

struct DatabaseWriteOptions {
    // Write only while the stored value still has this entity tag (else 412).
    QByteArray ifMatch;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

// The realtime database over REST: <base>/<path>.json. While a user is signed
// in, every request carries that user's credential as a bearer token so the
// backend can check the caller's rights.
class DatabaseClient {
public:
    DatabaseClient(HttpClient &http, QUrl baseUrl);

    void setAccessTokenProvider(AccessTokenProvider provider);
    QUrl baseUrl() const { return m_baseUrl; }

    QCoro::Task<DatabaseReply> get(DatabasePath path, DatabaseReadOptions options = {});
    QCoro::Task<DatabaseReply> put(DatabasePath path, QJsonValue value, DatabaseWriteOptions options = {});
    // A PUT of JSON text encoded by the caller (off the window's thread, for
    // large records); the database answers without echoing it back.
    QCoro::Task<DatabaseReply> putEncoded(DatabasePath path, QByteArray json, DatabaseWriteOptions options = {});
    QCoro::Task<DatabaseReply> patch(DatabasePath path, QJsonObject changes, DatabaseWriteOptions options = {});
    // Adds a child under a generated key; the reply's value is {"name": key}.
    QCoro::Task<DatabaseReply> post(DatabasePath path, QJsonValue value, DatabaseWriteOptions options = {});
    QCoro::Task<DatabaseReply> remove(DatabasePath path, DatabaseWriteOptions options = {});

    // The address a request for the path goes to, without query.
    QUrl urlFor(const DatabasePath &path) const;

private:
    QCoro::Task<DatabaseReply> send(const DatabasePath &path, HttpRequest request, bool rawBody = false);

    HttpClient &m_http;
    QUrl m_baseUrl;
    AccessTokenProvider m_accessToken;
};
