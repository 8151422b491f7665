#include "platform/http_client.h"

#include "platform/json_codec.h"
#include "platform/platform_log.h"

#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

namespace {
QString transportErrorText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The server closed the connection.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server could not be found.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("The request timed out.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server could not be made.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("The network connection was lost.");
    default:
        return QStringLiteral("The network request failed.");
    }
}
} // namespace

QUrl appendEncodedPath(const QUrl &base, const QByteArray &encodedPath)
{
    QByteArray text = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (text.endsWith('/'))
        text.chop(1);
    return QUrl::fromEncoded(text + '/' + encodedPath, QUrl::StrictMode);
}

HttpRequest &HttpRequest::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

HttpRequest &HttpRequest::jsonBody(const QJsonValue &value)
{
    body = JsonCodec::serialize(value);
    return header("Content-Type", "application/json");
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

std::optional<QJsonValue> HttpResponse::json() const
{
    return JsonCodec::parse(body);
}

HttpClient::HttpClient()
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(int(request.timeout.count()));
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    // Only the method, host and path are logged: queries and headers may carry
    // credentials or upload-session addresses.
    qCDebug(lcPlatform) << request.method << request.url.host() << request.url.path();

    QPointer<QNetworkReply> reply = m_network.sendCustomRequest(networkRequest, request.method, request.body);
    co_await reply.get();

    HttpResponse response;
    if (!reply) { // the client went away with its network manager
        response.transportError = transportErrorText(QNetworkReply::UnknownNetworkError);
        co_return response;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen()) // an aborted (timed-out) reply is closed and has no body
        response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    if (response.status == 0)
        response.transportError = transportErrorText(reply->error());
    qCDebug(lcPlatform) << request.method << request.url.host() << request.url.path() << "->" << response.status;
    reply->deleteLater();
    co_return response;
}
