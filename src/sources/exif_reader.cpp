#include "sources/exif_reader.h"

#include "sources/exif_block_locator.h"
#include "sources/tiff_directory.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <mutex>

namespace {
constexpr quint16 xmpPacketTag = 0x02bc;

void muteExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// exiv2 hands an XMP packet kept in the image directory to its XMP toolkit,
// whose start-up is not thread-safe and whose parsing would need a process-
// wide lock. Nothing here reads XMP, so the packet's entry is emptied in our
// copy of the block and the toolkit is never started.
void emptyXmpPacket(QByteArray &tiff)
{
    const auto first = TiffDirectory::firstOffset(tiff);
    if (!first)
        return;
    const auto directory = TiffDirectory::read(tiff, *first);
    if (!directory)
        return;
    if (const auto *entry = directory->find(xmpPacketTag))
        std::fill_n(tiff.data() + entry->at + 4, 4, '\0'); // its count: no bytes
}

struct Tag {
    quint16 number;
    const char *group; // exiv2's name of the directory it is read from
};

const Exiv2::Exifdatum *findTag(const Exiv2::ExifData &exif, Tag tag)
{
    const auto it = exif.findKey(Exiv2::ExifKey(tag.number, tag.group));
    return it == exif.end() ? nullptr : &*it;
}

std::optional<QString> text(const Exiv2::ExifData &exif, Tag tag)
{
    const Exiv2::Exifdatum *datum = findTag(exif, tag);
    if (!datum || datum->typeId() != Exiv2::asciiString)
        return std::nullopt;
    return QString::fromStdString(datum->toString());
}

// Degrees, minutes and seconds as stored (rationals) turned into degrees.
std::optional<double> degrees(const Exiv2::ExifData &exif, Tag tag)
{
    const Exiv2::Exifdatum *datum = findTag(exif, tag);
    if (!datum)
        return std::nullopt;
    const Exiv2::TypeId type = datum->typeId();
    if (type != Exiv2::unsignedRational && type != Exiv2::signedRational)
        return std::nullopt;
    const long count = datum->count();
    if (count < 1)
        return std::nullopt;
    double value = 0;
    double scale = 1;
    for (long i = 0; i < std::min(count, 3L); ++i) {
        const Exiv2::Rational part = datum->toRational(i);
        if (part.second == 0)
            return std::nullopt;
        value += double(part.first) / double(part.second) / scale;
        scale *= 60;
    }
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The first value of a whole-number tag (byte, short or long).
std::optional<qint64> whole(const Exiv2::ExifData &exif, Tag tag)
{
    const Exiv2::Exifdatum *datum = findTag(exif, tag);
    if (!datum || datum->count() < 1)
        return std::nullopt;
    const Exiv2::TypeId type = datum->typeId();
    if (type != Exiv2::unsignedByte && type != Exiv2::unsignedShort && type != Exiv2::unsignedLong)
        return std::nullopt;
    return qint64(datum->toLong(0));
}

template <typename T>
void keepFirst(std::optional<T> &field, std::optional<T> found)
{
    if (!field)
        field = std::move(found);
}

// The tags, each from the directory where this block keeps it: a CR3's CMT
// boxes hold the EXIF and GPS directories as the first directory of their
// own TIFF structures.
void readTags(const Exiv2::ExifData &exif, ExifBlock::Root root, StillMetadata &out)
{
    using Root = ExifBlock::Root;
    const char *image = "Image";
    const char *photo = root == Root::ExifIfd ? image : "Photo";
    const char *gps = root == Root::GpsIfd ? image : "GPSInfo";
    if (root != Root::GpsIfd) {
        keepFirst(out.dateTimeOriginal, text(exif, {0x9003, photo}));
        keepFirst(out.dateTimeDigitized, text(exif, {0x9004, photo}));
        keepFirst(out.pixelXDimension, whole(exif, {0xa002, photo}));
        keepFirst(out.pixelYDimension, whole(exif, {0xa003, photo}));
    }
    if (root == Root::Image)
        keepFirst(out.tiffDateTime, text(exif, {0x0132, image}));
    if (root != Root::ExifIfd) {
        keepFirst(out.gpsLatitudeRef, text(exif, {0x0001, gps}));
        keepFirst(out.gpsLatitude, degrees(exif, {0x0002, gps}));
        keepFirst(out.gpsLongitudeRef, text(exif, {0x0003, gps}));
        keepFirst(out.gpsLongitude, degrees(exif, {0x0004, gps}));
        keepFirst(out.gpsAltitudeRef, whole(exif, {0x0005, gps}));
        // One rational: read as degrees, it is its own value.
        keepFirst(out.gpsAltitude, degrees(exif, {0x0006, gps}));
    }
}
} // namespace

StillMetadata ExifReader::read(QIODevice &device)
{
    muteExiv2();
    StillMetadata out;
    for (ExifBlock &block : ExifBlockLocator::locate(device)) {
        emptyXmpPacket(block.tiff);
        try {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(block.tiff.constData()),
                                      uint32_t(block.tiff.size()));
            readTags(exif, block.root, out);
        } catch (...) {
            // exiv2 reports damaged blocks by throwing; the next block may do.
        }
    }
    return out;
}
