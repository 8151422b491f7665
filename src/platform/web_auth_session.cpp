#include "platform/web_auth_session.h"

#include "platform/secure_random.h"
#include "platform/ui_application.h"

#include <QCoroSignal>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {
const QString redirectPath = QStringLiteral("/oauthredirect");

// A browser's request line and headers fit easily; anything larger is not a
// browser following our redirect.
constexpr qsizetype maxRequestBytes = 16 * 1024;

QByteArray page(const QString &message)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Loomvale</title></head>"
                          "<body style=\"font-family:sans-serif;text-align:center;margin-top:4em\">"
                          "<p>%1</p></body></html>")
        .arg(message.toHtmlEscaped())
        .toUtf8();
}
} // namespace

BrowserOpener systemBrowser()
{
    return [](const QUrl &url) {
        bool opened = false;
        UIApplication::shared().open(url, {}, [&opened](bool ok) { opened = ok; });
        return opened;
    };
}

WebAuthSession::WebAuthSession(BrowserOpener openBrowser, QObject *parent)
    : QObject(parent)
    , m_openBrowser(std::move(openBrowser))
    , m_state(SecureRandom::urlSafeToken(32))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(std::nullopt, WebAuthError::Code::timedOut); });
    connect(&m_server, &QTcpServer::newConnection, this, &WebAuthSession::acceptConnections);
}

bool WebAuthSession::listen()
{
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, 0);
}

QString WebAuthSession::origin() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort());
}

QString WebAuthSession::redirectUri() const
{
    return origin() + redirectPath;
}

QCoro::Task<QUrl> WebAuthSession::start(QUrl authorizationUrl, std::chrono::milliseconds timeout)
{
    if (m_ended)
        throw WebAuthError(m_failure);
    if (!m_server.isListening())
        throw WebAuthError(WebAuthError::Code::listenerUnavailable);

    // The state is unreserved base64url text, so it is appended as it is.
    QByteArray address = authorizationUrl.toEncoded();
    address += (authorizationUrl.hasQuery() ? "&state=" : "?state=") + m_state.toLatin1();

    m_waiting = true;
    m_timeout.start(timeout);
    if (!m_openBrowser(QUrl::fromEncoded(address, QUrl::StrictMode)))
        finish(std::nullopt, WebAuthError::Code::browserUnavailable);
    if (!m_ended)
        co_await qCoro(this, &WebAuthSession::ended);

    if (m_callback)
        co_return QUrl(*m_callback);
    throw WebAuthError(m_failure);
}

void WebAuthSession::cancel()
{
    finish(std::nullopt, WebAuthError::Code::cancelled);
}

void WebAuthSession::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_pendingRequests.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_pendingRequests.remove(socket))
                socket->deleteLater();
        });
    }
}

void WebAuthSession::readRequest(QTcpSocket *socket)
{
    const auto pending = m_pendingRequests.find(socket);
    if (pending == m_pendingRequests.end())
        return;
    pending->append(socket->readAll());
    const qsizetype lineEnd = pending->indexOf("\r\n");
    // The cap holds however the bytes were split into reads: a request line
    // past it is refused also when its end came in the same read.
    if (lineEnd > maxRequestBytes || (lineEnd < 0 && pending->size() > maxRequestBytes)) {
        answer(socket, 400, "Bad Request", QStringLiteral("This request could not be read."));
        return;
    }
    if (lineEnd < 0)
        return;

    // "GET /oauthredirect?code=…&state=… HTTP/1.1". The query is never logged:
    // it carries the authorization code.
    const QList<QByteArray> requestLine = pending->left(lineEnd).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[1].startsWith('/')) {
        answer(socket, 400, "Bad Request", QStringLiteral("This request could not be read."));
        return;
    }
    const QUrl callback = QUrl::fromEncoded(origin().toLatin1() + requestLine[1]);
    if (callback.path() != redirectPath) {
        answer(socket, 404, "Not Found", QStringLiteral("There is nothing here."));
        return;
    }
    const bool stateMatches = m_waiting && !m_ended
        && QUrlQuery(callback).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == m_state;
    if (!stateMatches) {
        answer(socket, 400, "Bad Request",
               QStringLiteral("This sign-in page is not the one Loomvale is waiting for. Please start again from Loomvale."));
        return;
    }
    answer(socket, 200, "OK", QStringLiteral("Loomvale has your answer. You can close this window and return to the app."));
    finish(callback, WebAuthError::Code::cancelled);
}

void WebAuthSession::answer(QTcpSocket *socket, int status, const QByteArray &reason, const QString &message)
{
    m_pendingRequests.remove(socket);
    const QByteArray body = page(message);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                    "\r\nReferrer-Policy: no-referrer\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->flush();
    // The socket outlives the session if need be, so the page still reaches
    // the browser when the session is released right after it ends.
    socket->setParent(nullptr);
    socket->disconnect(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void WebAuthSession::finish(std::optional<QUrl> callback, WebAuthError::Code failure)
{
    if (m_ended)
        return;
    m_ended = true;
    m_callback = std::move(callback);
    m_failure = failure;
    m_timeout.stop();
    m_server.close();
    Q_EMIT ended();
}
