#include "media/exif_block_locator.h"

#include "media/byte_reads.h"
#include "media/iso_exif_boxes.h"
#include "media/png_exif_chunks.h"
#include "media/tiff_directory.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {
using ByteReads::be16;
using ByteReads::be32;
using ByteReads::readAt;

// An APP1 segment holds at most 64 KB; a TIFF-based RAW keeps each of its
// directories with their values close together.
constexpr qint64 tiffRegion = 64 * 1024;
// Directories further into a file than this are not ones a camera wrote.
constexpr qint64 largestTiffWindow = 64 * 1024 * 1024;
// Segments before the image data: APPn, tables, frame header; far fewer.
constexpr int mostJpegSegments = 256;
constexpr int mostWebpChunks = 1024;

constexpr quint16 tiffMagic = 42;
constexpr quint16 exifDirectoryTag = 0x8769;
constexpr quint16 gpsDirectoryTag = 0x8825;
constexpr quint16 panasonicPreviewTag = 0x002e; // the JPEG preview inside an RW2

// The EXIF block of the JPEG that starts at `start`: the TIFF after the
// "Exif" header of its first APP1 segment of that kind. The walk ends where
// the image data begins.
std::optional<ExifBlock> jpegExif(QIODevice &device, qint64 start)
{
    if (!readAt(device, start, 2).startsWith("\xFF\xD8"))
        return std::nullopt;
    qint64 at = start + 2;
    for (int segment = 0; segment < mostJpegSegments; ++segment) {
        const QByteArray header = readAt(device, at, 4);
        if (header.size() < 2 || quint8(header[0]) != 0xFF)
            return std::nullopt;
        const quint8 marker = quint8(header[1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9 || header.size() < 4)
            return std::nullopt;
        const quint16 length = be16(header, 2);
        if (length < 2)
            return std::nullopt;
        if (marker == 0xE1) {
            const QByteArray body = readAt(device, at + 4, length - 2);
            if (body.startsWith(QByteArrayView("Exif\0\0", 6)))
                return ExifBlock::fromPayload(body);
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// A TIFF structure read region by region; the bytes between the regions stay
// zero. The EXIF decoder takes offsets from the start of the structure, so
// the regions keep their places.
class TiffWindow {
public:
    explicit TiffWindow(QIODevice &device)
        : m_device(device)
    {
    }

    void load(qint64 at, qint64 size)
    {
        const qint64 end = std::min({at + size, m_device.size(), largestTiffWindow});
        if (at < m_readUpTo) // most directories lie in what is read already
            at = m_readUpTo;
        if (at < 0 || end <= at)
            return;
        if (end > m_bytes.size())
            m_bytes.resize(end, '\0');
        if (m_device.seek(at))
            m_device.read(m_bytes.data() + at, end - at);
        if (at == m_readUpTo)
            m_readUpTo = end;
    }

    QByteArray &bytes() { return m_bytes; }

private:
    QIODevice &m_device;
    QByteArray m_bytes;
    qint64 m_readUpTo = 0; // everything before this is read
};

void setTiffMagic(QByteArray &tiff)
{
    if (tiff.size() < 4)
        return;
    if (tiff.startsWith("MM"))
        qToBigEndian(tiffMagic, tiff.data() + 2);
    else
        qToLittleEndian(tiffMagic, tiff.data() + 2);
}

// A TIFF-based RAW: the image directory, the EXIF and GPS directories it
// points to and, for a Panasonic RW2 (which keeps its EXIF in a JPEG
// preview), that preview's EXIF. Olympus and Panasonic put their own number
// in the header where TIFF has 42; the decoder wants 42.
QList<ExifBlock> tiffExif(QIODevice &device)
{
    TiffWindow window(device);
    window.load(0, tiffRegion);
    setTiffMagic(window.bytes());
    const auto first = TiffDirectory::firstOffset(window.bytes());
    if (!first)
        return {};
    window.load(*first, tiffRegion);
    const auto image = TiffDirectory::read(window.bytes(), *first);
    std::optional<ExifBlock> preview;
    if (image) {
        for (quint16 tag : {exifDirectoryTag, gpsDirectoryTag}) {
            if (const auto *pointer = image->find(tag))
                window.load(pointer->value, tiffRegion);
        }
        if (const auto *jpeg = image->find(panasonicPreviewTag))
            preview = jpegExif(device, jpeg->value);
    }
    QList<ExifBlock> blocks{{window.bytes(), ExifBlock::Root::Image}};
    if (preview)
        blocks.append(*preview);
    return blocks;
}

// Fujifilm RAF: the EXIF is in the JPEG preview the header points to.
std::optional<ExifBlock> rafExif(QIODevice &device)
{
    const QByteArray header = readAt(device, 84, 4);
    if (header.size() < 4)
        return std::nullopt;
    return jpegExif(device, be32(header, 0));
}

// WebP: RIFF chunks, each padded to an even size; EXIF sits in "EXIF".
std::optional<ExifBlock> webpExif(QIODevice &device)
{
    qint64 at = 12;
    for (int chunk = 0; chunk < mostWebpChunks; ++chunk) {
        const QByteArray header = readAt(device, at, 8);
        if (header.size() < 8)
            return std::nullopt;
        const quint32 size = qFromLittleEndian<quint32>(header.data() + 4);
        if (header.startsWith("EXIF")) {
            return ExifBlock::fromPayload(readAt(device, at + 8, std::min<qint64>(size, ExifBlock::largestSize)));
        }
        at += 8 + qint64(size) + (size & 1);
    }
    return std::nullopt;
}

bool isTiffHeader(QByteArrayView head)
{
    return head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4))
        || head.startsWith("IIRO") || head.startsWith("IIRS") || head.startsWith("MMOR") // Olympus ORF
        || head.startsWith(QByteArrayView("IIU\0", 4));                                  // Panasonic RW2
}

QList<ExifBlock> listOf(std::optional<ExifBlock> block)
{
    return block ? QList<ExifBlock>{*block} : QList<ExifBlock>{};
}
} // namespace

ExifBlock ExifBlock::fromPayload(const QByteArray &payload, Root root)
{
    const QByteArrayView header("Exif\0\0", 6);
    return {payload.startsWith(header) ? payload.sliced(header.size()) : payload, root};
}

QList<ExifBlock> ExifBlockLocator::locate(QIODevice &device)
{
    const QByteArray head = readAt(device, 0, 16);
    if (head.startsWith("\xFF\xD8"))
        return listOf(jpegExif(device, 0));
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return listOf(PngExifChunks::find(device));
    if (isTiffHeader(head))
        return tiffExif(device);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return listOf(webpExif(device));
    if (head.startsWith("FUJIFILMCCD-RAW"))
        return listOf(rafExif(device));
    if (head.size() >= 8 && be32(head, 4) == ByteReads::fourCC("ftyp"))
        return IsoExifBoxes::find(device);
    return {};
}
