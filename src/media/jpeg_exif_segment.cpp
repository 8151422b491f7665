/*
 * Builds the APP1 segment in memory and splices it into a copy of the JPEG, at an offset worked
 * out from the leading bytes.
 */
#include "media/jpeg_exif_segment.h"

#include <QtEndian>

namespace {
constexpr char exifHeader[] = {'E', 'x', 'i', 'f', '\0', '\0'};

// Where the new segment goes: after the start marker and an APP0 (JFIF)
// segment right behind it, which must stay first.
qsizetype insertionPoint(const QByteArray &jpeg)
{
    constexpr qsizetype afterStart = 2;
    if (jpeg.size() >= afterStart + 4 && uchar(jpeg[2]) == 0xff && uchar(jpeg[3]) == 0xe0) {
        // The stored length counts its own two bytes but not the marker's, so a length of 16 gives
        // 2 + 2 + 16 = 20.
        const qsizetype length = qFromBigEndian<quint16>(jpeg.constData() + 4);
        if (afterStart + 2 + length <= jpeg.size())
            return afterStart + 2 + length;
    }
    return afterStart;
}
} // namespace

QByteArray jpegWithExif(const QByteArray &jpeg, const QByteArray &exifBlock)
{
    // The two length bytes and six header bytes count towards the 16-bit limit, leaving the block
    // at most 65527.
    const qsizetype length = 2 + qsizetype(sizeof exifHeader) + exifBlock.size();
    if (exifBlock.isEmpty() || length > 0xffff || !jpeg.startsWith("\xff\xd8"))
        return jpeg;
    QByteArray segment;
    segment.reserve(2 + length);
    segment.append("\xff\xe1", 2);
    const quint16 bigEndianLength = qToBigEndian(quint16(length));
    segment.append(reinterpret_cast<const char *>(&bigEndianLength), 2);
    segment.append(exifHeader, sizeof exifHeader);
    segment.append(exifBlock);
    QByteArray out = jpeg;
    out.insert(insertionPoint(jpeg), segment);
    return out;
}
