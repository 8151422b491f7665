#include "oauth_service.h"

#include "cloud_state.h"
#include "http_replies.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

namespace {

constexpr qint64 kCodeLifetimeMs = 10 * 60 * 1000;

void tokenError(httplib::Response &response, int status, const QString &error, const QString &description)
{
    replies::json(response, status,
                  QJsonObject{{QStringLiteral("error"), error}, {QStringLiteral("error_description"), description}});
}

// PKCE's verifiers and challenges: 43 to 128 unreserved characters.
bool isPkceText(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    return shape.match(text).hasMatch();
}

bool verifierMatches(const AuthorizationCode &code, const QString &verifier)
{
    if (!isPkceText(verifier))
        return false;
    if (code.challengeMethod == QStringLiteral("plain"))
        return verifier == code.codeChallenge;
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           == code.codeChallenge;
}

// A redirect the authorization server may send a code to: the loopback
// address of a desktop client (any port) or the app's registered scheme.
bool allowedRedirect(const QUrl &redirect, const QStringList &registeredSchemes)
{
    const QString scheme = redirect.scheme().toLower();
    if (scheme == QStringLiteral("http")) {
        const QString host = redirect.host();
        return host == QStringLiteral("127.0.0.1") || host == QStringLiteral("::1")
               || host == QStringLiteral("localhost");
    }
    return registeredSchemes.contains(scheme) && redirect.host().isEmpty();
}

// The authorization page's refusal, shown to the user rather than sent to the redirect.
void refusePage(httplib::Response &response, const char *error)
{
    response.status = 400;
    response.set_content(std::string("400. That's an error. ") + error, "text/plain");
}

void authorize(CloudState &state, const httplib::Request &request, httplib::Response &response)
{
    const QString clientId = replies::param(request, "client_id");
    const QUrl redirect(replies::param(request, "redirect_uri"), QUrl::StrictMode);
    if (clientId.isEmpty() || !redirect.isValid() || replies::param(request, "response_type") != QStringLiteral("code")
        || replies::param(request, "scope").trimmed().isEmpty()) {
        refusePage(response, "invalid_request");
        return;
    }
    const QString method = replies::param(request, "code_challenge_method");
    if (!method.isEmpty() && method != QStringLiteral("S256") && method != QStringLiteral("plain")) {
        refusePage(response, "invalid code_challenge_method");
        return;
    }
    if (request.has_param("code_challenge") && !isPkceText(replies::param(request, "code_challenge"))) {
        refusePage(response, "invalid_request: code_challenge");
        return;
    }
    std::scoped_lock lock(state.mutex);
    if (!allowedRedirect(redirect, state.redirectSchemes)) {
        refusePage(response, "redirect_uri_mismatch");
        return;
    }
    QUrlQuery callback(redirect);
    const auto account = state.credentials.accountByEmail(replies::param(request, "login_hint"))
                             .value_or(state.credentials.accountByEmail(state.oauth.accountEmail)
                                           .value_or(state.credentials.accounts().value(0)));
    if (state.oauth.deny || account.uid.isEmpty()) {
        callback.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        QStringList scopes = replies::param(request, "scope").split(u' ', Qt::SkipEmptyParts);
        if (state.oauth.withoutDriveScope)
            scopes.removeIf([](const QString &scope) { return scope.contains(QStringLiteral("/auth/drive")); });
        AuthorizationCode code{{account, scopes, 0, clientId},
                               replies::param(request, "redirect_uri"),
                               replies::param(request, "code_challenge"),
                               method.isEmpty() ? QStringLiteral("plain") : method,
                               CredentialStore::nowMs() + kCodeLifetimeMs};
        callback.addQueryItem(QStringLiteral("code"),
                              QString::fromLatin1(QUrl::toPercentEncoding(state.credentials.issueCode(code))));
        callback.addQueryItem(QStringLiteral("scope"),
                              QString::fromLatin1(QUrl::toPercentEncoding(scopes.join(u' '))));
    }
    if (request.has_param("state"))
        callback.addQueryItem(QStringLiteral("state"),
                              QString::fromLatin1(QUrl::toPercentEncoding(replies::param(request, "state"))));
    QUrl target = redirect;
    target.setQuery(callback);
    response.set_redirect(target.toString(QUrl::FullyEncoded).toStdString(), 302);
}

void issueTokens(CloudState &state, Grant grant, bool withRefreshToken, httplib::Response &response)
{
    grant.expiresAtMs = CredentialStore::nowMs() + qint64(state.oauth.expiresInSeconds) * 1000;
    QJsonObject reply{{QStringLiteral("access_token"), state.credentials.mintAccessToken(grant)},
                      {QStringLiteral("expires_in"), state.oauth.expiresInSeconds},
                      {QStringLiteral("scope"), grant.scopes.join(u' ')},
                      {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    if (withRefreshToken)
        reply.insert(QStringLiteral("refresh_token"), state.credentials.mintRefreshToken(grant));
    state.saveCredentials();
    replies::json(response, 200, reply);
}

void token(CloudState &state, const httplib::Request &request, httplib::Response &response)
{
    const auto form = replies::formFields(request.body);
    const QString grantType = form.value(QStringLiteral("grant_type"));
    const QString clientId = form.value(QStringLiteral("client_id"));
    std::scoped_lock lock(state.mutex);

    if (grantType == QStringLiteral("authorization_code")) {
        if (form.value(QStringLiteral("code")).isEmpty()) {
            tokenError(response, 400, QStringLiteral("invalid_request"), QStringLiteral("Missing required parameter: code"));
            return;
        }
        const auto code = state.credentials.takeCode(form.value(QStringLiteral("code")));
        if (!code) {
            tokenError(response, 400, QStringLiteral("invalid_grant"), QStringLiteral("Malformed auth code."));
        } else if (code->grant.clientId != clientId) {
            tokenError(response, 401, QStringLiteral("invalid_client"), QStringLiteral("The OAuth client was not found."));
        } else if (code->redirectUri != form.value(QStringLiteral("redirect_uri"))) {
            tokenError(response, 400, QStringLiteral("redirect_uri_mismatch"), QStringLiteral("Bad Request"));
        } else if (!code->codeChallenge.isEmpty()
                   && !verifierMatches(*code, form.value(QStringLiteral("code_verifier")))) {
            tokenError(response, 400, QStringLiteral("invalid_grant"), QStringLiteral("Invalid code verifier."));
        } else {
            issueTokens(state, code->grant, !state.oauth.withoutRefreshToken, response);
        }
        return;
    }
    if (grantType == QStringLiteral("refresh_token")) {
        const auto grant = state.credentials.refreshGrant(form.value(QStringLiteral("refresh_token")));
        if (!grant || grant->clientId != clientId)
            tokenError(response, 400, QStringLiteral("invalid_grant"),
                       QStringLiteral("Token has been expired or revoked."));
        else
            issueTokens(state, *grant, false, response);
        return;
    }
    tokenError(response, 400, QStringLiteral("unsupported_grant_type"), QStringLiteral("Invalid grant_type: ") + grantType);
}

void userInfo(CloudState &state, const httplib::Request &request, httplib::Response &response)
{
    std::scoped_lock lock(state.mutex);
    const auto grant = state.grantOf(request);
    if (!grant) {
        replies::googleError(response, 401, QStringLiteral("authError"), QStringLiteral("Invalid Credentials"));
        return;
    }
    replies::json(response, 200,
                  QJsonObject{{QStringLiteral("id"), grant->account.uid},
                              {QStringLiteral("email"), grant->account.email},
                              {QStringLiteral("verified_email"), true},
                              {QStringLiteral("name"), grant->account.name},
                              {QStringLiteral("picture"), QString()}});
}

} // namespace

void addOAuthRoutes(httplib::Server &server, CloudState &state)
{
    server.Get("/o/oauth2/v2/auth", [&state](const httplib::Request &request, httplib::Response &response) {
        authorize(state, request, response);
    });
    server.Post("/token", [&state](const httplib::Request &request, httplib::Response &response) {
        if (!replies::answeredByFault(response))
            token(state, request, response);
    });
    server.Get("/oauth2/v2/userinfo", [&state](const httplib::Request &request, httplib::Response &response) {
        userInfo(state, request, response);
    });
}
