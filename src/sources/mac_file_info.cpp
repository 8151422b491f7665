#include "sources/mac_file_info.h"

#include "media/media_paths.h"
#include "model/capture_calendar.h"
#include "media/av_format_reader.h"
#include "media/byte_reads.h"
#include "media/exif_reader.h"
#include "media/piece_cached_file.h"
#include "media/quicktime_box_reader.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// MPEG transport streams (.mts, .m2ts) and program streams (.mpg) carry no
// creation date libavformat can give, so reading their packets only costs.
bool isMpegStream(QIODevice &file)
{
    const QByteArray head = ByteReads::readAt(file, 0, 200);
    const auto syncAt = [&](qsizetype first, qsizetype packet) {
        return head.size() > first + packet && head[first] == 0x47 && head[first + packet] == 0x47;
    };
    return syncAt(0, 188) || syncAt(4, 192) // transport stream, and with the Blu-ray time stamps
        || head.startsWith(QByteArrayView("\0\0\x01\xBA", 4)) || head.startsWith(QByteArrayView("\0\0\x01\xB3", 4));
}

std::optional<VideoMetadata> readVideoMetadata(QIODevice &file)
{
    auto result = QuickTimeBoxReader::read(file);
    switch (result.outcome) {
    case QuickTimeBoxReader::Outcome::Read:
        return std::move(result.metadata);
    case QuickTimeBoxReader::Outcome::Damaged:
        return std::nullopt;
    case QuickTimeBoxReader::Outcome::NotIsoMedia:
        break; // AVI and the like
    }
    if (isMpegStream(file))
        return std::nullopt;
    return AvFormatReader::read(file);
}

// A container that leaves its creation time at zero has no creation date;
// read literally, zero would date the video 1904 (or 1970).
bool isZeroEpoch(const QDateTime &utc)
{
    static const QDateTime quickTimeZero(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime unixZero(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    return utc == quickTimeZero || utc == unixZero;
}

// The container clock's UTC fields read as the camera's wall clock.
std::optional<QDateTime> wallClockOf(const QDateTime &containerDate)
{
    const QDateTime utc = containerDate.toUTC();
    if (!utc.isValid() || isZeroEpoch(utc))
        return std::nullopt;
    const QDate day = utc.date();
    const QTime time = utc.time();
    return CaptureCalendar::instant(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}
} // namespace

namespace {
// A stated pixel count, from metadata that may be damaged: 0 unless it is a
// size some image could have.
int pixelCount(std::optional<qint64> stated)
{
    constexpr qint64 largest = 1 << 20;
    return stated && *stated > 0 && *stated <= largest ? int(*stated) : 0;
}
} // namespace

std::optional<MacFileInfo> MacFileInfo::readImage(QIODevice &file)
{
    const StillMetadata metadata = ExifReader::read(file);

    // The first date present decides; one that does not parse is not replaced.
    const std::optional<QString> *chosen = nullptr;
    for (const auto *candidate : {&metadata.dateTimeOriginal, &metadata.dateTimeDigitized, &metadata.tiffDateTime}) {
        if (candidate->has_value()) {
            chosen = candidate;
            break;
        }
    }
    if (!chosen)
        return std::nullopt;
    const auto date = parseDateText(**chosen);
    if (!date)
        return std::nullopt;

    MacFileInfo info;
    info.date = *date;
    info.hasCapture = chosen == &metadata.dateTimeOriginal;
    if (metadata.gpsLatitude && metadata.gpsLongitude) {
        double lat = *metadata.gpsLatitude;
        double lon = *metadata.gpsLongitude;
        if (metadata.gpsLatitudeRef == QStringLiteral("S"))
            lat = -lat;
        if (metadata.gpsLongitudeRef == QStringLiteral("W"))
            lon = -lon;
        info.lat = lat;
        info.lon = lon;
        if (metadata.gpsAltitude)
            info.altitude = metadata.gpsAltitudeRef == 1 ? -*metadata.gpsAltitude : *metadata.gpsAltitude;
    }
    info.pixelWidth = pixelCount(metadata.pixelXDimension);
    info.pixelHeight = pixelCount(metadata.pixelYDimension);
    return info;
}

std::optional<MacFileInfo> MacFileInfo::readVideo(QIODevice &file)
{
    const auto metadata = readVideoMetadata(file);
    if (!metadata)
        return std::nullopt;

    std::optional<QDateTime> date;
    std::optional<Location> location;
    for (const VideoMetadata::Item &item : metadata->items) {
        if (item.identifier.isEmpty())
            continue;
        if ((item.identifier == VideoMetadata::creationDateId || item.identifier == VideoMetadata::commonCreationDateId)
            && !date && item.stringValue)
            date = parseDateText(*item.stringValue);
        if ((item.identifier == VideoMetadata::locationISO6709Id || item.identifier == VideoMetadata::commonLocationId)
            && !location && item.stringValue)
            location = parseISO6709(*item.stringValue);
    }
    if (!date && metadata->containerCreationDate)
        date = wallClockOf(*metadata->containerCreationDate);
    if (!date)
        return std::nullopt;

    MacFileInfo info;
    info.date = *date;
    if (location) {
        info.lat = location->lat;
        info.lon = location->lon;
        info.altitude = location->altitude;
    }
    info.hasCapture = true;
    const double seconds = metadata->durationSeconds.value_or(0);
    info.duration = std::isfinite(seconds) ? seconds : 0;
    return info;
}

FileReading MacFileInfo::readFile(QFileDevice &file, bool video)
{
    PieceCachedFile pieces(file);
    std::optional<MacFileInfo> info = video ? readVideo(pieces) : readImage(pieces);
    if (pieces.failed())
        return {false, std::nullopt};
    return {true, std::move(info)};
}

QList<ChunkItem> MacFileInfo::readChunk(const QList<MacFileEntry> &entries, std::stop_token stop)
{
    // Files are opened a few ahead of the one being read, each with its head
    // asked for, so a cold disk has that many reads under way at once rather
    // than one per lane.
    constexpr qsizetype filesAhead = 8;
    std::vector<std::unique_ptr<QFile>> opened(static_cast<size_t>(entries.size())); // none: not opened
    qsizetype openedUpTo = 0;
    QList<ChunkItem> results;
    results.reserve(entries.size());
    for (qsizetype at = 0; at < entries.size(); ++at) {
        if (stop.stop_requested())
            break;
        for (; openedUpTo < std::min(entries.size(), at + 1 + filesAhead); ++openedUpTo) {
            auto file = std::make_unique<QFile>();
            if (PieceCachedFile::openRegular(entries[openedUpTo].path, *file)) {
                PieceCachedFile::askForHead(*file);
                opened[size_t(openedUpTo)] = std::move(file);
            }
        }
        const MacFileEntry &entry = entries[at];
        const bool video = MediaPaths::isVideo(entry.path);
        const std::unique_ptr<QFile> file = std::move(opened[size_t(at)]);
        FileReading reading = file ? readFile(*file, video) : FileReading{false, std::nullopt};
        results.append({entry, std::move(reading)});
    }
    return results;
}
