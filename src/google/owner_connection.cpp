#include "google/owner_connection.h"

#include "google/google_log.h"
#include "google/google_scopes.h"
#include "google/google_session.h"
#include "platform/app_config.h"
#include "platform/http_client.h"
#include "platform/pending_result.h"
#include "platform/request_log_text.h"
#include "platform/web_address.h"

#include <QJsonObject>
#include <QPointer>

namespace {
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

OwnerConnection::OwnerConnection(HttpClient &http, const AppConfig &config, GoogleSession &session, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_session(session)
    , m_functions(http, config.functionsUrl)
    , m_authorization(config)
{
}

OwnerConnection::~OwnerConnection() = default;

QCoro::Task<bool> OwnerConnection::connectDrive()
{
    return connectOwner(driveConnectScopes(m_config.googleApisUrl), QStringLiteral("connectOwnerDrive"));
}

QCoro::Task<bool> OwnerConnection::connectPhotos()
{
    return connectOwner(photosConnectScopes(m_config.googleApisUrl), QStringLiteral("connectOwnerPhotos"));
}

QCoro::Task<bool> OwnerConnection::connectOwner(QString scopes, QString functionName)
{
    finish(false);
    const auto pending = std::make_shared<PendingResult>();
    m_waitingDriveOrPhotosConnection = pending;
    QCoro::connect(authorizeOwner(std::move(scopes), std::move(functionName)), this, [] {});
    co_return co_await pending->result();
}

void OwnerConnection::finish(bool connected)
{
    if (const std::shared_ptr<PendingResult> pending = std::exchange(m_waitingDriveOrPhotosConnection, nullptr))
        pending->resolve(connected);
}

QCoro::Task<> OwnerConnection::authorizeOwner(QString scopes, QString functionName)
{
    const QPointer<OwnerConnection> self(this);
    const quint64 attempt = ++m_attempt;
    // A newer connection has taken over (and ended this one's waiting caller),
    // or the connection is gone.
    const auto superseded = [&] { return !self || attempt != m_attempt; };

    // No PKCE: the backend redeems the code, so it could not present a
    // verifier. The web session's `state` still ties the redirect to this request.
    const std::optional<QString> noChallenge;
    const std::optional<QString> loginHint = m_session.values().userEmail;
    const BrowserAuthorization::Outcome outcome = co_await m_authorization.authorize(scopes, noChallenge, loginHint);
    if (superseded())
        co_return;
    if (!outcome.code) {
        finish(false);
        co_return;
    }
    const bool connected = co_await postOwnerConnectCode(*outcome.code, outcome.redirectUri, functionName);
    if (!superseded())
        finish(connected);
}

QCoro::Task<bool> OwnerConnection::postOwnerConnectCode(QString code, QString redirectUri, QString functionName)
{
    if (!isWebAddress(m_functions.urlFor(functionName)))
        co_return false;
    const SessionValues &session = m_session.values();
    const QJsonObject body = connectBody(code, redirectUri, session.appleMode ? session.applePass : std::nullopt);
    const HttpResponse reply = co_await m_functions.call(functionName, body);
    if (!reply.isSuccess()) {
        qCInfo(lcGoogle).noquote() << requestLogText("POST", m_functions.urlFor(functionName)) << "failed:" << reply.status;
        co_return false;
    }
    const std::optional<QJsonValue> json = reply.json();
    if (!json || !json->isObject())
        co_return false;
    const QJsonValue ok = json->toObject().value(QStringLiteral("ok"));
    co_return ok.isBool() && ok.toBool();
}

QCoro::Task<std::optional<QString>> OwnerConnection::ownerScaffold(QString archiveName,
                                                                   std::optional<QString> festivalName)
{
    const QString functionName = QStringLiteral("ownerScaffold");
    if (!isWebAddress(m_functions.urlFor(functionName)))
        co_return std::nullopt;
    const std::optional<QString> token = co_await m_session.validAccessToken();
    if (!token)
        co_return std::nullopt;
    const QJsonObject body = scaffoldBody(*token, archiveName, festivalName);
    const HttpResponse reply = co_await m_functions.call(functionName, body);
    // The status is not examined: the reply's own "ok" decides.
    if (!reply.isSuccess())
        qCInfo(lcGoogle).noquote() << requestLogText("POST", m_functions.urlFor(functionName)) << "failed:" << reply.status;
    const std::optional<QJsonValue> json = reply.json();
    if (!json || !json->isObject())
        co_return std::nullopt;
    const QJsonObject object = json->toObject();
    const QJsonValue folderId = object.value(QStringLiteral("archiveFolderId"));
    if (object.value(QStringLiteral("ok")) != QJsonValue(true) || !folderId.isString())
        co_return std::nullopt;
    co_return folderId.toString();
}
