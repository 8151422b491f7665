/*
 * Turns tile keys into web requests and their replies into decoded images. request() passes over
 * keys already held or under way. For each request it starts, finished() clears the key, decodes
 * the body, stores the image in the memory cache and emits tileArrived, so a listener can fetch it
 * with tile().
 */
#include "map/map_tile_source.h"

#include "map/map_log.h"
#include "map/map_tile_cache.h"
#include "platform/app_config.h"
#include "platform/request_log_text.h"

#include <QDir>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

namespace {

// Decoded tiles held in memory, by their size in kilobytes (a 256-pixel
// tile is 256 KB): enough for several screens of a large map.
constexpr int kMemoryKilobytes = 64 * 1024;
// A stalled transfer is aborted after this time and reaches finished() as an error, which frees
// its key for another try.
constexpr int kTransferTimeoutMs = 30'000;

} // namespace

MapTileSource::MapTileSource(QString addressTemplate, QByteArray userAgent, const QString &cacheFolder,
                             QObject *parent)
    : QObject(parent)
    , m_addressTemplate(std::move(addressTemplate))
    , m_userAgent(std::move(userAgent))
    , m_tiles(kMemoryKilobytes)
{
    m_network.setCache(new MapTileCache(cacheFolder, &m_network));
}

MapTileSource *MapTileSource::forProgram(const AppConfig &config, QObject *parent)
{
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return new MapTileSource(config.mapTilesUrl, config.userAgent(), cache.filePath(QStringLiteral("map-tiles")), parent);
}

std::optional<QUrl> MapTileSource::tileAddress(const QString &addressTemplate, TileKey key)
{
    QString address = addressTemplate;
    // With zoom 3, x 4 and y 2, "{z}/{x}/{y}.png" becomes "3/4/2.png".
    address.replace(QLatin1String("{z}"), QString::number(key.zoom))
        .replace(QLatin1String("{x}"), QString::number(key.x))
        .replace(QLatin1String("{y}"), QString::number(key.y));
    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.scheme() == u"https" || url.scheme() == u"http";
    return url.isValid() && web && !url.host().isEmpty() ? std::optional(url) : std::nullopt;
}

// The cache owns the image and a later insert may evict it, so the pointer must not be kept across
// events.
const QImage *MapTileSource::tile(TileKey key) const { return m_tiles.object(key); }

void MapTileSource::request(const QList<TileKey> &keys)
{
    for (const TileKey &key : keys) {
        if (m_underWay.contains(key) || m_tiles.contains(key))
            continue;
        const std::optional<QUrl> url = tileAddress(m_addressTemplate, key);
        if (!url)
            continue;
        QNetworkRequest request(*url);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
        request.setTransferTimeout(kTransferTimeoutMs);
        QNetworkReply *reply = m_network.get(request);
        // Also stops a key that occurs twice in `keys` from being fetched twice.
        m_underWay.insert(key);
        connect(reply, &QNetworkReply::finished, this, [this, reply, key] { finished(reply, key); });
    }
}

void MapTileSource::finished(QNetworkReply *reply, TileKey key)
{
    // The reply is still emitting its signal here, so it can't be deleted at once.
    reply->deleteLater();
    m_underWay.remove(key);
    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    // Covers both a failed transfer and a body that doesn't decode as an image.
    if (image.isNull()) {
        qCInfo(lcMap).noquote() << "map tile not loaded:" << requestLogText("GET", reply->url())
                                << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return;
    }
    // Drawn as it is stored, without a conversion on every paint.
    auto *decoded = new QImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // The cost is in kilobytes to match the cache's limit: 256 × 256 × 4 bytes / 1024 = 256, so
    // 256 such tiles fit.
    m_tiles.insert(key, decoded, int(decoded->sizeInBytes() / 1024));
    emit tileArrived(key);
}
