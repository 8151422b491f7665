#pragma once

#include "google/browser_authorization.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

struct AppConfig;
class GoogleOAuthClient;
class GoogleSession;
class PendingResult;

// Google sign-in in the user's browser: the authorization with a fresh PKCE
// pair, the code exchange and the user-info request, then the new session.
// A newer attempt cancels the older one, which then ends quietly; failures
// are published through the session's error.
class BrowserSignIn : public QObject {
    Q_OBJECT
public:
    static QString driveScopeMissingMessage();

    BrowserSignIn(GoogleSession &session, GoogleOAuthClient &oauth, const AppConfig &config,
                  QObject *parent = nullptr);
    ~BrowserSignIn() override;

    BrowserAuthorization &authorization() { return m_authorization; }

    // Starts a sign-in and returns at once; the outcome arrives in the session.
    void signIn(bool identityOnly);
    // Signs in and answers whether the user is now signed in. A newer waiting
    // sign-in ends this one with false.
    QCoro::Task<bool> signInAndWait(bool identityOnly);

private:
    QCoro::Task<> run(bool identityOnly);
    void finish(bool signedIn);

    GoogleSession &m_session;
    GoogleOAuthClient &m_oauth;
    const AppConfig &m_config;
    BrowserAuthorization m_authorization;
    // Counts attempts; a flow whose number is no longer the latest ends quietly.
    quint64 m_attempt = 0;
    std::shared_ptr<PendingResult> m_waitingSignIn;
};
