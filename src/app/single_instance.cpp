/*
 * Passes a later start's message to the program already running, or makes this start the one that
 * listens. forwardToRunning() tries the socket first and calls listen() only when the message
 * could not be delivered, so m_server stays null in a start that handed its message over. On the
 * listening side, acceptConnection() gathers bytes per connection until a newline completes a
 * message, then emits the signals. Both sides rely on the same two message forms and the same
 * length limit.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace {
// Applies separately to connecting and to writing, so forwardToRunning() can block for about two
// seconds in total.
constexpr int answerTimeoutMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    // The runtime folder belongs to the user alone (mode 0700); without one
    // Qt falls back to a private folder of its own under the temp folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("loomvale.sock"));
}

QByteArray SingleInstance::messageFor(const std::optional<QString> &link)
{
    if (!link)
        return forwardMessage;
    const QByteArray bytes = link->toUtf8();
    // The limit counts UTF-8 bytes, not characters: 2048 pass, 2049 send the activation alone. The
    // receiver cuts at the first newline, so a link containing one would arrive shortened.
    if (bytes.size() > maxLinkBytes || bytes.contains('\n'))
        return forwardMessage;
    return linkPrefix + bytes + '\n';
}

bool SingleInstance::forwardToRunning(const std::optional<QString> &link)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(answerTimeoutMs)) {
        socket.write(messageFor(link));
        if (socket.waitForBytesWritten(answerTimeoutMs)) {
            socket.disconnectFromServer();
            return true;
        }
    }
    // Nobody answers: a socket file left by a program that ended is removed.
    QLocalServer::removeServer(m_socketPath);
    // Comes after the removal, since on Unix a leftover socket file makes listening on that path
    // fail.
    listen();
    return false;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Takes effect only when set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return m_server->listen(m_socketPath);
}

void SingleInstance::acceptConnection()
{
    // 14 bytes of prefix, 2048 of link and the newline make 2063.
    const qsizetype longest = linkPrefix.size() + maxLinkBytes + 1;
    while (QLocalSocket *client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        // One buffer per connection, kept alive by the lambda, because a message may arrive over
        // several readyRead signals.
        auto received = std::make_shared<QByteArray>();
        connect(client, &QLocalSocket::readyRead, this, [this, client, received, longest] {
            // Reads no further than the longest message; what can't begin
            // one of the two messages ends the connection.
            received->append(client->read(longest - received->size()));
            // Tested both ways: "loom" may still grow into a message, while a longer buffer must
            // already start with the whole form.
            const auto begins = [&](const QByteArray &form) {
                return form.startsWith(*received) || received->startsWith(form);
            };
            if (!begins(forwardMessage) && !begins(linkPrefix)) {
                client->abort();
                return;
            }
            const qsizetype end = received->indexOf('\n');
            if (end < 0) {
                // A full buffer without a newline can't become a message; a shorter one waits for
                // more bytes.
                if (received->size() >= longest)
                    client->abort();
                return;
            }
            const QByteArray message = received->left(end + 1);
            client->disconnectFromServer();
            // Emitted for both messages, and before the link is handed over.
            Q_EMIT activationRequested();
            if (message != forwardMessage && message.startsWith(linkPrefix))
                Q_EMIT linkReceived(QString::fromUtf8(message.mid(linkPrefix.size()).chopped(1)));
        });
    }
}
