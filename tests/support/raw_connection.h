#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A plain TCP connection to the stand-in, for requests no HTTP client would
// send: half-written requests, announced lengths that never come.
class RawConnection {
public:
    // from: the loopback address the connection comes from.
    explicit RawConnection(int port, const char *from = "127.0.0.1")
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&source), sizeof(source));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(m_socket); }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool connected() const { return m_connected; }
    bool send(const QByteArray &bytes) { return ::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size(); }

    // Whether the server still holds the connection open: nothing to read yet
    // and no end of stream.
    bool stillOpen() const
    {
        pollfd polled{m_socket, POLLIN, 0};
        if (::poll(&polled, 1, 0) == 0)
            return true;
        char byte = 0;
        return ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    // Everything the server sends until it closes the connection, or until the deadline.
    QByteArray readAll(QDeadlineTimer deadline)
    {
        QByteArray received;
        char buffer[4096];
        while (!deadline.hasExpired()) {
            pollfd polled{m_socket, POLLIN, 0};
            if (::poll(&polled, 1, int(std::min<qint64>(deadline.remainingTime(), 1000))) <= 0)
                continue;
            const ssize_t got = ::recv(m_socket, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            received.append(buffer, got);
        }
        return received;
    }

private:
    int m_socket = -1;
    bool m_connected = false;
};
