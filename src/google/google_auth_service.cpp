#include "google/google_auth_service.h"

#include "google/authorization_request.h"
#include "google/google_auth_error.h"
#include "google/google_user_info.h"
#include "google/pkce.h"
#include "google/token_response.h"
#include "platform/app_config.h"
#include "platform/http_client.h"
#include "platform/pending_result.h"

#include <QJsonObject>

namespace {
const QString emailScopePath = QStringLiteral("/auth/userinfo.email");
const QString driveScopePath = QStringLiteral("/auth/drive.file");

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

// Sets a published field; true when it changed, so the setter announces it.
template <typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Releases a web session after the current event: its last signal may still
// be on the stack when the flow that owns it ends.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

QString GoogleAuthService::driveScopeMissingMessage()
{
    return QStringLiteral("One more step: Google needs the Drive permission so your photos can reach the archive. "
                          "Tap Sign In again, and this time CHECK the box that mentions Google Drive before continuing.");
}

QString GoogleAuthService::appleSignInExpiredMessage()
{
    return QStringLiteral("Your Apple sign-in expired. Please sign in again.");
}

QString GoogleAuthService::googleSessionExpiredMessage()
{
    return QStringLiteral("Your Google session expired. Please sign in again.");
}

QString GoogleAuthService::appleModeDriveMessage()
{
    return QStringLiteral("This archive saves photos to your own Google Drive, so it needs a Google sign-in. "
                          "Sign out, then choose Sign in with Google.");
}

GoogleAuthService::GoogleAuthService(HttpClient &http, Keychain &keychain, UserDefaults &defaults,
                                     const AppConfig &config, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_config(config)
    , m_clock(clock)
    , m_storage(keychain, defaults)
    , m_functions(http, config.functionsUrl)
    , m_openBrowser(systemBrowser())
    , m_appleIdCredentialCheck(desktopAppleIdCredentialState)
    , m_clientId(config.oauthClientId)
{
}

GoogleAuthService::~GoogleAuthService() = default;

void GoogleAuthService::setBrowser(BrowserOpener openBrowser)
{
    m_openBrowser = std::move(openBrowser);
}

void GoogleAuthService::setWebAuthTimeout(std::chrono::milliseconds timeout)
{
    m_webAuthTimeout = timeout;
}

void GoogleAuthService::setAppleIdCredentialCheck(AppleIdCredentialCheck check)
{
    m_appleIdCredentialCheck = std::move(check);
}

// Published state -----------------------------------------------------------

void GoogleAuthService::setSignedIn(bool value)
{
    if (assign(m_isSignedIn, value))
        Q_EMIT isSignedInChanged();
}

void GoogleAuthService::setUserEmail(const std::optional<QString> &value)
{
    if (assign(m_userEmail, value))
        Q_EMIT userEmailChanged();
}

void GoogleAuthService::setUserId(const std::optional<QString> &value)
{
    if (assign(m_userId, value))
        Q_EMIT userIdChanged();
}

void GoogleAuthService::setDisplayName(const std::optional<QString> &value)
{
    if (assign(m_displayName, value))
        Q_EMIT displayNameChanged();
}

void GoogleAuthService::setAccessToken(const std::optional<QString> &value)
{
    if (assign(m_accessToken, value))
        Q_EMIT accessTokenChanged();
}

void GoogleAuthService::setError(const std::optional<QString> &value)
{
    if (assign(m_error, value))
        Q_EMIT errorChanged();
}

void GoogleAuthService::setIdentityMode(bool value)
{
    if (assign(m_identityMode, value))
        Q_EMIT identityModeChanged();
}

void GoogleAuthService::setAppleMode(bool value)
{
    if (assign(m_appleMode, value))
        Q_EMIT appleModeChanged();
}

// Scopes --------------------------------------------------------------------

QString GoogleAuthService::scopeIdentifier(const QString &path) const
{
    QString base = m_config.googleApisUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

QString GoogleAuthService::scopes() const
{
    return scopeIdentifier(driveScopePath) + u' ' + scopeIdentifier(emailScopePath);
}

QString GoogleAuthService::identityScopes() const
{
    return QStringLiteral("openid ") + scopeIdentifier(emailScopePath);
}

QString GoogleAuthService::driveConnectScopes() const
{
    return identityScopes() + u' ' + scopeIdentifier(driveScopePath);
}

QString GoogleAuthService::photosScopes() const
{
    return identityScopes() + u' ' + scopeIdentifier(QStringLiteral("/auth/photoslibrary.appendonly")) + u' '
        + scopeIdentifier(QStringLiteral("/auth/photoslibrary.edit.appcreateddata"));
}

// Browser authorization -----------------------------------------------------

QCoro::Task<GoogleAuthService::AuthorizationOutcome>
GoogleAuthService::authorize(QPointer<WebAuthSession> &current, QString scopes, std::optional<QString> codeChallenge,
                             std::optional<QString> loginHint)
{
    // A newer attempt replaces one still open in the browser.
    if (current)
        current->cancel();
    const std::unique_ptr<WebAuthSession, DeleteLater> session(new WebAuthSession(m_openBrowser));
    current = session.get();
    if (!session->listen())
        co_return AuthorizationOutcome{std::nullopt, QString(),
                                       WebAuthError(WebAuthError::Kind::listenerUnavailable).description()};

    AuthorizationRequest request;
    request.accountsUrl = m_config.googleAccountsUrl;
    request.clientId = m_clientId;
    request.redirectUri = session->redirectUri();
    request.scopes = scopes;
    request.codeChallenge = codeChallenge;
    request.loginHint = loginHint;
    const QUrl address = request.url();
    if (!address.isValid())
        co_return AuthorizationOutcome{std::nullopt, QString(), QStringLiteral("Failed to build auth URL")};

    std::optional<QUrl> callback;
    QString failure;
    try {
        callback = co_await session->start(address, m_webAuthTimeout);
    } catch (const WebAuthError &error) {
        failure = error.description();
    }
    // A refusal comes back as an "error" item without a code and ends here too.
    const std::optional<QString> code = callback ? authorizationCode(*callback) : std::nullopt;
    if (callback && !code)
        failure = QStringLiteral("No authorization code received");
    co_return AuthorizationOutcome{code, request.redirectUri, failure};
}

// Sign-in -------------------------------------------------------------------

void GoogleAuthService::signIn(bool identityOnly)
{
    runSignIn(identityOnly);
}

QCoro::Task<> GoogleAuthService::runSignIn(bool identityOnly)
{
    const QPointer<GoogleAuthService> self(this);
    const quint64 attempt = ++m_signInAttempt;
    const Pkce pkce = Pkce::generate();
    // Arguments of awaited calls are named: GCC 12 destroys temporaries made
    // for a coroutine's by-value parameters twice.
    const QString scopeList = identityOnly ? identityScopes() : scopes();
    const std::optional<QString> challenge = pkce.challenge;
    const std::optional<QString> noLoginHint;
    const AuthorizationOutcome outcome = co_await authorize(m_signInSession, scopeList, challenge, noLoginHint);
    // A newer attempt has taken over (its waiting caller is its own), or the
    // service is gone.
    if (!self || attempt != m_signInAttempt)
        co_return;
    if (!outcome.code) {
        setError(outcome.failure);
        finishSignIn(false);
        co_return;
    }
    co_await exchangeCode(*outcome.code, outcome.redirectUri, identityOnly, pkce.verifier, attempt);
}

QCoro::Task<bool> GoogleAuthService::signInAndWait(bool identityOnly)
{
    finishSignIn(false);
    const auto pending = std::make_shared<PendingResult>();
    m_signInContinuation = pending;
    signIn(identityOnly);
    co_return co_await pending->result();
}

void GoogleAuthService::finishSignIn(bool signedIn)
{
    if (const std::shared_ptr<PendingResult> pending = std::exchange(m_signInContinuation, nullptr))
        pending->resolve(signedIn);
}

QCoro::Task<> GoogleAuthService::exchangeCode(QString code, QString redirectUri, bool identityOnly, QString verifier,
                                              quint64 attempt)
{
    TokenResponse tokens;
    GoogleUserInfo info;
    try {
        const FormFields form = codeExchangeForm(code, m_clientId, redirectUri, verifier);
        tokens = co_await postTokenRequest(form);
        if (attempt != m_signInAttempt)
            co_return;
        if (!identityOnly && tokens.scope && !tokens.scope->contains(u"drive.file")) {
            setError(driveScopeMissingMessage());
            setSignedIn(false);
            finishSignIn(false);
            co_return;
        }
        info = co_await fetchUserInfo(tokens.access_token);
    } catch (const GoogleAuthError &failure) {
        if (attempt != m_signInAttempt)
            co_return;
        setError(QStringLiteral("Sign-in failed: ") + failure.description());
        finishSignIn(false);
        co_return;
    }
    if (attempt != m_signInAttempt)
        co_return;

    // Nothing of another account may stay behind: its name, e-mail, id or
    // refresh token would otherwise come back at the next start.
    const bool sameAccount = m_userId && m_userId == info.id;
    adoptSession(tokens, info, identityOnly);
    co_await saveSession(sameAccount ? SessionStorage::AbsentValues::keepStored
                                     : SessionStorage::AbsentValues::remove);
    // A newer attempt begun while the keychain wrote has its own waiting caller.
    if (attempt == m_signInAttempt)
        finishSignIn(true);
}

void GoogleAuthService::adoptSession(const TokenResponse &tokens, const GoogleUserInfo &info, bool identityOnly)
{
    ++m_sessionGeneration;
    setAccessToken(tokens.access_token);
    m_refreshToken = tokens.refresh_token;
    m_tokenExpiry = m_clock.now().addSecs(tokens.expires_in.value_or(defaultTokenLifetime.count()));
    setUserEmail(info.email);
    setUserId(info.id);
    setDisplayName(info.name);
    setIdentityMode(identityOnly);
    setAppleMode(false);
    m_applePass.reset();
    m_applePassExpiry.reset();
    setSignedIn(true);
    setError(std::nullopt);
}

// Tokens --------------------------------------------------------------------

QCoro::Task<std::optional<QString>> GoogleAuthService::validAccessToken()
{
    // The tokens are returned as copies: QCoro moves from a non-const lvalue
    // given to co_return, which would empty the member.
    const QDateTime now = m_clock.now();
    if (m_appleMode) {
        if (m_applePass && m_applePassExpiry && now < m_applePassExpiry->addSecs(-refreshMargin.count()))
            co_return std::optional<QString>(m_applePass);
        setError(appleSignInExpiredMessage());
        setSignedIn(false);
        co_return std::nullopt;
    }
    if (m_accessToken && m_tokenExpiry && now < m_tokenExpiry->addSecs(-refreshMargin.count()))
        co_return std::optional<QString>(m_accessToken);
    if (!m_refreshToken) {
        // A stale token without a way to renew it changes nothing.
        if (!m_accessToken)
            setSignedIn(false);
        co_return std::nullopt;
    }
    if (co_await renewSharingInFlight())
        co_return std::optional<QString>(m_accessToken);
    co_return std::nullopt;
}

QCoro::Task<bool> GoogleAuthService::renewSharingInFlight()
{
    // Callers that find a renewal running wait for its answer instead of
    // spending the refresh token a second time.
    if (const std::shared_ptr<PendingResult> running = m_renewal)
        co_return co_await running->result();

    const auto pending = std::make_shared<PendingResult>();
    m_renewal = pending;
    const quint64 session = m_sessionGeneration;
    bool renewed = false;
    try {
        renewed = co_await refreshAccessToken(*m_refreshToken);
    } catch (const GoogleAuthError &) {
        // The tokens stay, here and in storage: the next request tries again.
        if (session == m_sessionGeneration) {
            setError(googleSessionExpiredMessage());
            setSignedIn(false);
        }
    }
    m_renewal.reset();
    pending->resolve(renewed);
    co_return renewed;
}

QCoro::Task<bool> GoogleAuthService::refreshAccessToken(QString refreshToken)
{
    const quint64 session = m_sessionGeneration;
    const FormFields form = refreshForm(refreshToken, m_clientId);
    const TokenResponse tokens = co_await postTokenRequest(form);
    // Signed out or signed in afresh meanwhile: this token is not the session's.
    if (session != m_sessionGeneration)
        co_return false;
    setAccessToken(tokens.access_token);
    m_tokenExpiry = m_clock.now().addSecs(tokens.expires_in.value_or(defaultTokenLifetime.count()));
    // A new refresh token in the reply is not taken: the one held stays valid.
    co_await saveSession(SessionStorage::AbsentValues::keepStored);
    co_return true;
}

QCoro::Task<std::optional<QString>> GoogleAuthService::driveAccessToken()
{
    if (m_appleMode) {
        setError(appleModeDriveMessage());
        co_return std::nullopt;
    }
    if (m_identityMode) {
        const bool signedIn = co_await signInAndWait(false);
        if (!signedIn || m_identityMode)
            co_return std::nullopt;
    }
    co_return co_await validAccessToken();
}

QCoro::Task<TokenResponse> GoogleAuthService::postTokenRequest(FormFields form)
{
    HttpRequest request;
    request.method = "POST";
    request.url = appendEncodedPath(m_config.googleOAuth2Url, "token");
    request.header("Content-Type", "application/x-www-form-urlencoded");
    request.body = formEncode(form);
    const HttpResponse reply = co_await m_http.send(std::move(request));
    if (reply.status == 0)
        throw GoogleAuthError(GoogleAuthError::Kind::network, reply.transportError);
    // The status is not examined: an error reply has no "access_token" and
    // fails to read.
    const std::optional<QJsonValue> json = reply.json();
    const std::optional<TokenResponse> tokens =
        json && json->isObject() ? TokenResponse::fromJson(json->toObject()) : std::nullopt;
    if (!tokens)
        throw GoogleAuthError(GoogleAuthError::Kind::unreadableReply);
    co_return *tokens;
}

QCoro::Task<GoogleUserInfo> GoogleAuthService::fetchUserInfo(QString accessToken)
{
    HttpRequest request;
    request.url = appendEncodedPath(m_config.googleApisUrl, "oauth2/v2/userinfo");
    request.header("Authorization", "Bearer " + accessToken.toUtf8());
    const HttpResponse reply = co_await m_http.send(std::move(request));
    if (reply.status == 0)
        throw GoogleAuthError(GoogleAuthError::Kind::network, reply.transportError);
    // A refused request or a reply that names no account must not sign
    // anybody in: the rest of the program keys the user's data by this id.
    if (!reply.isSuccess())
        throw GoogleAuthError(GoogleAuthError::Kind::noAccount);
    const std::optional<QJsonValue> json = reply.json();
    const std::optional<GoogleUserInfo> info =
        json && json->isObject() ? GoogleUserInfo::fromJson(json->toObject()) : std::nullopt;
    if (!info)
        throw GoogleAuthError(GoogleAuthError::Kind::unreadableReply);
    if (!info->id || info->id->isEmpty())
        throw GoogleAuthError(GoogleAuthError::Kind::noAccount);
    co_return *info;
}

// Sign-out and stored session -------------------------------------------------

QCoro::Task<> GoogleAuthService::signOut()
{
    ++m_sessionGeneration;
    setAccessToken(std::nullopt);
    m_refreshToken.reset();
    m_tokenExpiry.reset();
    setUserEmail(std::nullopt);
    setUserId(std::nullopt);
    setDisplayName(std::nullopt);
    setIdentityMode(false);
    setAppleMode(false);
    m_applePass.reset();
    m_applePassExpiry.reset();
    setSignedIn(false);
    co_await m_storage.clear();
}

QCoro::Task<> GoogleAuthService::saveSession(SessionStorage::AbsentValues absent)
{
    StoredSession session;
    session.accessToken = m_accessToken;
    session.refreshToken = m_refreshToken;
    session.tokenExpiry = m_tokenExpiry;
    session.userEmail = m_userEmail;
    session.userId = m_userId;
    session.displayName = m_displayName;
    session.identityMode = m_identityMode;
    session.appleMode = m_appleMode;
    session.applePass = m_applePass;
    session.applePassExpiry = m_applePassExpiry;
    co_await m_storage.save(std::move(session), absent);
}

QCoro::Task<> GoogleAuthService::restoreSession()
{
    const quint64 session = m_sessionGeneration;
    const StoredSession stored = co_await m_storage.load();
    // A sign-in or sign-out while the keychain answered is newer than what
    // was stored: bringing the stored session back would undo it.
    if (session != m_sessionGeneration)
        co_return;
    if (stored.accessToken) {
        setAccessToken(stored.accessToken);
        m_refreshToken = stored.refreshToken;
        m_tokenExpiry = stored.tokenExpiry;
        setUserEmail(stored.userEmail);
        setUserId(stored.userId);
        setDisplayName(stored.displayName);
        setIdentityMode(stored.identityMode);
        setSignedIn(true);
        // Only a token already past its expiry is renewed now; one that is
        // merely close waits for the first real request.
        if (m_tokenExpiry && m_clock.now() > *m_tokenExpiry && m_refreshToken)
            validAccessToken();
        co_return;
    }
    if (stored.appleMode && stored.applePass) {
        m_applePass = stored.applePass;
        m_applePassExpiry = stored.applePassExpiry;
        setAppleMode(true);
        setIdentityMode(true);
        setUserEmail(stored.userEmail);
        setUserId(stored.userId);
        setDisplayName(stored.displayName);
        // The pass's expiry is judged by validAccessToken().
        setSignedIn(true);
        checkAppleCredentialState(stored.appleUser);
    }
}

void GoogleAuthService::checkAppleCredentialState(const std::optional<QString> &appleUser)
{
    if (!m_appleMode || !appleUser)
        return;
    const AppleIdCredentialState state = m_appleIdCredentialCheck(*appleUser);
    if (state == AppleIdCredentialState::revoked || state == AppleIdCredentialState::notFound)
        signOut();
}
