#pragma once

#include "platform/http_transport_error.h"

#include <QByteArray>
#include <QIODevice>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When set, the body is read from this device as it is sent (a file range,
    // say) instead of `body`. It must be random-access, so its length is known.
    std::shared_ptr<QIODevice> bodyDevice;
    // Aborts the request when no bytes move for this long.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // A stop requested here aborts the request under way (or keeps it from
    // being sent); it then ends with the transport error `aborted`.
    std::stop_token stop;

    HttpRequest &header(const QByteArray &name, const QByteArray &value);
    // Sets the body to the value's JSON text and the JSON content type.
    HttpRequest &jsonBody(const QJsonValue &value);
};

struct HttpResponse {
    // 0 when no HTTP answer arrived (connection refused, time-out, …).
    int status = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Set when no HTTP answer arrived. Built from the failure kind alone, so
    // it never carries an address, a query or a header.
    QString transportError;
    std::optional<HttpTransportError> transportFailure;

    // Throws the transport failure when no HTTP answer arrived.
    const HttpResponse &orThrow() const;
    bool isSuccess() const { return status >= 200 && status < 300; }
    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The body as any JSON value (scalars included), or nothing when it isn't JSON.
    std::optional<QJsonValue> json() const;
};

// base + "/" + an already percent-encoded path, whatever slashes the base ends with.
QUrl appendEncodedPath(const QUrl &base, const QByteArray &encodedPath);

// Gives the signed-in user's access token, or an empty text when nobody is
// signed in. Shared by the database and cloud-function clients.
using AccessTokenProvider = std::function<QCoro::Task<QString>()>;

// Awaitable HTTP over QNetworkAccessManager. Redirects are never followed, so
// a 3xx (a resumable upload's 308 in particular) reaches the caller.
class HttpClient {
public:
    HttpClient();
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // Requests sent and not yet answered. Work that nobody awaits (a notice,
    // a telemetry record) may still be under way after its caller returned.
    int requestsUnderWay() const { return m_underWay; }

private:
    QNetworkAccessManager m_network;
    int m_underWay = 0;
};
