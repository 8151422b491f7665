#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

// Answers every request with one canned reply, or never answers at all, so a
// page can be drawn while the screen waits on the network or after a reply.
class CannedServer : public QTcpServer {
public:
    explicit CannedServer(std::optional<QByteArray> reply)
        : m_reply(std::move(reply))
    {
        listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())); }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        if (!m_reply)
            return;
        connect(socket, &QTcpSocket::readyRead, socket, [socket, reply = *m_reply] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
        });
    }

private:
    std::optional<QByteArray> m_reply;
};
