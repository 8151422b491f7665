#pragma once

#include "model/capture_calendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <utility>

// Small media files made in code, for the reader tests and the benchmark
// corpus: stills with chosen EXIF tags, and movies box by box or chunk by chunk.
namespace MediaFixtures {

// The sample venue (Madison Square Garden), where located fixtures are taken.
inline constexpr double venueLat = 40.7505;
inline constexpr double venueLon = -73.9934;

// A capture's wall-clock time as an instant of the program's calendar.
inline QDateTime wallClock(int year, int month, int day, int hour, int minute, int second)
{
    return *CaptureCalendar::instant(year, month, day, hour, minute, second);
}

// exiv2 keys and values as exiv2 reads them from text, such as
// {"Exif.Photo.DateTimeOriginal", "2023:06:15 14:30:00"} or
// {"Exif.GPSInfo.GPSLatitude", "40/1 42/1 4608/100"}.
using ExifTags = QList<std::pair<std::string, std::string>>;

// The four GPS tags of a place in degrees (north and east positive), as
// degrees, minutes and thousandths of a second.
ExifTags gpsTags(double latitude, double longitude);

QByteArray tinyJpeg();
QByteArray tinyPng();
// An uncompressed 8×8 grey TIFF, the container of TIFF-based RAW files.
QByteArray tinyTiff();

// The image with its EXIF replaced by `tags` and, when given, an XMP packet
// (in its own APP1 segment of a JPEG, in the image directory of a TIFF).
QByteArray withExif(const QByteArray &image, const ExifTags &tags, const QByteArray &xmpPacket = {});
// An XMP packet of about `size` bytes, padded as editors pad it.
QByteArray xmpPacket(int size);
// The TIFF structure of an EXIF block holding `tags`.
QByteArray exifTiff(const ExifTags &tags);

// A little-endian TIFF structure whose first directory holds `entries`, with
// `magic` where TIFF has 42 (Olympus and Panasonic RAWs put their own).
struct TiffEntry {
    quint16 tag;
    quint16 type;     // 2 text, 3 short, 5 rational, 7 undefined
    quint32 count;
    QByteArray value; // little-endian, as stored
};
QByteArray tiff(const QList<TiffEntry> &entries, quint16 magic = 42);
TiffEntry textEntry(quint16 tag, const QByteArray &text);
// Degrees, minutes and seconds as three rationals.
TiffEntry degreesEntry(quint16 tag, quint32 degrees, quint32 minutes, quint32 seconds);

// A HEIF still (or AVIF, by its brand) whose Exif item holds `exif`, laid out
// in one of the forms its item location table may take.
struct Heif {
    enum class Layout {
        OneExtent,   // offsets of 4 bytes, no base offset: what most cameras write
        BaseOffset,  // base offsets of 4 bytes, the item at base 0 plus its extent offset: exiftool's form
        ItemData,    // the item inside the meta box's "idat"
        TwoExtents,  // the item in two pieces, the second one first in the file
    };
    QByteArray exif;  // TIFF structure
    const char *brand = "heic";
    Layout layout = Layout::OneExtent;
};
QByteArray heif(const Heif &still);

// A Canon CR3 (ISO boxes) whose CMT1, CMT2 and CMT4 boxes hold TIFF structures.
QByteArray cr3(const QByteArray &imageDirectory, const QByteArray &exifDirectory, const QByteArray &gpsDirectory);
// A PNG with the EXIF block in an "eXIf" chunk before the image data.
QByteArray pngWithExifChunk(const QByteArray &exif);
// A WebP container with an "EXIF" chunk (behind the "Exif" header some writers add).
QByteArray webpWithExif(const QByteArray &exif);
// A Fujifilm RAF whose header points at `jpeg`.
QByteArray raf(const QByteArray &jpeg);

// An AVI with one video frame and, when given, the creation time chunk IDIT
// and the INFO list's creation date ICRD.
struct Avi {
    std::optional<QByteArray> idit{};
    std::optional<QByteArray> icrd{};
};
QByteArray avi(const Avi &clip);
// MPEG-2 transport stream packets (188 bytes, sync byte 0x47), `count` of them.
QByteArray transportStream(int count);

QByteArray be32(quint32 value);
// One ISO base media box.
QByteArray box(const char (&type)[5], const QByteArray &payload);
// A full box: its version and no flags before the payload.
QByteArray fullBox(const char (&type)[5], quint8 version, const QByteArray &payload);

// The movie box ("moov") of one 16×16 video track whose sample table holds
// `sampleTables` after its sample description.
QByteArray videoTrackMovieBox(const QByteArray &sampleTables);
// The sample tables of `count` samples of one byte each, all in one chunk at
// file offset `chunkAt`.
QByteArray oneChunkSamples(quint32 count, quint32 chunkAt);
// A movie file of about 700 bytes whose one track claims `samples` one-byte
// samples, its 64 bytes of media data after the movie box. Far past its size,
// what a file made to exhaust a demuxer's memory claims: FFmpeg's QuickTime
// demuxer fills an index entry for each while it opens the file.
QByteArray claimingMovie(quint32 samples);

struct Movie {
    // Items of the "mdta" metadata box, in order: key and UTF-8 text.
    QList<std::pair<QString, QString>> items{};
    std::optional<QString> userDataLocation{}; // "©xyz" text
    std::optional<QString> userDataDate{};     // "©day" text
    QByteArray userDataBoxes{};                // further user-data boxes, after those two
    quint32 creationTime = 0;                // seconds since 1904-01-01 UTC
    quint32 timescale = 600;
    quint32 duration = 600 * 12;
    bool movieFirst = true;                  // "moov" before or after "mdat"
    qsizetype mediaBytes = 64;
    qsizetype trackBytes = 0;                // size of a track box before the metadata
};
QByteArray movie(const Movie &movieFacts);

// Seconds since 1904-01-01 UTC of a UTC wall-clock reading.
quint32 quickTimeSeconds(int year, int month, int day, int hour, int minute, int second);

bool writeFile(const QString &path, const QByteArray &bytes);
// The same for a path given as the file system spells it, which need not be
// UTF-8 ("/tmp/x/\xff.jpg"); its folder must exist.
bool writeFileAt(const QByteArray &path, const QByteArray &bytes);

} // namespace MediaFixtures
