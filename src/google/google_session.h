#pragma once

#include "google/session_storage.h"
#include "google/session_values.h"
#include "platform/apple_id_credential.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class GoogleOAuthClient;
class Keychain;
class PendingResult;
class UserDefaults;
struct GoogleUserInfo;
struct TokenResponse;

// The signed-in user's session: its values as the screens see them, the
// access token kept fresh, and the stored copy. Every change goes through one
// comparing setter, which announces each published value that changed.
//
// The session number changes whenever one session ends or another begins; a
// flow that awaits checks it afterwards, so an answer that arrives late can't
// write into the session that replaced its own.
class GoogleSession : public QObject {
    Q_OBJECT
public:
    // A token closer than this to its expiry is renewed before it is handed out.
    static constexpr std::chrono::seconds refreshMargin{300};
    // Assumed when a token reply doesn't say how long the token lasts.
    static constexpr std::chrono::seconds defaultTokenLifetime{3600};

    static QString appleSignInExpiredMessage();
    static QString googleSessionExpiredMessage();

    GoogleSession(GoogleOAuthClient &oauth, Keychain &keychain, UserDefaults &defaults, Clock &clock,
                  QObject *parent = nullptr);
    ~GoogleSession() override;

    void setAppleIdCredentialCheck(AppleIdCredentialCheck check);

    const SessionValues &values() const { return m_state.values; }
    // Changes at every sign-in, sign-out and restored session.
    quint64 number() const { return m_number; }
    bool isSignedIn() const { return m_state.isSignedIn; }
    std::optional<QString> error() const { return m_state.error; }

    // A usable bearer token: the Apple pass in Apple mode, else the Google
    // access token, renewed first when it is due. Callers that ask at the
    // same time share one renewal.
    QCoro::Task<std::optional<QString>> validAccessToken();

    // Makes a newly signed-in account the session and stores it.
    QCoro::Task<> begin(TokenResponse tokens, GoogleUserInfo info, bool identityOnly);
    // Ends the session at once and deletes the stored one; the task ends when
    // storage is clear. The last error stays visible.
    QCoro::Task<> signOut();
    // Brings back the stored session, once at start-up. An expired Google
    // token with a refresh token is renewed in the background. A sign-in or
    // sign-out made while the storage is still being read wins.
    QCoro::Task<> restore();

    void setError(const std::optional<QString> &error);
    // The screens show the user signed out, with the reason; the tokens stay,
    // here and in storage, so the next request tries again.
    void showSignedOut(const QString &reason);

Q_SIGNALS:
    void isSignedInChanged();
    void userEmailChanged();
    void userIdChanged();
    void displayNameChanged();
    void accessTokenChanged();
    void errorChanged();
    void identityModeChanged();
    void appleModeChanged();
    // After the state of the new session is published.
    void numberChanged();

private:
    struct State {
        SessionValues values;
        bool isSignedIn = false;
        std::optional<QString> error; // outlives the session it came from
    };

    void setState(const State &next);
    void adopt(const TokenResponse &tokens, const GoogleUserInfo &info, bool identityOnly);
    void end();
    QDateTime expiryOf(const TokenResponse &tokens) const;
    QCoro::Task<bool> renewSharingInFlight();
    QCoro::Task<bool> refreshAccessToken(QString refreshToken);
    QCoro::Task<> save(SessionStorage::AbsentValues absent);
    void checkAppleCredentialState(const std::optional<QString> &appleUser);

    GoogleOAuthClient &m_oauth;
    Clock &m_clock;
    SessionStorage m_storage;
    AppleIdCredentialCheck m_appleIdCredentialCheck;
    State m_state;
    quint64 m_number = 0;
    std::shared_ptr<PendingResult> m_renewal;
};
