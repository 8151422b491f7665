#pragma once

#include <QByteArrayView>
#include <QIODevice>

#include <optional>

// Walkers over ISO base media boxes (QuickTime, MP4, HEIF, AVIF, CR3), which
// the video and image metadata readers and the movie table check share. Both stop at the first box
// whose header is damaged or whose size runs past its parent.
namespace IsoBoxes {

struct Box {
    quint32 type = 0;
    QByteArrayView body;
};

// The child boxes of a box body held in memory.
class Walker {
public:
    explicit Walker(QByteArrayView body);
    std::optional<Box> next();

private:
    QByteArrayView m_body;
    qsizetype m_at = 0;
};

std::optional<Box> firstChild(QByteArrayView body, quint32 type);

// A box on a device, known by its header alone.
struct Header {
    quint32 type = 0;
    qint64 bodyAt = 0;
    qint64 bodySize = 0;
};

// The boxes between two offsets of a device, read header by header so that
// the bodies in between are skipped, not read.
class DeviceWalker {
public:
    DeviceWalker(QIODevice &device, qint64 from, qint64 to);
    std::optional<Header> next();
    // True when the walk stopped at a damaged header rather than at the end.
    bool damaged() const { return m_damaged; }
    // Where the next header would start: where a damaged one lies.
    qint64 position() const { return m_at; }

private:
    QIODevice &m_device;
    qint64 m_at;
    qint64 m_to;
    bool m_damaged = false;
};

// The body of a box, or empty when it is larger than `largest` or cannot be
// read in full; a hostile size field must not make us read gigabytes.
QByteArray readBody(QIODevice &device, const Header &box, qint64 largest);

} // namespace IsoBoxes
