// Gallery pages of the map: a pin circle, a park's outline and a drawn route
// with its start and finish areas over tiles from the stand-in cloud, and the
// same map when the tile server can't be reached (the plain background).
#include "gallery_registry.h"

#include "map/map_tile_source.h"
#include "map/map_view.h"
#include "support/dev_cloud.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QSize mapSize(520, 220);

MapOverlays sampleOverlays()
{
    MapOverlays overlays;
    overlays.areas = {{{40.6712, -73.9707}, {40.6690, -73.9620}, {40.6590, -73.9610}, {40.6520, -73.9690},
                       {40.6560, -73.9790}, {40.6660, -73.9760}}};
    overlays.route = {{40.6480, -73.9560}, {40.6530, -73.9530}, {40.6580, -73.9545}, {40.6640, -73.9500},
                      {40.6700, -73.9520}};
    overlays.pieces = {{overlays.route.first(), 150}, {overlays.route.last(), 300}};
    overlays.pin = MapCircle{{40.6600, -73.9870}, 600};
    return overlays;
}

// The tiles of a page are fetched before it is drawn: the stand-in stays up
// for the whole run and the tiles are cached in a folder of the run's own.
MapView *sampleMap(const QString &tilesAddress)
{
    static QTemporaryDir cache;
    auto *map = new MapView(new MapTileSource(tilesAddress, "Loomvale/1.0", cache.path()));
    map->setCornerRadius(12);
    map->setOverlays(sampleOverlays());
    map->setRegion({{40.6600, -73.9690}, 0.03, 0.05});
    map->resize(mapSize);
    map->setAttribute(Qt::WA_DontShowOnScreen);
    map->show();
    QCoreApplication::sendPostedEvents();
    const auto *tiles = map->findChild<MapTileSource *>();
    if (!QTest::qWaitFor([tiles] { return tiles->requestsUnderWay() == 0; }, 20000))
        qWarning("map tiles still loading after 20 s; the page shows the plain background where they are missing");
    return map;
}

const GalleryPage tiledPage("map/map_view-overlays", mapSize, [] {
    static const auto cloud = std::make_unique<DevCloud>();
    return sampleMap(cloud->mapTilesUrl());
});

const GalleryPage plainPage("map/map_view-no_tiles", mapSize, [] {
    return sampleMap(QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png"));
});

} // namespace
