#include "media/iso_exif_boxes.h"

#include "media/byte_reads.h"
#include "media/iso_boxes.h"

#include <optional>

namespace {
using ByteReads::be32;
using ByteReads::fourCC;

// Canon's box inside a CR3's movie box that holds its TIFF directories.
constexpr char canonMetadataUuid[] = "\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48";
constexpr qsizetype uuidSize = 16;

// Reads big-endian numbers one after another, remembering when it ran out.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    // A number of up to 8 bytes; a size of 0 reads 0.
    quint64 take(int size)
    {
        if (size > 8 || m_at + size > m_bytes.size()) {
            m_short = true;
            m_at = m_bytes.size();
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | quint8(m_bytes[m_at + i]);
        m_at += size;
        return value;
    }
    bool ranShort() const { return m_short; }
    qsizetype at() const { return m_at; }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_short = false;
};

struct Extent {
    quint64 offset = 0;
    quint64 length = 0; // 0: to the end of the data it lies in
};

struct ItemLocation {
    int constructionMethod = 0; // 0: offsets in the file, 1: in the idat box
    quint64 dataReference = 0;  // 0: this file
    QList<Extent> extents;
};

// "iinf": the identifiers of the items of type "Exif".
QList<quint32> exifItems(QByteArrayView body)
{
    QList<quint32> items;
    Cursor header(body);
    const int version = int(header.take(1));
    header.take(3); // flags
    header.take(version == 0 ? 2 : 4);
    if (header.ranShort())
        return items;
    IsoBoxes::Walker walker(body.sliced(header.at()));
    while (auto entry = walker.next()) {
        if (entry->type != fourCC("infe"))
            continue;
        Cursor cursor(entry->body);
        const int entryVersion = int(cursor.take(1));
        cursor.take(3);
        if (entryVersion < 2)
            continue; // the old form names no item type
        const quint32 id = quint32(cursor.take(entryVersion == 2 ? 2 : 4));
        cursor.take(2); // protection index
        const quint32 type = quint32(cursor.take(4));
        if (!cursor.ranShort() && type == fourCC("Exif"))
            items.append(id);
    }
    return items;
}

// "iloc": where the item's bytes are, in any of its three versions and with
// any field sizes, base offsets and number of extents.
std::optional<ItemLocation> itemLocation(QByteArrayView body, quint32 wanted)
{
    Cursor cursor(body);
    const int version = int(cursor.take(1));
    cursor.take(3);
    const quint8 sizes = quint8(cursor.take(1));
    const quint8 moreSizes = quint8(cursor.take(1));
    const int offsetSize = sizes >> 4;
    const int lengthSize = sizes & 15;
    const int baseOffsetSize = moreSizes >> 4;
    const int indexSize = version >= 1 ? moreSizes & 15 : 0;
    const quint64 count = cursor.take(version < 2 ? 2 : 4);
    for (quint64 i = 0; i < count && !cursor.ranShort(); ++i) {
        ItemLocation location;
        const quint64 id = cursor.take(version < 2 ? 2 : 4);
        if (version >= 1)
            location.constructionMethod = int(cursor.take(2) & 15);
        location.dataReference = cursor.take(2);
        const quint64 base = cursor.take(baseOffsetSize);
        const quint64 extents = cursor.take(2);
        for (quint64 e = 0; e < extents && !cursor.ranShort(); ++e) {
            cursor.take(indexSize);
            const quint64 offset = cursor.take(offsetSize);
            location.extents.append({base + offset, cursor.take(lengthSize)});
        }
        if (cursor.ranShort())
            return std::nullopt;
        if (id == wanted)
            return location;
    }
    return std::nullopt;
}

// The item's bytes, its extents joined in order.
QByteArray itemBytes(QIODevice &device, const ItemLocation &location, QByteArrayView itemData)
{
    if (location.dataReference != 0 || location.constructionMethod > 1)
        return {}; // in another file, or made from other items
    QByteArray bytes;
    for (const Extent &extent : location.extents) {
        const qint64 left = ExifBlock::largestSize - bytes.size();
        if (location.constructionMethod == 0) {
            const qint64 length = extent.length ? qint64(std::min<quint64>(extent.length, quint64(left))) : left;
            const QByteArray piece = ByteReads::readAt(device, qint64(std::min<quint64>(extent.offset, quint64(device.size()))), length);
            if (extent.length && piece.size() != qint64(extent.length))
                return {};
            bytes += piece;
        } else {
            if (extent.offset > quint64(itemData.size()) || extent.length > quint64(itemData.size()) - extent.offset)
                return {};
            const qsizetype length = extent.length ? qsizetype(extent.length) : itemData.size() - qsizetype(extent.offset);
            bytes += itemData.sliced(qsizetype(extent.offset), std::min<qsizetype>(length, left));
        }
    }
    return bytes;
}

// An Exif item: a 32-bit offset, then the payload from that far on.
std::optional<ExifBlock> exifItemBlock(const QByteArray &item)
{
    if (item.size() < 4)
        return std::nullopt;
    const quint64 start = 4 + quint64(be32(item, 0));
    if (start >= quint64(item.size()))
        return std::nullopt;
    return ExifBlock::fromPayload(item.sliced(qsizetype(start)));
}

QList<ExifBlock> heifExif(QIODevice &device, const IsoBoxes::Header &meta)
{
    const QByteArray body = IsoBoxes::readBody(device, meta, ExifBlock::largestSize);
    if (body.size() < 4)
        return {};
    const QByteArrayView children = QByteArrayView(body).sliced(4); // version and flags
    const auto info = IsoBoxes::firstChild(children, fourCC("iinf"));
    const auto locations = IsoBoxes::firstChild(children, fourCC("iloc"));
    if (!info || !locations)
        return {};
    const auto itemData = IsoBoxes::firstChild(children, fourCC("idat"));
    for (quint32 id : exifItems(info->body)) {
        const auto location = itemLocation(locations->body, id);
        if (!location)
            continue;
        if (auto block = exifItemBlock(itemBytes(device, *location, itemData ? itemData->body : QByteArrayView())))
            return {*block};
    }
    return {};
}

// CR3: CMT1 holds the image directory, CMT2 the EXIF one, CMT4 the GPS one,
// each as a TIFF structure of its own.
QList<ExifBlock> canonExif(QIODevice &device, const IsoBoxes::Header &movie)
{
    IsoBoxes::DeviceWalker walker(device, movie.bodyAt, movie.bodyAt + movie.bodySize);
    while (auto box = walker.next()) {
        if (box->type != fourCC("uuid"))
            continue;
        const QByteArray body = IsoBoxes::readBody(device, *box, ExifBlock::largestSize);
        if (!body.startsWith(QByteArrayView(canonMetadataUuid, uuidSize)))
            continue;
        QList<ExifBlock> blocks;
        IsoBoxes::Walker cmt(QByteArrayView(body).sliced(uuidSize));
        while (auto child = cmt.next()) {
            if (child->type == fourCC("CMT1"))
                blocks.append({child->body.toByteArray(), ExifBlock::Root::Image});
            else if (child->type == fourCC("CMT2"))
                blocks.append({child->body.toByteArray(), ExifBlock::Root::ExifIfd});
            else if (child->type == fourCC("CMT4"))
                blocks.append({child->body.toByteArray(), ExifBlock::Root::GpsIfd});
        }
        return blocks;
    }
    return {};
}
} // namespace

namespace IsoExifBoxes {

QList<ExifBlock> find(QIODevice &device)
{
    IsoBoxes::DeviceWalker walker(device, 0, device.size());
    while (auto box = walker.next()) {
        if (box->type == fourCC("meta"))
            return heifExif(device, *box);
        if (box->type == fourCC("moov"))
            return canonExif(device, *box);
    }
    return {};
}

} // namespace IsoExifBoxes
