#include "sources/mac_file_info.h"

#include "platform/json_codec.h"
#include "search/capture_calendar.h"
#include "sources/av_format_reader.h"
#include "sources/exif_reader.h"
#include "sources/quicktime_box_reader.h"

#include <cmath>

namespace {
bool isIsoMediaExtension(const QString &extension)
{
    return extension == u"mov" || extension == u"mp4" || extension == u"m4v" || extension == u"3gp";
}

std::optional<VideoMetadata> readVideoMetadata(const QString &path)
{
    if (isIsoMediaExtension(MediaPaths::lowerExtension(path))) {
        auto result = QuickTimeBoxReader::readFile(path);
        switch (result.outcome) {
        case QuickTimeBoxReader::Outcome::Read:
            return std::move(result.metadata);
        case QuickTimeBoxReader::Outcome::Damaged:
            return std::nullopt;
        case QuickTimeBoxReader::Outcome::NotIsoMedia:
            break; // a mis-named file of another kind: let libavformat judge
        }
    }
    return AvFormatReader::readFile(path);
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

MacDriveMemory::Rec recordOf(const MacFileEntry &entry, const std::optional<MacFileInfo> &info)
{
    MacDriveMemory::Rec rec;
    rec.s = entry.size;
    rec.m = entry.mtime;
    if (info) {
        rec.d = JsonCodec::referenceSeconds(info->date);
        rec.la = info->lat;
        rec.lo = info->lon;
        rec.c = info->hasCapture;
        rec.du = info->duration;
    }
    return rec;
}
} // namespace

std::optional<MacFileInfo> MacFileInfo::readImage(const QString &path)
{
    const auto metadata = ExifReader::readFile(path);
    if (!metadata)
        return std::nullopt;

    // The first date present decides; one that does not parse is not replaced.
    const std::optional<QString> *chosen = nullptr;
    for (const auto *candidate : {&metadata->dateTimeOriginal, &metadata->dateTimeDigitized, &metadata->tiffDateTime}) {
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
    info.hasCapture = chosen == &metadata->dateTimeOriginal;
    if (metadata->gpsLatitude && metadata->gpsLongitude) {
        double lat = *metadata->gpsLatitude;
        double lon = *metadata->gpsLongitude;
        if (metadata->gpsLatitudeRef == QStringLiteral("S"))
            lat = -lat;
        if (metadata->gpsLongitudeRef == QStringLiteral("W"))
            lon = -lon;
        info.lat = lat;
        info.lon = lon;
    }
    return info;
}

std::optional<MacFileInfo> MacFileInfo::readVideo(const QString &path)
{
    const auto metadata = readVideoMetadata(path);
    if (!metadata)
        return std::nullopt;

    std::optional<QDateTime> date;
    std::optional<Location> location;
    for (const VideoMetadata::Item &item : metadata->items) {
        if (item.identifier.isEmpty())
            continue;
        if (item.identifier == VideoMetadata::creationDateId && !date && item.stringValue)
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
    }
    info.hasCapture = true;
    const double seconds = metadata->durationSeconds.value_or(0);
    info.duration = std::isfinite(seconds) ? seconds : 0;
    return info;
}

QList<ChunkItem> MacFileInfo::readChunk(const QList<MacFileEntry> &entries, const QString &rootPath,
                                        std::stop_token stop)
{
    QList<ChunkItem> results;
    results.reserve(entries.size());
    for (const MacFileEntry &entry : entries) {
        if (stop.stop_requested())
            break;
        const bool video = videoExtensions().contains(MediaPaths::lowerExtension(entry.path));
        std::optional<MacFileInfo> info = video ? readVideo(entry.path) : readImage(entry.path);
        results.append({MacDriveMemory::recordKey(entry.path, rootPath), recordOf(entry, info), std::move(info), entry});
    }
    return results;
}
