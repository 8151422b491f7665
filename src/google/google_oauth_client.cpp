#include "google/google_oauth_client.h"

#include "google/google_auth_error.h"
#include "google/google_log.h"
#include "model/json_fields.h"
#include "platform/app_config.h"
#include "platform/http_client.h"
#include "platform/request_log_text.h"

#include <QJsonObject>

namespace {
const QLatin1String kAccessToken("access_token");
const QLatin1String kTokenType("token_type");
const QLatin1String kExpiresIn("expires_in");
const QLatin1String kRefreshToken("refresh_token");
const QLatin1String kScope("scope");

// Each key and value with everything outside RFC 3986's unreserved set escaped.
QByteArray formEncode(const QList<std::pair<QString, QString>> &fields)
{
    QByteArrayList pairs;
    for (const auto &[key, value] : fields)
        pairs.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

// Forms are built outside the coroutines: GCC 12 can't keep an initializer
// list's array in a coroutine frame.
QList<std::pair<QString, QString>> codeExchangeForm(const QString &code, const QString &clientId,
                                                    const QString &redirectUri, const QString &verifier)
{
    // A public client: the verifier proves this app asked for the code; there
    // is no client secret.
    return {{QStringLiteral("code"), code},
            {QStringLiteral("client_id"), clientId},
            {QStringLiteral("redirect_uri"), redirectUri},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code_verifier"), verifier}};
}

QList<std::pair<QString, QString>> refreshForm(const QString &refreshToken, const QString &clientId)
{
    return {{QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("client_id"), clientId},
            {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}};
}
} // namespace

std::optional<TokenResponse> TokenResponse::fromJson(const QJsonObject &object)
{
    using JsonFields::readOptional;
    // Absent or null optional keys stay empty; a value of another kind fails the reply.
    TokenResponse reply;
    if (!JsonFields::readRequired(object, kAccessToken, reply.access_token)
        || !readOptional(object, kTokenType, reply.token_type) || !readOptional(object, kExpiresIn, reply.expires_in)
        || !readOptional(object, kRefreshToken, reply.refresh_token) || !readOptional(object, kScope, reply.scope))
        return std::nullopt;
    return reply;
}

std::optional<GoogleUserInfo> GoogleUserInfo::fromJson(const QJsonObject &object)
{
    using JsonFields::readOptional;
    // Absent or null keys stay empty; a value that is not text fails the reply.
    GoogleUserInfo info;
    if (!readOptional(object, QLatin1String("id"), info.id) || !readOptional(object, QLatin1String("email"), info.email)
        || !readOptional(object, QLatin1String("name"), info.name)
        || !readOptional(object, QLatin1String("picture"), info.picture))
        return std::nullopt;
    return info;
}

GoogleOAuthClient::GoogleOAuthClient(HttpClient &http, const AppConfig &config)
    : m_http(http)
    , m_config(config)
    , m_clientId(config.oauthClientId)
{
}

QCoro::Task<TokenResponse> GoogleOAuthClient::redeemCode(QString code, QString redirectUri, QString verifier)
{
    const FormFields form = codeExchangeForm(code, m_clientId, redirectUri, verifier);
    co_return co_await postTokenRequest(form);
}

QCoro::Task<TokenResponse> GoogleOAuthClient::refresh(QString refreshToken)
{
    const FormFields form = refreshForm(refreshToken, m_clientId);
    co_return co_await postTokenRequest(form);
}

QCoro::Task<TokenResponse> GoogleOAuthClient::postTokenRequest(FormFields form)
{
    HttpRequest request;
    request.method = "POST";
    request.url = appendEncodedPath(m_config.googleOAuth2Url, "token");
    request.header("Content-Type", "application/x-www-form-urlencoded");
    request.body = formEncode(form);
    const QString logged = requestLogText(request.method, request.url);
    const HttpResponse reply = co_await m_http.send(std::move(request));
    if (!reply.isSuccess())
        qCInfo(lcGoogle).noquote() << logged << "failed:" << reply.status;
    if (reply.status == 0)
        throw GoogleAuthError(GoogleAuthError::Code::network, reply.transportError);
    // The status is not examined: an error reply has no "access_token" and
    // fails to read.
    const std::optional<QJsonValue> json = reply.json();
    const std::optional<TokenResponse> tokens =
        json && json->isObject() ? TokenResponse::fromJson(json->toObject()) : std::nullopt;
    if (!tokens)
        throw GoogleAuthError(GoogleAuthError::Code::unreadableReply);
    co_return *tokens;
}

QCoro::Task<GoogleUserInfo> GoogleOAuthClient::userInfo(QString accessToken)
{
    HttpRequest request;
    request.url = appendEncodedPath(m_config.googleApisUrl, "oauth2/v2/userinfo");
    request.header("Authorization", "Bearer " + accessToken.toUtf8());
    const QString logged = requestLogText(request.method, request.url);
    const HttpResponse reply = co_await m_http.send(std::move(request));
    if (!reply.isSuccess())
        qCInfo(lcGoogle).noquote() << logged << "failed:" << reply.status;
    if (reply.status == 0)
        throw GoogleAuthError(GoogleAuthError::Code::network, reply.transportError);
    // A refused request or a reply that names no account must not sign
    // anybody in: the rest of the program keys the user's data by this id.
    if (!reply.isSuccess())
        throw GoogleAuthError(GoogleAuthError::Code::noAccount);
    const std::optional<QJsonValue> json = reply.json();
    const std::optional<GoogleUserInfo> info =
        json && json->isObject() ? GoogleUserInfo::fromJson(json->toObject()) : std::nullopt;
    if (!info)
        throw GoogleAuthError(GoogleAuthError::Code::unreadableReply);
    if (!info->id || info->id->isEmpty())
        throw GoogleAuthError(GoogleAuthError::Code::noAccount);
    co_return *info;
}
