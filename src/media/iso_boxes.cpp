/*
 * Steps through the size-prefixed boxes of ISO media, either in bytes already in memory or on a
 * device, where walking reads headers alone. Both walkers take their sizes from boxSize, which
 * keeps a box inside its parent, and then move on by the whole box. A damaged header ends either
 * walk, but only DeviceWalker records the damage.
 */
#include "media/iso_boxes.h"

#include "media/byte_reads.h"

namespace IsoBoxes {
namespace {
struct Size {
    quint64 total = 0;
    qint64 header = 0;
};

// The size of the box whose header starts `header`, with `left` bytes from
// its start to the end of its parent; none when the header is damaged.
std::optional<Size> boxSize(QByteArrayView header, qint64 left)
{
    using ByteReads::be32;
    using ByteReads::be64;
    if (header.size() < 8 || left < 8)
        return std::nullopt;
    Size size{be32(header, 0), 8};
    // A stated 1 means the real size is the 64-bit number after the type, making the header 16
    // bytes.
    if (size.total == 1) {
        if (header.size() < 16 || left < 16)
            return std::nullopt;
        size = {be64(header, 8), 16};
    } else if (size.total == 0) {
        size.total = quint64(left); // runs to the end of its parent
    }
    // A total no smaller than its header makes each step advance, so a walk ends: a stated 4 is
    // refused, as is 100 with 60 left.
    if (size.total < quint64(size.header) || size.total > quint64(left))
        return std::nullopt;
    return size;
}
} // namespace

Walker::Walker(QByteArrayView body)
    : m_body(body)
{
}

std::optional<Box> Walker::next()
{
    const qint64 left = m_body.size() - m_at;
    const auto size = boxSize(m_body.sliced(m_at), left);
    if (!size)
        return std::nullopt;
    Box box{ByteReads::be32(m_body, m_at + 4), m_body.sliced(m_at + size->header, qsizetype(size->total) - size->header)};
    m_at += qsizetype(size->total);
    return box;
}

std::optional<Box> firstChild(QByteArrayView body, quint32 type)
{
    Walker walker(body);
    while (auto box = walker.next()) {
        if (box->type == type)
            return box;
    }
    return std::nullopt;
}

DeviceWalker::DeviceWalker(QIODevice &device, qint64 from, qint64 to)
    : m_device(device)
    , m_at(from)
    , m_to(to)
{
}

std::optional<Header> DeviceWalker::next()
{
    const qint64 left = m_to - m_at;
    if (left <= 0)
        return std::nullopt;
    const QByteArray header = ByteReads::readAt(m_device, m_at, std::min<qint64>(16, left));
    const auto size = boxSize(header, left);
    if (!size) {
        // Bytes were still due before m_to, so a failed or short header read counts as damage too.
        m_damaged = true;
        return std::nullopt;
    }
    Header box{ByteReads::be32(header, 4), m_at + size->header, qint64(size->total) - size->header};
    m_at += qint64(size->total);
    return box;
}

QByteArray readBody(QIODevice &device, const Header &box, qint64 largest)
{
    if (box.bodySize > largest)
        return {};
    QByteArray body = ByteReads::readAt(device, box.bodyAt, box.bodySize);
    return body.size() == box.bodySize ? body : QByteArray();
}

} // namespace IsoBoxes
