#pragma once

#include <QString>

#include <cstddef>
#include <optional>

// The capture tags of a still image as its metadata stores them, before any
// capture rule is applied. Every field is absent when the tag is missing or
// holds another type than the one named.
struct StillMetadata {
    std::optional<QString> dateTimeOriginal;   // EXIF, text
    std::optional<QString> dateTimeDigitized;  // EXIF, text
    std::optional<QString> tiffDateTime;       // TIFF (IFD0), text
    std::optional<double> gpsLatitude;         // degrees as stored (unsigned)
    std::optional<double> gpsLongitude;
    std::optional<QString> gpsLatitudeRef;     // text
    std::optional<QString> gpsLongitudeRef;
};

// The one door to exiv2. Reads EXIF, TIFF and GPS tags of JPEG, TIFF-based
// RAW, PNG, WebP and, through exiv2's BMFF support, HEIC, AVIF and CR3 files,
// without decoding pixels. None when the file is not an image exiv2 knows or
// its metadata cannot be read.
class ExifReader {
public:
    static std::optional<StillMetadata> readFile(const QString &path);
    static std::optional<StillMetadata> readBytes(const unsigned char *data, size_t size);
};
