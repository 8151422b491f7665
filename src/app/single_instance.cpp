#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace {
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

bool SingleInstance::forwardToRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(answerTimeoutMs)) {
        socket.write(forwardMessage);
        if (socket.waitForBytesWritten(answerTimeoutMs)) {
            socket.disconnectFromServer();
            return true;
        }
    }
    // Nobody answers: a socket file left by a program that ended is removed.
    QLocalServer::removeServer(m_socketPath);
    listen();
    return false;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return m_server->listen(m_socketPath);
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto received = std::make_shared<QByteArray>();
        connect(client, &QLocalSocket::readyRead, this, [this, client, received] {
            // Reads no further than the message is long; the first byte that
            // does not fit ends the connection.
            received->append(client->read(forwardMessage.size() - received->size()));
            if (!forwardMessage.startsWith(*received)) {
                client->abort();
                return;
            }
            if (received->size() == forwardMessage.size()) {
                client->disconnectFromServer();
                Q_EMIT activationRequested();
            }
        });
    }
}
