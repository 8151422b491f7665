#include "sources/head_cached_file.h"

#include <algorithm>
#include <cstring>

HeadCachedFile::HeadCachedFile(QFileDevice &file)
    : m_file(file)
    , m_size(file.size())
{
    if (m_file.seek(0))
        m_head = m_file.read(std::min(headSize, m_size));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 HeadCachedFile::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    const bool wholeFileInHead = m_head.size() == m_size;
    if (at + maxSize <= m_head.size() || (wholeFileInHead && at >= 0)) {
        const qint64 count = std::clamp<qint64>(m_head.size() - at, 0, maxSize);
        std::memcpy(data, m_head.constData() + at, size_t(count));
        return count;
    }
    if (!m_file.seek(at))
        return -1;
    return m_file.read(data, maxSize);
}
