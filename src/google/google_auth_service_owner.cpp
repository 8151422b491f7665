// The owner's Drive and Photos connection and the archive scaffold call of
// GoogleAuthService.
#include "google/google_auth_service.h"

#include "platform/http_client.h"
#include "platform/pending_result.h"

#include <QJsonObject>

namespace {
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

// Bodies are built outside the coroutines: GCC 12 can't keep an initializer
// list's array in a coroutine frame.
QJsonObject connectBody(const QString &code, const QString &redirectUri, const std::optional<QString> &applePass)
{
    QJsonObject body{{QStringLiteral("code"), code},
                     {QStringLiteral("platform"), QStringLiteral("ios")},
                     // Google redeems a code only with the redirect address it was issued
                     // for, and the loopback listener's port differs on every attempt.
                     {QStringLiteral("redirectUri"), redirectUri}};
    if (applePass)
        body.insert(QStringLiteral("token"), *applePass);
    return body;
}

QJsonObject scaffoldBody(const QString &token, const QString &archiveName, const std::optional<QString> &festivalName)
{
    QJsonObject body{{QStringLiteral("token"), token}, {QStringLiteral("archiveName"), archiveName}};
    if (festivalName && !festivalName->isEmpty())
        body.insert(QStringLiteral("festivalName"), *festivalName);
    return body;
}
} // namespace

QCoro::Task<bool> GoogleAuthService::connectDrive()
{
    return connectOwner(driveConnectScopes(), QStringLiteral("connectOwnerDrive"));
}

QCoro::Task<bool> GoogleAuthService::connectPhotos()
{
    return connectOwner(photosScopes(), QStringLiteral("connectOwnerPhotos"));
}

QCoro::Task<bool> GoogleAuthService::connectOwner(QString scopes, QString functionName)
{
    finishOwnerConnect(false);
    const auto pending = std::make_shared<PendingResult>();
    m_photosConnectContinuation = pending;
    authorizeOwner(std::move(scopes), std::move(functionName));
    co_return co_await pending->result();
}

void GoogleAuthService::finishOwnerConnect(bool connected)
{
    if (const std::shared_ptr<PendingResult> pending = std::exchange(m_photosConnectContinuation, nullptr))
        pending->resolve(connected);
}

QCoro::Task<> GoogleAuthService::authorizeOwner(QString scopes, QString functionName)
{
    const QPointer<GoogleAuthService> self(this);
    const quint64 attempt = ++m_ownerConnectAttempt;
    // No PKCE: the backend redeems the code, so it could not present a
    // verifier. The web session's `state` still ties the redirect to this request.
    const std::optional<QString> noChallenge;
    const std::optional<QString> loginHint = m_userEmail;
    const AuthorizationOutcome outcome = co_await authorize(m_ownerSession, scopes, noChallenge, loginHint);
    if (!self || attempt != m_ownerConnectAttempt)
        co_return;
    if (!outcome.code) {
        finishOwnerConnect(false);
        co_return;
    }
    const bool connected = co_await postOwnerConnectCode(*outcome.code, outcome.redirectUri, functionName);
    if (attempt == m_ownerConnectAttempt)
        finishOwnerConnect(connected);
}

QCoro::Task<bool> GoogleAuthService::postOwnerConnectCode(QString code, QString redirectUri, QString functionName)
{
    if (!isWebAddress(m_functions.urlFor(functionName)))
        co_return false;
    const QJsonObject body = connectBody(code, redirectUri, m_appleMode ? m_applePass : std::nullopt);
    const HttpResponse reply = co_await m_functions.call(functionName, body);
    if (!reply.isSuccess())
        co_return false;
    const std::optional<QJsonValue> json = reply.json();
    if (!json || !json->isObject())
        co_return false;
    const QJsonValue ok = json->toObject().value(QStringLiteral("ok"));
    co_return ok.isBool() && ok.toBool();
}

QCoro::Task<std::optional<QString>> GoogleAuthService::ownerScaffold(QString archiveName,
                                                                     std::optional<QString> festivalName)
{
    const QString functionName = QStringLiteral("ownerScaffold");
    if (!isWebAddress(m_functions.urlFor(functionName)))
        co_return std::nullopt;
    const std::optional<QString> token = co_await validAccessToken();
    if (!token)
        co_return std::nullopt;
    const QJsonObject body = scaffoldBody(*token, archiveName, festivalName);
    const HttpResponse reply = co_await m_functions.call(functionName, body);
    // The status is not examined: the reply's own "ok" decides.
    const std::optional<QJsonValue> json = reply.json();
    if (!json || !json->isObject())
        co_return std::nullopt;
    const QJsonObject object = json->toObject();
    const QJsonValue folderId = object.value(QStringLiteral("archiveFolderId"));
    if (object.value(QStringLiteral("ok")) != QJsonValue(true) || !folderId.isString())
        co_return std::nullopt;
    co_return folderId.toString();
}
