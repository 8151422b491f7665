#include "media/byte_reads.h"

#include <algorithm>

namespace ByteReads {

QByteArray readAt(QIODevice &device, qint64 at, qint64 size)
{
    // read() sets aside the whole size first, so a large size a file states
    // is held to what is there. (Asking a file its size costs a system call,
    // so small reads skip it.)
    constexpr qint64 smallRead = 64 * 1024;
    if (size > smallRead)
        size = std::min(size, device.size() - at);
    if (at < 0 || size <= 0 || !device.seek(at))
        return {};
    return device.read(size);
}

} // namespace ByteReads
