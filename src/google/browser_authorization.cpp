#include "google/browser_authorization.h"

#include "google/authorization_request.h"
#include "platform/app_config.h"

#include <memory>

namespace {
// Releases a web session after the current event: its last signal may still
// be on the stack when the flow that owns it ends.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};
} // namespace

BrowserAuthorization::BrowserAuthorization(const AppConfig &config)
    : m_config(config)
    , m_clientId(config.oauthClientId)
    , m_openBrowser(systemBrowser())
{
}

void BrowserAuthorization::setBrowser(BrowserOpener openBrowser)
{
    m_openBrowser = std::move(openBrowser);
}

void BrowserAuthorization::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
}

QCoro::Task<BrowserAuthorization::Outcome> BrowserAuthorization::authorize(QString scopes,
                                                                           std::optional<QString> codeChallenge,
                                                                           std::optional<QString> loginHint)
{
    if (m_current)
        m_current->cancel();
    const std::unique_ptr<WebAuthSession, DeleteLater> session(new WebAuthSession(m_openBrowser));
    m_current = session.get();
    if (!session->listen())
        co_return Outcome{std::nullopt, QString(), WebAuthError(WebAuthError::Code::listenerUnavailable).description()};

    AuthorizationRequest request;
    request.accountsUrl = m_config.googleAccountsUrl;
    request.clientId = m_clientId;
    request.redirectUri = session->redirectUri();
    request.scopes = scopes;
    request.codeChallenge = codeChallenge;
    request.loginHint = loginHint;
    const QUrl address = request.url();
    if (!address.isValid())
        co_return Outcome{std::nullopt, QString(), QStringLiteral("Failed to build auth URL")};

    std::optional<QUrl> callback;
    QString failure;
    try {
        callback = co_await session->start(address, m_timeout);
    } catch (const WebAuthError &error) {
        failure = error.description();
    }
    // A refusal comes back as an "error" item without a code and ends here too.
    const std::optional<QString> code = callback ? authorizationCode(*callback) : std::nullopt;
    if (callback && !code)
        failure = QStringLiteral("No authorization code received");
    co_return Outcome{code, request.redirectUri, failure};
}
