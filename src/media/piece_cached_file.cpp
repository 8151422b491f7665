#include "media/piece_cached_file.h"

#include "platform/raw_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {
qint64 pageBelow(qint64 offset)
{
    return offset & ~(PieceCachedFile::pageBytes - 1);
}

qint64 pageAbove(qint64 offset)
{
    return pageBelow(offset + PieceCachedFile::pageBytes - 1);
}
} // namespace

bool PieceCachedFile::openRegular(const QByteArray &path, QFile &file)
{
    if (!RawPath::openRegularFile(path, file))
        return false;
    // Only a hint: a file system that ignores it reads as before.
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_RANDOM);
    return true;
}

void PieceCachedFile::askForHead(const QFile &file)
{
    ::posix_fadvise(file.handle(), 0, windowBytes, POSIX_FADV_WILLNEED);
}

PieceCachedFile::PieceCachedFile(QFileDevice &file)
    : m_file(file)
    , m_size(file.size())
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PieceCachedFile::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    if (maxSize <= 0)
        return 0;
    // At or past the end as it was when opened: the file says what is there now.
    if (at >= m_size)
        return readFile(at, data, maxSize);
    const qint64 end = std::min(at + maxSize, m_size);
    if (at < m_windowAt || end > windowEnd()) {
        const qint64 from = pageBelow(at);
        const qint64 to = std::min(m_size, pageAbove(std::max(end, from + windowBytes)));
        if (to - from > largestWindowBytes)
            return readFile(at, data, maxSize);
        if (!load(from, to))
            return -1;
    }
    // A file that shrank since it was opened holds less than the window asked.
    const qint64 count = std::clamp<qint64>(windowEnd() - at, 0, end - at);
    if (count > 0)
        std::memcpy(data, m_window.constData() + (at - m_windowAt), size_t(count));
    return count;
}

bool PieceCachedFile::load(qint64 from, qint64 to)
{
    // A piece that continues the window (a JPEG's EXIF segment longer than
    // the first window) reads only what the window lacks.
    const bool continues = from >= m_windowAt && from <= windowEnd() && to - m_windowAt <= largestWindowBytes;
    if (!continues) {
        m_window.clear();
        m_windowAt = from;
    }
    const qint64 kept = m_window.size();
    m_window.resize(to - m_windowAt);
    const qint64 got = readFile(m_windowAt + kept, m_window.data() + kept, m_window.size() - kept);
    m_window.resize(kept + std::max<qint64>(got, 0));
    return got >= 0;
}

qint64 PieceCachedFile::readFile(qint64 at, char *data, qint64 count)
{
    const int fd = m_file.handle();
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, data + done, size_t(count - done), off_t(at + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_failed = true;
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
