/*
 * Builds searchable items from library assets and scanned files, so that matching can treat both
 * alike. Both builders derive the capture moment from the date and accept a place only through
 * isCoordinate(); a file's key comes from pathKey().
 */
#include "search/mac_item.h"

#include "media/media_paths.h"

#include <QByteArrayView>

#include <cmath>

namespace {
// Missing, NaN and infinite values fail; the limit itself passes, so 90 is a latitude and 90.5 is
// not.
bool isCoordinate(std::optional<double> value, double limit)
{
    return value && std::isfinite(*value) && std::abs(*value) <= limit;
}

// A path that is not UTF-8 keeps its bytes readable and distinct as
// percent-escapes, so two such files never share a key.
QString pathKey(const QByteArray &path)
{
    if (QByteArrayView(path).isValidUtf8())
        return QString::fromUtf8(path);
    // Slashes stay plain, while a lone byte E9 in a name becomes %E9.
    return QString::fromLatin1(path.toPercentEncoding("/"));
}
} // namespace

MacItem MacItem::fromAsset(const LibraryAsset &asset, const QDateTime &date)
{
    MacItem item;
    item.key = asset.localIdentifier;
    item.asset = asset;
    item.date = date;
    item.moment = CaptureMoment::of(date);
    // Both must pass: a good latitude with a longitude of 200 leaves both unset.
    if (asset.location && isCoordinate(asset.location->latitude, 90) && isCoordinate(asset.location->longitude, 180)) {
        item.lat = asset.location->latitude;
        item.lon = asset.location->longitude;
    }
    item.isVideo = asset.isVideo();
    item.duration = asset.duration;
    return item;
}

MacItem MacItem::fromFile(const MacFileEntry &entry, const MacFileInfo &info)
{
    MacItem item;
    item.key = pathKey(entry.path);
    item.file = entry.path;
    item.date = info.date;
    item.moment = CaptureMoment::of(info.date);
    if (isCoordinate(info.lat, 90) && isCoordinate(info.lon, 180)) {
        item.lat = info.lat;
        item.lon = info.lon;
    }
    item.isVideo = MediaPaths::isVideo(entry.path);
    item.duration = info.duration;
    item.hasCapture = info.hasCapture;
    return item;
}
