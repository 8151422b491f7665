/*
 * Reads the header and single directory tables of a TIFF structure in either byte order. The
 * offset from the header leads to the first table, whose entries can then be searched by tag.
 * Offsets held in entries are not followed.
 */
#include "media/tiff_directory.h"

#include <QtEndian>

namespace {
// Does no bounds check: the caller makes sure the bytes from `at` are there.
quint16 read16(QByteArrayView bytes, qsizetype at, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint16>(bytes.data() + at) : qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 read32(QByteArrayView bytes, qsizetype at, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<quint32>(bytes.data() + at) : qFromLittleEndian<quint32>(bytes.data() + at);
}
} // namespace

std::optional<bool> TiffDirectory::isBigEndian(QByteArrayView tiff)
{
    if (tiff.startsWith("II"))
        return false;
    if (tiff.startsWith("MM"))
        return true;
    return std::nullopt;
}

std::optional<quint32> TiffDirectory::firstOffset(QByteArrayView tiff)
{
    const auto bigEndian = isBigEndian(tiff);
    if (!bigEndian || tiff.size() < 8)
        return std::nullopt;
    return read32(tiff, 4, *bigEndian);
}

std::optional<TiffDirectory> TiffDirectory::read(QByteArrayView tiff, quint32 offset)
{
    const auto bigEndian = isBigEndian(tiff);
    if (!bigEndian || qint64(offset) + 2 > tiff.size())
        return std::nullopt;
    const quint16 count = read16(tiff, offset, *bigEndian);
    // The count takes 2 bytes and each entry 12, so 3 entries at offset 8 need 46 bytes. The
    // 64-bit sums keep a huge offset from wrapping past the check.
    if (qint64(offset) + 2 + qint64(count) * 12 > tiff.size())
        return std::nullopt;
    TiffDirectory directory;
    directory.bigEndian = *bigEndian;
    directory.entries.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(offset) + 2 + qsizetype(i) * 12;
        // The value field is read as four bytes whatever the entry's type, so a big-endian SHORT
        // of 6 comes out as 0x00060000.
        directory.entries.append({read16(tiff, at, *bigEndian), read32(tiff, at + 8, *bigEndian), at});
    }
    return directory;
}

// The first match wins, and the pointer is good only while `entries` lives unchanged.
const TiffDirectory::Entry *TiffDirectory::find(quint16 tag) const
{
    for (const Entry &entry : entries) {
        if (entry.tag == tag)
            return &entry;
    }
    return nullptr;
}
