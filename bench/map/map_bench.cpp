// The map on the offscreen platform, with its tiles from the stand-in cloud:
// one redraw of a 960 × 540 view over a 5,000-vertex area, at device pixel
// ratios 1 and 2: still, panning a little at each frame as in a drag,
// zooming a little at each frame, which draws the area afresh, and with a
// stroke being drawn over it that grows by a point at each frame; and the
// tiles of that view arriving from the disk cache in a fresh tile source,
// against the same tiles fetched from the stand-in into an empty cache.
#include "map/map_tile_source.h"
#include "map/map_view.h"
#include "support/dev_cloud.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int kVertices = 5000;
const QSize kViewSize(960, 540);
const GeoCoordinate kCenter{40.6602, -73.9690};
const MapRegion kRegion{kCenter, 0.05, 0.08};

DevCloud &cloud()
{
    static DevCloud server;
    return server;
}

// A ring round the centre with bays and small bends, like a traced outline.
QList<GeoCoordinate> raggedRing()
{
    QList<GeoCoordinate> ring;
    for (int i = 0; i < kVertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / kVertices;
        const double reach = 0.015 * (1 + 0.15 * std::sin(angle * 7) + 0.03 * std::sin(angle * 53));
        ring.append({kCenter.latitude + reach * std::sin(angle), kCenter.longitude + 1.3 * reach * std::cos(angle)});
    }
    return ring;
}

void awaitTiles(const MapTileSource &tiles)
{
    while (tiles.requestsUnderWay() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QList<TileKey> viewTiles()
{
    QList<TileKey> keys;
    for (const PlacedTile &tile : MapCamera::fitting(kRegion, kViewSize).visibleTiles())
        keys.append(tile.key);
    return keys;
}

enum class Motion { still, panning, zooming, drawing };

void BM_RedrawOverALargeArea(benchmark::State &state)
{
    const int ratio = int(state.range(0));
    const Motion motion = Motion(state.range(1));
    QTemporaryDir cache;
    MapView view(new MapTileSource(cloud().mapTilesUrl(), "Loomvale/1.0", cache.path()));
    MapOverlays overlays;
    overlays.areas = {raggedRing()};
    overlays.route = {{40.650, -73.990}, {40.660, -73.980}, {40.670, -73.975}};
    overlays.pieces = {{overlays.route.first(), 150}, {overlays.route.last(), 300}};
    overlays.pin = MapCircle{kCenter, 1000};
    view.setOverlays(overlays);
    view.setRegion(kRegion);
    view.resize(kViewSize);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::sendPostedEvents();
    // The tiles a screen of this ratio shows (the offscreen screen itself has ratio 1).
    MapTileSource &tiles = *view.findChild<MapTileSource *>();
    QList<TileKey> sharp;
    for (const PlacedTile &tile : view.camera().visibleTiles(ratio))
        sharp.append(tile.key);
    tiles.request(sharp);
    awaitTiles(tiles);

    QImage frame(kViewSize * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    int step = 0;
    for (auto _ : state) {
        const double change = 0.0002 * (++step % 20);
        switch (motion) {
        case Motion::still:
            break;
        case Motion::panning:
            view.setRegion({{kCenter.latitude, kCenter.longitude + change}, kRegion.latitudeSpan, kRegion.longitudeSpan});
            break;
        case Motion::zooming:
            view.setRegion({kCenter, kRegion.latitudeSpan + change, kRegion.longitudeSpan + change});
            break;
        case Motion::drawing:
            overlays.stroke.append({kCenter.latitude + change / 4, kCenter.longitude + (step % 200) * 0.0001});
            view.setOverlays(overlays);
            break;
        }
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_RedrawOverALargeArea)
    ->ArgNames({"ratio", "motion"})
    ->ArgsProduct({{1, 2}, {int(Motion::still), int(Motion::panning), int(Motion::zooming), int(Motion::drawing)}})
    ->Unit(benchmark::kMillisecond);

// Every iteration is a fresh tile source, so nothing is held in memory.
void tilesOfAView(benchmark::State &state, bool fromDisk)
{
    const QList<TileKey> keys = viewTiles();
    QTemporaryDir filled;
    if (fromDisk) {
        MapTileSource first(cloud().mapTilesUrl(), "Loomvale/1.0", filled.path());
        first.request(keys);
        awaitTiles(first);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> empty = fromDisk ? nullptr : std::make_unique<QTemporaryDir>();
        MapTileSource tiles(cloud().mapTilesUrl(), "Loomvale/1.0", fromDisk ? filled.path() : empty->path());
        state.ResumeTiming();
        tiles.request(keys);
        awaitTiles(tiles);
        if (!tiles.tile(keys.first()))
            state.SkipWithError("a tile did not arrive");
    }
    state.counters["tiles"] = double(keys.size());
}

void BM_TilesFromTheDiskCache(benchmark::State &state) { tilesOfAView(state, true); }
BENCHMARK(BM_TilesFromTheDiskCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TilesFromTheStandIn(benchmark::State &state) { tilesOfAView(state, false); }
BENCHMARK(BM_TilesFromTheStandIn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
