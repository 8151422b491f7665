/*
 * Inspects a request's head while its bytes stay queued in the socket, so the library can still
 * read them all afterwards. peek gathers the head and hasEmptyField searches it.
 */
#include "request_head.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

constexpr QByteArrayView kHeadEnd = "\r\n\r\n";

void setLowWater(int descriptor, int bytes)
{
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof(bytes));
}

} // namespace

namespace RequestHead {

Peeked peek(int descriptor, std::chrono::milliseconds silence)
{
    QByteArray buffer(kLargestHeadBytes, Qt::Uninitialized);
    Peeked peeked;
    for (;;) {
        const ssize_t waiting = ::recv(descriptor, buffer.data(), size_t(buffer.size()), MSG_PEEK | MSG_DONTWAIT);
        if (waiting == 0 || (waiting < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
        // Nothing waiting yet counts as zero bytes seen.
        const qsizetype seen = std::max<qsizetype>(waiting, 0);
        if (const qsizetype end = QByteArrayView(buffer.data(), seen).indexOf(kHeadEnd); end >= 0) {
            peeked.head = buffer.left(end + kHeadEnd.size());
            break;
        }
        if (seen == buffer.size()) {
            peeked.tooLarge = true;
            break;
        }
        // Peeked bytes stay readable, so the wait is for more than are there.
        setLowWater(descriptor, int(seen) + 1);
        // With 100 bytes seen the mark is 101, so poll sleeps until another arrives instead of
        // returning at once.
        pollfd polled{descriptor, POLLIN, 0};
        if (::poll(&polled, 1, int(silence.count())) <= 0)
            break;
    }
    // Each way out of the loop ends here, so no later read waits on a raised mark.
    setLowWater(descriptor, 1);
    return peeked;
}

bool hasEmptyField(QByteArrayView head, QByteArrayView name)
{
    // The request line comes first; every other line is "name: value".
    for (const QByteArray &line : head.toByteArray().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Trimming also removes the '\r' left by the split, so "If-Match: \r" counts as empty.
        if (colon >= 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0
            && line.sliced(colon + 1).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace RequestHead
