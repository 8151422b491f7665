#include "google/google_auth_service.h"

#include "google/google_scopes.h"
#include "platform/app_config.h"

QString GoogleAuthService::appleModeDriveMessage()
{
    return QStringLiteral("This archive saves photos to your own Google Drive, so it needs a Google sign-in. "
                          "Sign out, then choose Sign in with Google.");
}

GoogleAuthService::GoogleAuthService(HttpClient &http, Keychain &keychain, UserDefaults &defaults,
                                     const AppConfig &config, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_clientId(config.oauthClientId)
    , m_oauth(http, config)
    , m_session(m_oauth, keychain, defaults, clock)
    , m_signIn(m_session, m_oauth, config)
    , m_owner(http, config, m_session)
{
    connect(&m_session, &GoogleSession::isSignedInChanged, this, &GoogleAuthService::isSignedInChanged);
    connect(&m_session, &GoogleSession::userEmailChanged, this, &GoogleAuthService::userEmailChanged);
    connect(&m_session, &GoogleSession::userIdChanged, this, &GoogleAuthService::userIdChanged);
    connect(&m_session, &GoogleSession::displayNameChanged, this, &GoogleAuthService::displayNameChanged);
    connect(&m_session, &GoogleSession::accessTokenChanged, this, &GoogleAuthService::accessTokenChanged);
    connect(&m_session, &GoogleSession::errorChanged, this, &GoogleAuthService::errorChanged);
    connect(&m_session, &GoogleSession::identityModeChanged, this, &GoogleAuthService::identityModeChanged);
    connect(&m_session, &GoogleSession::appleModeChanged, this, &GoogleAuthService::appleModeChanged);
    connect(&m_session, &GoogleSession::numberChanged, this, &GoogleAuthService::sessionNumberChanged);
}

GoogleAuthService::~GoogleAuthService() = default;

void GoogleAuthService::setBrowser(BrowserOpener openBrowser)
{
    m_signIn.authorization().setBrowser(openBrowser);
    m_owner.authorization().setBrowser(std::move(openBrowser));
}

void GoogleAuthService::setWebAuthTimeout(std::chrono::milliseconds timeout)
{
    m_signIn.authorization().setTimeout(timeout);
    m_owner.authorization().setTimeout(timeout);
}

void GoogleAuthService::setAppleIdCredentialCheck(AppleIdCredentialCheck check)
{
    m_session.setAppleIdCredentialCheck(std::move(check));
}

QString GoogleAuthService::scopes() const
{
    return fullSignInScopes(m_config.googleApisUrl);
}

QString GoogleAuthService::identityScopes() const
{
    return identitySignInScopes(m_config.googleApisUrl);
}

QString GoogleAuthService::driveConnectScopes() const
{
    return ::driveConnectScopes(m_config.googleApisUrl);
}

QString GoogleAuthService::photosScopes() const
{
    return photosConnectScopes(m_config.googleApisUrl);
}

QCoro::Task<std::optional<QString>> GoogleAuthService::driveAccessToken()
{
    if (m_session.values().appleMode) {
        m_session.setError(appleModeDriveMessage());
        co_return std::nullopt;
    }
    if (m_session.values().identityMode) {
        const bool signedIn = co_await m_signIn.signInAndWait(false);
        if (!signedIn || m_session.values().identityMode)
            co_return std::nullopt;
    }
    co_return co_await m_session.validAccessToken();
}
