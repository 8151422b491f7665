#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <utility>

// Small media files made in code, for the reader tests and the benchmark
// corpus: stills with chosen EXIF tags, and QuickTime movies box by box.
namespace MediaFixtures {

// exiv2 keys and values as exiv2 reads them from text, such as
// {"Exif.Photo.DateTimeOriginal", "2023:06:15 14:30:00"} or
// {"Exif.GPSInfo.GPSLatitude", "40/1 42/1 4608/100"}.
using ExifTags = QList<std::pair<std::string, std::string>>;

QByteArray tinyJpeg();
QByteArray tinyPng();
// An uncompressed 8×8 grey TIFF, the container of TIFF-based RAW files.
QByteArray tinyTiff();

// The image with its EXIF replaced by `tags`.
QByteArray withExif(const QByteArray &image, const ExifTags &tags);

// One ISO base media box.
QByteArray box(const char (&type)[5], const QByteArray &payload);

struct Movie {
    // Items of the "mdta" metadata box, in order: key and UTF-8 text.
    QList<std::pair<QString, QString>> items{};
    std::optional<QString> userDataLocation{}; // "©xyz" text
    quint32 creationTime = 0;                // seconds since 1904-01-01 UTC
    quint32 timescale = 600;
    quint32 duration = 600 * 12;
    bool movieFirst = true;                  // "moov" before or after "mdat"
    qsizetype mediaBytes = 64;
};
QByteArray movie(const Movie &movieFacts);

// Seconds since 1904-01-01 UTC of a UTC wall-clock reading.
quint32 quickTimeSeconds(int year, int month, int day, int hour, int minute, int second);

bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace MediaFixtures
