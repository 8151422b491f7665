#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <optional>

// A request's head as it waits in its socket, looked at without being taken.
// The HTTP library drops a header line whose value is empty, yet an empty
// "If-Match" is a condition no node meets rather than no condition, so the
// stand-in reads the head itself before the library does.
namespace RequestHead {

// The largest head looked at; a longer one is refused ("431").
constexpr qsizetype kLargestHeadBytes = 32 * 1024;

struct Peeked {
    QByteArray head;      // up to and including its blank line; empty when none came
    bool tooLarge = false; // no blank line within kLargestHeadBytes
};

// Waits for the head's blank line, as long as no `silence` passes without a
// new byte; the connection ending or falling silent gives an empty head.
Peeked peek(int descriptor, std::chrono::milliseconds silence);
// Whether the head holds the field (named in any case) with an empty value.
bool hasEmptyField(QByteArrayView head, QByteArrayView name);

} // namespace RequestHead
