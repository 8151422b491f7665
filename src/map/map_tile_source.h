#pragma once

#include "geo/map_projection.h"

#include <QCache>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkReply;
struct AppConfig;

// Raster tiles from an XYZ tile server, fetched on demand and kept on the
// disk (MapTileCache) and, decoded, in memory. Requests name the program in
// their User-Agent. A tile that fails to arrive is simply missing: the map
// shows its plain background there, and the tile is asked for again the next
// time it is wanted.
//
// Tiles are fetched through a network manager of their own rather than the
// program's HttpClient, because only this manager carries the disk cache.
class MapTileSource : public QObject {
    Q_OBJECT
public:
    // `addressTemplate` names a tile by "{z}", "{x}" and "{y}".
    MapTileSource(QString addressTemplate, QByteArray userAgent, const QString &cacheFolder,
                  QObject *parent = nullptr);

    // The program's tiles: the build's tile address (AppConfig::mapTilesUrl),
    // its User-Agent and the cache in the user's cache folder ("map-tiles").
    static MapTileSource *forProgram(const AppConfig &config, QObject *parent = nullptr);
    // The template with the tile's numbers filled in; none unless it gives
    // an http or https address.
    static std::optional<QUrl> tileAddress(const QString &addressTemplate, TileKey key);

    // The decoded tile, when it has arrived and is still held in memory.
    const QImage *tile(TileKey key) const;
    // Starts a request for each of the tiles that is neither held nor
    // already asked for.
    void request(const QList<TileKey> &keys);
    int requestsUnderWay() const { return int(m_underWay.size()); }

signals:
    void tileArrived(TileKey key);

private:
    void finished(QNetworkReply *reply, TileKey key);

    QString m_addressTemplate;
    QByteArray m_userAgent;
    QSet<TileKey> m_underWay;
    QCache<TileKey, QImage> m_tiles;
    // Last, so it and the replies it owns go first, while what a reply's end
    // would touch is still there.
    QNetworkAccessManager m_network;
};
