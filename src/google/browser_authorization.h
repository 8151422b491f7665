#pragma once

#include "platform/web_auth_session.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <optional>

struct AppConfig;

// One Google authorization in the user's browser at a time: a newer request
// cancels the one still open, which then ends without a code.
class BrowserAuthorization {
public:
    struct Outcome {
        std::optional<QString> code;
        QString redirectUri;
        QString failure; // the text a sign-in publishes when there is no code
    };

    // The browser is the desktop's default one until setBrowser().
    explicit BrowserAuthorization(const AppConfig &config);

    void setBrowser(BrowserOpener openBrowser);
    void setTimeout(std::chrono::milliseconds timeout);

    // Opens the authorization page and waits for its redirect. The caller
    // must outlive the wait, or check afterwards that it still exists.
    QCoro::Task<Outcome> authorize(QString scopes, std::optional<QString> codeChallenge,
                                   std::optional<QString> loginHint);

private:
    const AppConfig &m_config;
    const QString m_clientId;
    BrowserOpener m_openBrowser;
    std::chrono::milliseconds m_timeout = WebAuthSession::defaultTimeout;
    QPointer<WebAuthSession> m_current;
};
