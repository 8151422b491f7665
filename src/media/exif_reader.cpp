#include "media/exif_reader.h"

#include "media/exif_block_locator.h"
#include "media/tiff_directory.h"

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

std::optional<double> rational(const Exiv2::ExifData &exif, Tag tag)
{
    const Exiv2::Exifdatum *datum = findTag(exif, tag);
    if (!datum || datum->typeId() != Exiv2::unsignedRational || datum->count() < 1)
        return std::nullopt;
    const Exiv2::Rational value = datum->toRational(0);
    if (value.second == 0)
        return std::nullopt;
    return double(value.first) / double(value.second);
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
    if (root == Root::Image) {
        keepFirst(out.tiffDateTime, text(exif, {0x0132, image}));
        keepFirst(out.cameraMake, text(exif, {0x010f, image}));
        keepFirst(out.cameraModel, text(exif, {0x0110, image}));
        if (const auto orientation = whole(exif, {0x0112, image}); orientation && *orientation >= 1 && *orientation <= 8)
            keepFirst(out.orientation, std::optional<int>(int(*orientation)));
    }
    if (root != Root::ExifIfd) {
        keepFirst(out.gpsLatitudeRef, text(exif, {0x0001, gps}));
        keepFirst(out.gpsLatitude, degrees(exif, {0x0002, gps}));
        keepFirst(out.gpsLongitudeRef, text(exif, {0x0003, gps}));
        keepFirst(out.gpsLongitude, degrees(exif, {0x0004, gps}));
        keepFirst(out.gpsAltitudeRef, whole(exif, {0x0005, gps}));
        keepFirst(out.gpsAltitude, rational(exif, {0x0006, gps}));
    }
}

// Tags of the image directory that describe or locate the original's pixel
// data (strips, tiles, sub-images, a RAW's sensor layout); in a re-encoded
// copy they would point at bytes that are not there.
bool locatesImageData(quint16 tag)
{
    switch (tag) {
    case 0x00fe: case 0x00ff: case 0x0100: case 0x0101: case 0x0102: case 0x0103: case 0x0106:
    case 0x0111: case 0x0115: case 0x0116: case 0x0117: case 0x011c: case 0x0142: case 0x0143:
    case 0x0144: case 0x0145: case 0x014a: case 0x0201: case 0x0202: case 0x02bc: case 0x828d:
    case 0x828e:
        return true;
    default:
        return tag >= 0xc612 && tag <= 0xcdff; // the DNG tags
    }
}

// Where a tag of `block` goes in the copy: the image, EXIF and GPS
// directories only. The maker note is left behind because its private
// offsets point into the original file.
std::optional<Exiv2::ExifKey> carriedKey(const Exiv2::Exifdatum &datum, ExifBlock::Root root)
{
    using Root = ExifBlock::Root;
    std::string group = datum.groupName();
    if (group == "Image" && root == Root::ExifIfd)
        group = "Photo";
    else if (group == "Image" && root == Root::GpsIfd)
        group = "GPSInfo";
    const quint16 tag = datum.tag();
    if (group == "Image" && locatesImageData(tag))
        return std::nullopt;
    if (group == "Photo" && (tag == 0x927c || tag == 0xa005)) // maker note, interoperability directory
        return std::nullopt;
    if (group != "Image" && group != "Photo" && group != "GPSInfo")
        return std::nullopt;
    return Exiv2::ExifKey(tag, group);
}

// A JPEG segment holds 65,533 bytes after its length, six of them the
// "Exif\0\0" header.
constexpr size_t largestJpegExifBlock = 65527;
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

QByteArray ExifReader::blockForUprightCopy(QIODevice &device, QSize size)
{
    muteExiv2();
    Exiv2::ExifData carried;
    for (ExifBlock &block : ExifBlockLocator::locate(device)) {
        emptyXmpPacket(block.tiff);
        try {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte *>(block.tiff.constData()),
                                      uint32_t(block.tiff.size()));
            for (const Exiv2::Exifdatum &datum : exif) {
                const std::optional<Exiv2::ExifKey> key = carriedKey(datum, block.root);
                if (key && carried.findKey(*key) == carried.end())
                    carried.add(*key, &datum.value());
            }
        } catch (...) {
            // A damaged block adds nothing; the others still count.
        }
    }
    try {
        carried["Exif.Image.Orientation"] = uint16_t(1);
        carried["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
        carried["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, carried);
        if (blob.empty() || blob.size() > largestJpegExifBlock)
            return {};
        return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
    } catch (...) {
        return {};
    }
}
