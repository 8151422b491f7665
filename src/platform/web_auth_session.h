#pragma once

#include "platform/web_auth_error.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

// Shows an address to the user in a web browser; false when none could be opened.
using BrowserOpener = std::function<bool(const QUrl &)>;

// The desktop's default browser, through UIApplication.
BrowserOpener systemBrowser();

// One browser authorization for a native app (RFC 8252): the page is opened in
// the user's own browser and its redirect comes back to a listener on the
// loopback interface. A random `state` rides along, and only the redirect that
// brings the same state back ends the session; anything else gets an error
// page and is otherwise ignored, so no other local program can end it or slip
// a code in.
class WebAuthSession : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::minutes defaultTimeout{10};

    explicit WebAuthSession(BrowserOpener openBrowser, QObject *parent = nullptr);

    // Opens the listener on 127.0.0.1 on a free port. False when it can't.
    bool listen();
    // The address the authorization server must redirect to; valid after listen().
    QString redirectUri() const;

    // Adds `state` to the authorization address, opens the browser and waits
    // for the redirect. Answers the full redirect address, query included.
    // Throws WebAuthError when the browser can't be opened, on cancel() and on
    // time-out. The caller must keep the session alive until this ends, and
    // should release it with deleteLater(): it may be resumed from inside the
    // session's own signal.
    QCoro::Task<QUrl> start(QUrl authorizationUrl, std::chrono::milliseconds timeout = defaultTimeout);

    // Ends a waiting start() with WebAuthError::Code::cancelled.
    void cancel();

Q_SIGNALS:
    void ended();

private:
    QString origin() const;
    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QByteArray &reason, const QString &message);
    void finish(std::optional<QUrl> callback, WebAuthError::Code failure);

    BrowserOpener m_openBrowser;
    QTcpServer m_server;
    QTimer m_timeout;
    QString m_state;
    QHash<QTcpSocket *, QByteArray> m_pendingRequests;
    bool m_waiting = false;
    bool m_ended = false;
    std::optional<QUrl> m_callback;
    WebAuthError::Code m_failure = WebAuthError::Code::cancelled;
};
