#pragma once

#include "google/browser_authorization.h"
#include "platform/function_client.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

struct AppConfig;
class GoogleSession;
class HttpClient;
class PendingResult;

// Lets the backend act on the owner's Drive or Photos: a separate Google
// authorization in the browser whose code the backend redeems, and the call
// that has the backend lay out an archive's folder. The session provides the
// login hint, the Apple pass and the bearer token; nothing here changes it
// except through its validAccessToken().
class OwnerConnection : public QObject {
    Q_OBJECT
public:
    OwnerConnection(HttpClient &http, const AppConfig &config, GoogleSession &session, QObject *parent = nullptr);
    ~OwnerConnection() override;

    BrowserAuthorization &authorization() { return m_authorization; }

    // True when the backend confirms. A newer connection, of either kind,
    // ends a waiting one with false.
    QCoro::Task<bool> connectDrive();
    QCoro::Task<bool> connectPhotos();
    // Asks the backend to create an archive's folder in the owner's Drive;
    // answers its folder identifier.
    QCoro::Task<std::optional<QString>> ownerScaffold(QString archiveName, std::optional<QString> festivalName);

private:
    QCoro::Task<bool> connectOwner(QString scopes, QString functionName);
    QCoro::Task<> authorizeOwner(QString scopes, QString functionName);
    void finish(bool connected);
    QCoro::Task<bool> postOwnerConnectCode(QString code, QString redirectUri, QString functionName);

    const AppConfig &m_config;
    GoogleSession &m_session;
    // Without a token provider: the connection adds a token only in Apple
    // mode, the scaffold call adds its own.
    FunctionClient m_functions;
    BrowserAuthorization m_authorization;
    // Counts attempts; a flow whose number is no longer the latest ends quietly.
    quint64 m_attempt = 0;
    std::shared_ptr<PendingResult> m_waitingDriveOrPhotosConnection;
};
