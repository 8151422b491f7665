#include "platform/http_client.h"

#include "platform/json_codec.h"
#include "platform/platform_log.h"
#include "platform/request_log_text.h"

#include <QNetworkReply>
#include <QPointer>

#include <QCoroNetworkReply>

namespace {
HttpTransportError::Kind transportFailureKind(QNetworkReply::NetworkError error, bool stopped)
{
    using Kind = HttpTransportError::Kind;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return Kind::refused;
    case QNetworkReply::RemoteHostClosedError:
        return Kind::closed;
    case QNetworkReply::HostNotFoundError:
        return Kind::hostNotFound;
    case QNetworkReply::OperationCanceledError:
        // The transfer time-out cancels a reply too; only a requested stop is an abort.
        return stopped ? Kind::aborted : Kind::timedOut;
    case QNetworkReply::TimeoutError:
        return Kind::timedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return Kind::insecure;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return Kind::networkLost;
    default:
        return Kind::other;
    }
}

HttpResponse failedResponse(HttpTransportError::Kind kind)
{
    HttpResponse response;
    response.transportFailure = HttpTransportError(kind);
    response.transportError = response.transportFailure->description();
    return response;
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

const HttpResponse &HttpResponse::orThrow() const
{
    if (transportFailure)
        throw *transportFailure;
    return *this;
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

    qCDebug(lcPlatform).noquote() << requestLogText(request.method, request.url);

    if (request.stop.stop_requested())
        co_return failedResponse(HttpTransportError::Kind::aborted);
    if (request.bodyDevice) {
        if (!request.bodyDevice->isOpen() && !request.bodyDevice->open(QIODevice::ReadOnly))
            co_return failedResponse(HttpTransportError::Kind::other);
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, request.bodyDevice->size());
    }
    QPointer<QNetworkReply> reply =
        request.bodyDevice ? m_network.sendCustomRequest(networkRequest, request.method, request.bodyDevice.get())
                           : m_network.sendCustomRequest(networkRequest, request.method, request.body);
    if (request.bodyDevice) // the reply may read its body until it is gone
        QObject::connect(reply, &QObject::destroyed, reply, [keep = request.bodyDevice] {});
    ++m_underWay;
    {
        // Queued, so the abort never finishes the reply inside whoever asked for the stop.
        std::stop_callback abortOnStop(request.stop, [target = reply.data()] {
            QMetaObject::invokeMethod(target, &QNetworkReply::abort, Qt::QueuedConnection);
        });
        co_await reply.get();
    }

    if (!reply) // the client went away with its network manager
        co_return failedResponse(HttpTransportError::Kind::other);
    --m_underWay;
    HttpResponse response;
    // Errors below 100 are the connection's own: a reply cut off after its
    // status line is no answer either, or its partial body would pass for whole.
    const bool connectionFailed = reply->error() > QNetworkReply::NoError && reply->error() < 100;
    response.status = connectionFailed ? 0 : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen() && !connectionFailed) // an aborted (timed-out) reply is closed and has no body
        response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    if (response.status == 0) {
        response.transportFailure = HttpTransportError(transportFailureKind(reply->error(), request.stop.stop_requested()));
        response.transportError = response.transportFailure->description();
    }
    qCDebug(lcPlatform).noquote() << requestLogText(request.method, request.url) << "->" << response.status;
    reply->deleteLater();
    co_return response;
}
