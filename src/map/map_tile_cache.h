#pragma once

#include <QDateTime>
#include <QNetworkDiskCache>

// The disk cache of map tiles. It keeps every tile at least a week, however
// soon the tile server says it expires, as tile servers ask of their clients;
// a later expiry the server gives is kept as it is. Until its expiry a tile
// is answered from the disk without a request.
class MapTileCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    static constexpr qint64 shortestKeepDays = 7;
    static constexpr qint64 largestSizeBytes = 100 * 1024 * 1024;

    explicit MapTileCache(const QString &folder, QObject *parent = nullptr);

    // The later of the server's expiry (none when it gave none) and a week
    // after `now`.
    static QDateTime keptUntil(const QDateTime &serverExpiry, const QDateTime &now);

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void updateMetaData(const QNetworkCacheMetaData &metaData) override;

private:
    static QNetworkCacheMetaData keptAWeek(QNetworkCacheMetaData metaData);
};
