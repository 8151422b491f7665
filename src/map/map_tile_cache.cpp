/*
 * Stretches the expiry date of tiles on their way into Qt's disk cache. Both overrides, for new
 * entries and for updated ones, pass through the same helper, so neither can store a shorter life.
 */
#include "map/map_tile_cache.h"

MapTileCache::MapTileCache(const QString &folder, QObject *parent)
    : QNetworkDiskCache(parent)
{
    setCacheDirectory(folder);
    setMaximumCacheSize(largestSizeBytes);
}

QDateTime MapTileCache::keptUntil(const QDateTime &serverExpiry, const QDateTime &now)
{
    const QDateTime aWeekOn = now.addDays(shortestKeepDays);
    // An expiry 2 days ahead becomes 7 days; one 30 days ahead stays.
    return serverExpiry.isValid() && serverExpiry > aWeekOn ? serverExpiry : aWeekOn;
}

QNetworkCacheMetaData MapTileCache::keptAWeek(QNetworkCacheMetaData metaData)
{
    metaData.setExpirationDate(keptUntil(metaData.expirationDate(), QDateTime::currentDateTimeUtc()));
    return metaData;
}

QIODevice *MapTileCache::prepare(const QNetworkCacheMetaData &metaData)
{
    return QNetworkDiskCache::prepare(keptAWeek(metaData));
}

void MapTileCache::updateMetaData(const QNetworkCacheMetaData &metaData)
{
    QNetworkDiskCache::updateMetaData(keptAWeek(metaData));
}
