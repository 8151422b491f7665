/*
 * Sends one named function call and reduces a failure at any step to an empty result, which
 * isContributionAllowed then reads as a yes. The token is fetched before the request is built, and
 * nothing goes out without a usable base URL.
 */
#include "gates/safety_calls.h"

#include "gates/gates_log.h"
#include "platform/account_session.h"
#include "platform/http_client.h"
#include "platform/request_log_text.h"

#include <QJsonDocument>

SafetyCalls::SafetyCalls(HttpClient &http, QUrl functionsUrl, AccountSession &session)
    : m_http(http)
    , m_functionsUrl(std::move(functionsUrl))
    , m_session(session)
{
}

std::optional<bool> SafetyCalls::readBoolean(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1))
        return value.toDouble() == 1;
    return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> SafetyCalls::call(QString name, QJsonObject payload)
{
    const std::optional<QString> token = co_await m_session.validAccessToken();
    if (!token || !m_functionsUrl.isValid() || m_functionsUrl.isEmpty())
        co_return std::nullopt;
    // Replaces a "token" the caller may have put in; it travels in the body, so the logged URL
    // doesn't carry it.
    payload.insert(QStringLiteral("token"), *token);
    HttpRequest request;
    request.method = "POST";
    request.url = appendEncodedPath(m_functionsUrl, QUrl::toPercentEncoding(name));
    request.timeout = timeout;
    request.jsonBody(payload);
    // Copied because the request is moved into send before the log line needs its URL.
    const QUrl url = request.url;
    const HttpResponse response = co_await m_http.send(std::move(request));
    if (response.status != 200) {
        qCInfo(lcGates).noquote() << requestLogText("POST", url) << "failed:" << response.status;
        co_return std::nullopt;
    }
    const QJsonDocument reply = QJsonDocument::fromJson(response.body);
    // An empty optional also differs from true, so a missing or unreadable "ok" is refused.
    if (!reply.isObject() || readBoolean(reply.object().value(QStringLiteral("ok"))) != true)
        co_return std::nullopt;
    co_return reply.object();
}

QCoro::Task<bool> SafetyCalls::isContributionAllowed(QString code)
{
    if (code.isEmpty())
        co_return true;
    const QJsonObject payload{{QStringLiteral("code"), code}};
    const std::optional<QJsonObject> reply = co_await call(QStringLiteral("contributeCheck"), payload);
    if (!reply)
        co_return true;
    // An "allowed" of 0 refuses, while the text "false" is unreadable and allows.
    co_return readBoolean(reply->value(QStringLiteral("allowed"))).value_or(true);
}
