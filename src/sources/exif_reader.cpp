#include "sources/exif_reader.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <memory>
#include <mutex>

namespace {
// The XMP toolkit under exiv2 needs a lock once several threads parse.
std::mutex xmpMutex;

void lockXmp(void *, bool lock)
{
    if (lock)
        xmpMutex.lock();
    else
        xmpMutex.unlock();
}

void initialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmp, nullptr);
        Exiv2::enableBMFF(true);
    });
}

const Exiv2::Exifdatum *findTag(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? nullptr : &*it;
}

std::optional<QString> text(const Exiv2::ExifData &exif, const char *key)
{
    const Exiv2::Exifdatum *datum = findTag(exif, key);
    if (!datum || datum->typeId() != Exiv2::asciiString)
        return std::nullopt;
    return QString::fromStdString(datum->toString());
}

// Degrees, minutes and seconds as stored (rationals) turned into degrees.
std::optional<double> degrees(const Exiv2::ExifData &exif, const char *key)
{
    const Exiv2::Exifdatum *datum = findTag(exif, key);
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

std::optional<StillMetadata> readFrom(std::unique_ptr<Exiv2::Image> image)
{
    if (!image)
        return std::nullopt;
    image->readMetadata();
    const Exiv2::ExifData &exif = image->exifData();
    StillMetadata out;
    out.dateTimeOriginal = text(exif, "Exif.Photo.DateTimeOriginal");
    out.dateTimeDigitized = text(exif, "Exif.Photo.DateTimeDigitized");
    out.tiffDateTime = text(exif, "Exif.Image.DateTime");
    out.gpsLatitude = degrees(exif, "Exif.GPSInfo.GPSLatitude");
    out.gpsLongitude = degrees(exif, "Exif.GPSInfo.GPSLongitude");
    out.gpsLatitudeRef = text(exif, "Exif.GPSInfo.GPSLatitudeRef");
    out.gpsLongitudeRef = text(exif, "Exif.GPSInfo.GPSLongitudeRef");
    return out;
}
} // namespace

std::optional<StillMetadata> ExifReader::readFile(const QString &path)
{
    initialiseExiv2();
    try {
        return readFrom(std::unique_ptr<Exiv2::Image>(Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString()).release()));
    } catch (...) {
        // exiv2 reports unknown, damaged and unreadable files by throwing.
        return std::nullopt;
    }
}

std::optional<StillMetadata> ExifReader::readBytes(const unsigned char *data, size_t size)
{
    initialiseExiv2();
    try {
        return readFrom(std::unique_ptr<Exiv2::Image>(Exiv2::ImageFactory::open(data, long(size)).release()));
    } catch (...) {
        return std::nullopt;
    }
}
