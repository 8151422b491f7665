#pragma once

#include "google/browser_sign_in.h"
#include "google/google_oauth_client.h"
#include "google/google_session.h"
#include "google/owner_connection.h"
#include "platform/account_session.h"
#include "platform/apple_id_credential.h"
#include "platform/clock.h"
#include "platform/web_auth_session.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

struct AppConfig;
class HttpClient;
class Keychain;
class UserDefaults;

// The account of the application, as the screens and the other services see
// it: the published sign-in state and the account operations, carried out by
// the session (`GoogleSession`), the browser sign-in (`BrowserSignIn`) and
// the owner's Drive and Photos connection (`OwnerConnection`).
//
// Three kinds of session: a full Google session (Drive scope), an
// identity-only Google session (its token serves the cloud functions), and an
// Apple-mode session that only a restore brings back, holding a backend pass
// instead of Google tokens. No public operation throws: sign-in reports
// through `error` and the waiting result, token operations by giving nothing.
class GoogleAuthService : public QObject, public AccountSession {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(std::optional<QString> userEmail READ userEmail NOTIFY userEmailChanged)
    Q_PROPERTY(std::optional<QString> userId READ userId NOTIFY userIdChanged)
    Q_PROPERTY(std::optional<QString> displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(std::optional<QString> accessToken READ accessToken NOTIFY accessTokenChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool identityMode READ identityMode NOTIFY identityModeChanged)
    Q_PROPERTY(bool appleMode READ appleMode NOTIFY appleModeChanged)
    Q_PROPERTY(quint64 sessionNumber READ sessionNumber NOTIFY sessionNumberChanged)
public:
    static constexpr std::chrono::seconds refreshMargin = GoogleSession::refreshMargin;
    static constexpr std::chrono::seconds defaultTokenLifetime = GoogleSession::defaultTokenLifetime;

    static QString driveScopeMissingMessage() { return BrowserSignIn::driveScopeMissingMessage(); }
    static QString appleSignInExpiredMessage() { return GoogleSession::appleSignInExpiredMessage(); }
    static QString googleSessionExpiredMessage() { return GoogleSession::googleSessionExpiredMessage(); }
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

    bool isSignedIn() const { return m_session.isSignedIn(); }
    std::optional<QString> userEmail() const override { return m_session.values().userEmail; }
    std::optional<QString> userId() const override { return m_session.values().userId; }
    std::optional<QString> displayName() const { return m_session.values().displayName; }
    std::optional<QString> accessToken() const { return m_session.values().accessToken; }
    std::optional<QString> error() const { return m_session.error(); }
    bool identityMode() const { return m_session.values().identityMode; }
    bool appleMode() const { return m_session.values().appleMode; }
    // Changes at every sign-in, sign-out, account switch and restored session;
    // long jobs capture it at their start and write nothing once it has changed.
    quint64 sessionNumber() const override { return m_session.number(); }

    QString clientId() const { return m_clientId; }
    // Full sign-in: Drive per-file access and the e-mail scope.
    QString scopes() const;
    // Identity-only sign-in: "openid" and the e-mail scope.
    QString identityScopes() const;
    QString driveConnectScopes() const;
    QString photosScopes() const;

    // Starts a sign-in in the browser and returns at once; the outcome
    // arrives in the published state.
    void signIn(bool identityOnly) { m_signIn.signIn(identityOnly); }
    // Signs in and answers whether the user is now signed in. A newer waiting
    // sign-in ends this one with false.
    QCoro::Task<bool> signInAndWait(bool identityOnly) { return m_signIn.signInAndWait(identityOnly); }
    // A usable bearer token: the Apple pass in Apple mode, else the Google
    // access token, renewed first when it is due. Callers that ask at the
    // same time share one renewal.
    QCoro::Task<std::optional<QString>> validAccessToken() override { return m_session.validAccessToken(); }
    // A token that carries Drive access. Refused in Apple mode; an
    // identity-only session is upgraded by a full sign-in first.
    QCoro::Task<std::optional<QString>> driveAccessToken();
    // Ends the session at once and deletes the stored one; the task ends when
    // storage is clear. The last error stays visible.
    QCoro::Task<> signOut() { return m_session.signOut(); }

    // Brings back the stored session, once at start-up. An expired Google
    // token with a refresh token is renewed in the background. A sign-in or
    // sign-out made while the storage is still being read wins.
    QCoro::Task<> restoreSession() { return m_session.restore(); }

    // Lets the backend act on the owner's Drive or Photos: a separate Google
    // authorization whose code the backend redeems. True when the backend
    // confirms. A newer connection ends a waiting one with false.
    QCoro::Task<bool> connectDrive() { return m_owner.connectDrive(); }
    QCoro::Task<bool> connectPhotos() { return m_owner.connectPhotos(); }
    // Asks the backend to create an archive's folder in the owner's Drive;
    // answers its folder identifier.
    QCoro::Task<std::optional<QString>> ownerScaffold(QString archiveName, std::optional<QString> festivalName)
    {
        return m_owner.ownerScaffold(std::move(archiveName), std::move(festivalName));
    }

Q_SIGNALS:
    void isSignedInChanged();
    void userEmailChanged();
    void userIdChanged();
    void displayNameChanged();
    void accessTokenChanged();
    void errorChanged();
    void identityModeChanged();
    void appleModeChanged();
    void sessionNumberChanged();

private:
    const AppConfig &m_config;
    const QString m_clientId;
    GoogleOAuthClient m_oauth;
    GoogleSession m_session;
    BrowserSignIn m_signIn;
    OwnerConnection m_owner;
};
