#pragma once

#include "google/session_storage.h"
#include "platform/apple_id_credential.h"
#include "platform/clock.h"
#include "platform/function_client.h"
#include "platform/web_auth_session.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

struct AppConfig;
class HttpClient;
class Keychain;
class PendingResult;
struct GoogleUserInfo;
struct TokenResponse;

// The account of the application: Google sign-in (authorization code with
// PKCE in the user's browser), the access token kept fresh, the stored
// session, and the owner's Drive and Photos connection to the backend.
//
// Three kinds of session: a full Google session (Drive scope), an
// identity-only Google session (its token serves the cloud functions), and an
// Apple-mode session that only a restore brings back, holding a backend pass
// instead of Google tokens. No public operation throws: sign-in reports
// through `error` and the waiting result, token operations by giving nothing.
class GoogleAuthService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(std::optional<QString> userEmail READ userEmail NOTIFY userEmailChanged)
    Q_PROPERTY(std::optional<QString> userId READ userId NOTIFY userIdChanged)
    Q_PROPERTY(std::optional<QString> displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(std::optional<QString> accessToken READ accessToken NOTIFY accessTokenChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool identityMode READ identityMode NOTIFY identityModeChanged)
    Q_PROPERTY(bool appleMode READ appleMode NOTIFY appleModeChanged)
public:
    // A token closer than this to its expiry is renewed before it is handed out.
    static constexpr std::chrono::seconds refreshMargin{300};
    // Assumed when a token reply doesn't say how long the token lasts.
    static constexpr std::chrono::seconds defaultTokenLifetime{3600};

    static QString driveScopeMissingMessage();
    static QString appleSignInExpiredMessage();
    static QString googleSessionExpiredMessage();
    static QString appleModeDriveMessage();

    // Reads no storage and makes no request: restoreSession() loads the
    // stored session.
    GoogleAuthService(HttpClient &http, Keychain &keychain, UserDefaults &defaults, const AppConfig &config,
                      Clock &clock = SystemClock::instance(), QObject *parent = nullptr);
    ~GoogleAuthService() override;

    // Where the authorization pages are shown; the desktop browser by default.
    void setBrowser(BrowserOpener openBrowser);
    void setWebAuthTimeout(std::chrono::milliseconds timeout);
    void setAppleIdCredentialCheck(AppleIdCredentialCheck check);

    bool isSignedIn() const { return m_isSignedIn; }
    std::optional<QString> userEmail() const { return m_userEmail; }
    std::optional<QString> userId() const { return m_userId; }
    std::optional<QString> displayName() const { return m_displayName; }
    std::optional<QString> accessToken() const { return m_accessToken; }
    std::optional<QString> error() const { return m_error; }
    bool identityMode() const { return m_identityMode; }
    bool appleMode() const { return m_appleMode; }

    QString clientId() const { return m_clientId; }
    // Full sign-in: Drive per-file access and the e-mail scope.
    QString scopes() const;
    // Identity-only sign-in: "openid" and the e-mail scope.
    QString identityScopes() const;
    QString driveConnectScopes() const;
    QString photosScopes() const;

    // Starts a sign-in in the browser and returns at once; the outcome
    // arrives in the published state.
    void signIn(bool identityOnly);
    // Signs in and answers whether the user is now signed in. A newer waiting
    // sign-in ends this one with false.
    QCoro::Task<bool> signInAndWait(bool identityOnly);
    // A usable bearer token: the Apple pass in Apple mode, else the Google
    // access token, renewed first when it is due. Callers that ask at the
    // same time share one renewal.
    QCoro::Task<std::optional<QString>> validAccessToken();
    // A token that carries Drive access. Refused in Apple mode; an
    // identity-only session is upgraded by a full sign-in first.
    QCoro::Task<std::optional<QString>> driveAccessToken();
    // Ends the session at once and deletes the stored one; the task ends when
    // storage is clear. The last error stays visible.
    QCoro::Task<> signOut();

    // Brings back the stored session, once at start-up. An expired Google
    // token with a refresh token is renewed in the background. A sign-in or
    // sign-out made while the storage is still being read wins.
    QCoro::Task<> restoreSession();

    // Lets the backend act on the owner's Drive or Photos: a separate Google
    // authorization whose code the backend redeems. True when the backend
    // confirms. A newer connection ends a waiting one with false.
    QCoro::Task<bool> connectDrive();
    QCoro::Task<bool> connectPhotos();
    // Asks the backend to create an archive's folder in the owner's Drive;
    // answers its folder identifier.
    QCoro::Task<std::optional<QString>> ownerScaffold(QString archiveName, std::optional<QString> festivalName);

Q_SIGNALS:
    void isSignedInChanged();
    void userEmailChanged();
    void userIdChanged();
    void displayNameChanged();
    void accessTokenChanged();
    void errorChanged();
    void identityModeChanged();
    void appleModeChanged();

private:
    struct AuthorizationOutcome {
        std::optional<QString> code;
        QString redirectUri;
        QString failure; // the text a sign-in publishes when there is no code
    };
    using FormFields = QList<std::pair<QString, QString>>;

    void setSignedIn(bool value);
    void setUserEmail(const std::optional<QString> &value);
    void setUserId(const std::optional<QString> &value);
    void setDisplayName(const std::optional<QString> &value);
    void setAccessToken(const std::optional<QString> &value);
    void setError(const std::optional<QString> &value);
    void setIdentityMode(bool value);
    void setAppleMode(bool value);

    QString scopeIdentifier(const QString &path) const;
    QCoro::Task<AuthorizationOutcome> authorize(QPointer<WebAuthSession> &current, QString scopes,
                                                std::optional<QString> codeChallenge,
                                                std::optional<QString> loginHint);

    QCoro::Task<> runSignIn(bool identityOnly);
    void finishSignIn(bool signedIn);
    QCoro::Task<> exchangeCode(QString code, QString redirectUri, bool identityOnly, QString verifier, quint64 attempt);
    void adoptSession(const TokenResponse &tokens, const GoogleUserInfo &info, bool identityOnly);
    QCoro::Task<bool> renewSharingInFlight();
    QCoro::Task<bool> refreshAccessToken(QString refreshToken);
    QCoro::Task<TokenResponse> postTokenRequest(FormFields form);
    QCoro::Task<GoogleUserInfo> fetchUserInfo(QString accessToken);

    QCoro::Task<> saveSession(SessionStorage::AbsentValues absent);
    void checkAppleCredentialState(const std::optional<QString> &appleUser);

    QCoro::Task<bool> connectOwner(QString scopes, QString functionName);
    QCoro::Task<> authorizeOwner(QString scopes, QString functionName);
    void finishOwnerConnect(bool connected);
    QCoro::Task<bool> postOwnerConnectCode(QString code, QString redirectUri, QString functionName);

    HttpClient &m_http;
    const AppConfig &m_config;
    Clock &m_clock;
    SessionStorage m_storage;
    // Without a token provider: the owner connection adds a token only in
    // Apple mode, the scaffold call adds its own.
    FunctionClient m_functions;
    BrowserOpener m_openBrowser;
    std::chrono::milliseconds m_webAuthTimeout = WebAuthSession::defaultTimeout;
    AppleIdCredentialCheck m_appleIdCredentialCheck;
    const QString m_clientId;

    bool m_isSignedIn = false;
    std::optional<QString> m_userEmail;
    std::optional<QString> m_userId;
    std::optional<QString> m_displayName;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_error;
    bool m_identityMode = false;
    bool m_appleMode = false;

    std::optional<QString> m_applePass;
    std::optional<QDateTime> m_applePassExpiry;
    std::optional<QString> m_refreshToken;
    std::optional<QDateTime> m_tokenExpiry;

    // Changes whenever one session ends or another begins, so a renewal
    // answered afterwards can't write the old session's token into it.
    quint64 m_sessionGeneration = 0;
    std::shared_ptr<PendingResult> m_renewal;

    quint64 m_signInAttempt = 0;
    QPointer<WebAuthSession> m_signInSession;
    std::shared_ptr<PendingResult> m_signInContinuation;

    quint64 m_ownerConnectAttempt = 0;
    QPointer<WebAuthSession> m_ownerSession;
    std::shared_ptr<PendingResult> m_photosConnectContinuation;
};
