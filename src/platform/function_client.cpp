#include "platform/function_client.h"

FunctionClient::FunctionClient(HttpClient &http, QUrl baseUrl)
    : m_http(http)
    , m_baseUrl(std::move(baseUrl))
{
}

void FunctionClient::setAccessTokenProvider(AccessTokenProvider provider)
{
    m_accessToken = std::move(provider);
}

QUrl FunctionClient::urlFor(const QString &name) const
{
    return appendEncodedPath(m_baseUrl, QUrl::toPercentEncoding(name));
}

QCoro::Task<HttpResponse> FunctionClient::call(QString name, QJsonObject body, std::chrono::milliseconds timeout,
                                               std::stop_token stop)
{
    // Without a token the key is left out: an empty one would read as a
    // credential that failed rather than none at all.
    if (m_accessToken) {
        const QString token = co_await m_accessToken();
        if (!token.isEmpty())
            body.insert(QStringLiteral("token"), token);
    }
    HttpRequest request;
    request.method = "POST";
    request.url = urlFor(name);
    request.timeout = timeout;
    request.stop = stop;
    request.jsonBody(body);
    co_return co_await m_http.send(std::move(request));
}

QCoro::Task<HttpResponse> FunctionClient::fetch(QString name, std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.url = urlFor(name);
    request.timeout = timeout;
    co_return co_await m_http.send(std::move(request));
}
