#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <QString>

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
    std::optional<double> gpsAltitude;         // metres as stored (unsigned)
    std::optional<qint64> gpsAltitudeRef;      // 1: below sea level
    std::optional<qint64> pixelXDimension;     // EXIF, the image's pixel size
    std::optional<qint64> pixelYDimension;
    std::optional<QString> cameraMake;         // TIFF (IFD0), text
    std::optional<QString> cameraModel;
    std::optional<int> orientation;            // TIFF (IFD0), 1 to 8
};

// The one door to exiv2. ExifBlockLocator finds the EXIF blocks of the file
// and only those bytes go to exiv2's EXIF decoder; no pixels are decoded and
// no XMP is parsed. That decoder is reentrant, so readers on many threads
// run at once without a lock. All fields are absent when the file has no
// EXIF that can be read.
class ExifReader {
public:
    static StillMetadata read(QIODevice &device);

    // The file's capture metadata as one EXIF block (a TIFF structure) for a
    // re-encoded, upright copy of `size` pixels: orientation 1, that pixel
    // size, and no thumbnail, maker note or tag that locates image data in
    // the original. A file without metadata gives a block of those three
    // tags alone; empty when the block would not fit one JPEG segment.
    static QByteArray blockForUprightCopy(QIODevice &device, QSize size);
};
