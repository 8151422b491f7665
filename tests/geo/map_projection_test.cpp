/*
 * Checks how the map turns degrees into unit-square points and view pixels, and the tiles and
 * cameras built on that. Most tests walk a table of cases, with SCOPED_TRACE naming the one that
 * failed. A coordinate goes through a MapCamera to pixels and back, so the two directions check
 * each other. Cameras are values: fitting, panned and zoomed hand back a new one, which is then
 * asked for its region, zoom or points. The last test takes the bounds of overlays, also in
 * degrees.
 */
#include "geo/map_overlays.h"
#include "geo/map_projection.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const GeoCoordinate kBrooklyn{40.6602, -73.9690};
const QSizeF kMapBlock(480, 220);

QString keyText(const TileKey &key) { return QStringLiteral("%1/%2/%3").arg(key.zoom).arg(key.x).arg(key.y); }

// The unit square has x running east from longitude -180 and y running south from maxLatitude, so
// the north-west corner is (0, 0) and the equator at longitude 0 is (0.5, 0.5).
TEST(MapProjectionTest, CornersAndMiddleOfTheWorld)
{
    struct Case {
        GeoCoordinate coordinate;
        QPointF unit;
    };
    const Case cases[] = {
        {{0, 0}, {0.5, 0.5}},
        {{MapProjection::maxLatitude, -180}, {0, 0}},
        {{-MapProjection::maxLatitude, 180}, {1, 1}},
        {{89.9, 0}, {0.5, 0}}, // beyond the square world: held to its edge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.coordinate.latitude);
        const QPointF unit = MapProjection::unitPoint(c.coordinate);
        EXPECT_NEAR(unit.x(), c.unit.x(), 1e-12);
        EXPECT_NEAR(unit.y(), c.unit.y(), 1e-12);
    }
}

TEST(MapProjectionTest, ViewPointsAndCoordinatesRoundTrip)
{
    struct Case {
        const char *name;
        MapCamera camera;
        GeoCoordinate coordinate;
    };
    const Case cases[] = {
        {"the middle at zoom 0", MapCamera({0, 0}, 0, {256, 256}), {0, 0}},
        {"a venue at street zoom", MapCamera(kBrooklyn, 16.6, kMapBlock), {40.6610, -73.9702}},
        {"off the view's edge", MapCamera(kBrooklyn, 14, kMapBlock), {40.70, -73.90}},
        {"southern hemisphere", MapCamera({-33.8688, 151.2093}, 12.25, kMapBlock), {-33.85, 151.25}},
        {"near the north edge", MapCamera({84, 10}, 5, kMapBlock), {85, 12}},
        {"across the date line", MapCamera({0, 179.9}, 10, kMapBlock), {0.01, 179.95}},
    };
    // The round trip must also hold outside the view: pointFor gives such coordinates pixels
    // beyond its edges, and coordinateAt has to accept them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF point = c.camera.pointFor(c.coordinate);
        const std::optional<GeoCoordinate> back = c.camera.coordinateAt(point);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->latitude, c.coordinate.latitude, 1e-9);
        EXPECT_NEAR(back->longitude, c.coordinate.longitude, 1e-9);
    }
    // The camera's centre is the view's middle.
    const MapCamera camera(kBrooklyn, 15, kMapBlock);
    EXPECT_NEAR(camera.pointFor(kBrooklyn).x(), 240, 1e-9);
    EXPECT_NEAR(camera.pointFor(kBrooklyn).y(), 110, 1e-9);
}

TEST(MapProjectionTest, APointBeyondTheWorldsNorthOrSouthEdgeHasNoCoordinate)
{
    // At zoom 0 the world is 256 pixels high and centred in the 600 pixel view, so it fills y from
    // 172 to 428. 10 and 590 lie off it; 300 is the equator.
    const MapCamera camera({0, 0}, 0, {256, 600});
    EXPECT_FALSE(camera.coordinateAt({128, 10}).has_value());
    EXPECT_FALSE(camera.coordinateAt({128, 590}).has_value());
    EXPECT_TRUE(camera.coordinateAt({128, 300}).has_value());
}

TEST(MapProjectionTest, TilesCoveringTheView)
{
    struct Case {
        const char *name;
        MapCamera camera;
        QStringList tiles; // the middle tile first
    };
    // The repeating columns, worked out: at zoom 1 the world is 512 pixels wide and longitude 179
    // lies at x 510.6, so the view runs from 254.6 to 766.6. It touches column 0, column 1 and
    // column 0 again, in two rows: six tiles, with two keys appearing twice.
    const Case cases[] = {
        {"the whole world in one tile", MapCamera({0, 0}, 0, {256, 256}), {"0/0/0"}},
        {"four tiles meeting in the middle", MapCamera({0, 0}, 1, {512, 512}), {"1/0/0", "1/1/0", "1/0/1", "1/1/1"}},
        {"a small view still takes each tile it touches", MapCamera({0, 0}, 2, {100, 100}),
         {"2/1/1", "2/2/1", "2/1/2", "2/2/2"}},
        {"a fractional zoom draws the nearest level, below", MapCamera({0, 0}, 1.4, {256, 256}),
         {"1/0/0", "1/1/0", "1/0/1", "1/1/1"}},
        {"and above", MapCamera({0, 0}, 1.6, {100, 100}), {"2/1/1", "2/2/1", "2/1/2", "2/2/2"}},
        {"rows stop at the world's edges", MapCamera({0, 0}, 0, {256, 600}), {"0/0/0"}},
        {"columns repeat round the world", MapCamera({0, 179}, 1, {512, 256}),
         {"1/1/0", "1/1/1", "1/0/0", "1/0/1", "1/0/0", "1/0/1"}},
        {"one tile in the middle of a street view", MapCamera({0.00137, 0.00137}, 17, {128, 128}), {"17/65536/65535"}},
        {"an empty view", MapCamera({0, 0}, 3, {}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PlacedTile> tiles = c.camera.visibleTiles();
        QStringList keys;
        for (const PlacedTile &tile : tiles)
            keys << keyText(tile.key);
        if (!keys.isEmpty()) {
            EXPECT_EQ(keys.first(), c.tiles.first());
        }
        // Only the first place is fixed, by the check above; sorting both sides leaves the order
        // of the rest free. Lists, unlike sets, still count a tile that repeats round the world.
        keys.sort();
        QStringList expected = c.tiles;
        expected.sort();
        EXPECT_EQ(keys, expected);
        // Together the tiles cover the part of the view that shows the world.
        QRectF covered;
        for (const PlacedTile &tile : tiles)
            covered |= tile.rect;
        const QRectF view(QPointF(), c.camera.viewSize());
        const QRectF world(c.camera.pointForUnit({0, 0}), c.camera.pointForUnit({1, 1}));
        // Only the height is cut to the world, since columns repeat sideways: the 256 by 600 view
        // at zoom 0 expects cover for y 172 to 428 alone.
        const QRectF shown(view.left(), std::max(view.top(), world.top()), view.width(),
                           std::min(view.bottom(), world.bottom()) - std::max(view.top(), world.top()));
        // The half pixel inset allows for tile edges rounded to whole pixels. The union is a
        // bounding box, so it can't show a gap between tiles; the next test compares neighbours
        // directly.
        EXPECT_TRUE(view.isEmpty() || covered.contains(shown.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
}

TEST(MapProjectionTest, NeighbouringTilesMeetOnWholePixels)
{
    // At zoom 15.3 a level 15 tile is 256 * 2^0.3, about 315.2 pixels wide, so its edges must be
    // rounded. Neighbours have to round their common edge alike, or a seam or overlap of a pixel
    // appears.
    const QList<PlacedTile> tiles = MapCamera(kBrooklyn, 15.3, kMapBlock).visibleTiles();
    ASSERT_GT(tiles.size(), 1);
    for (const PlacedTile &a : tiles) {
        EXPECT_EQ(a.rect.left(), std::round(a.rect.left()));
        EXPECT_EQ(a.rect.right(), std::round(a.rect.right()));
        for (const PlacedTile &b : tiles)
            if (b.key.y == a.key.y && b.key.x == a.key.x + 1) {
                EXPECT_EQ(b.rect.left(), a.rect.right());
            }
    }
}

TEST(MapProjectionTest, AFittedRegionIsShownWholeAroundItsCentre)
{
    struct Case {
        const char *name;
        MapRegion region;
        QSizeF view;
    };
    const Case cases[] = {
        {"a pin's few streets", {kBrooklyn, 0.027, 0.027}, kMapBlock},
        {"a wide area, held by its width", {kBrooklyn, 0.5, 4}, kMapBlock},
        {"a tall view", {kBrooklyn, 0.05, 0.01}, {200, 600}},
        {"far south", {{-54.8, -68.3}, 1, 1}, kMapBlock},
        {"the whole world", {{0, 0}, 170, 360}, {1024, 1024}},
    };
    // The tighter side sets the zoom: 4 degrees of longitude over 480 pixels allow 120 pixels a
    // degree, fewer than 0.5 degrees of latitude need to fill 220, so the wide area is held by its
    // width.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MapCamera camera = MapCamera::fitting(c.region, c.view);
        const MapRegion shown = camera.region();
        EXPECT_NEAR(shown.center.latitude, c.region.center.latitude, 1e-9);
        EXPECT_NEAR(shown.center.longitude, c.region.center.longitude, 1e-9);
        EXPECT_GE(shown.latitudeSpan, c.region.latitudeSpan * 0.999);
        EXPECT_GE(shown.longitudeSpan, c.region.longitudeSpan * 0.999);
        // One of the two spans is filled: a little closer, it no longer fits.
        const MapRegion closer = camera.zoomed(0.01, {c.view.width() / 2, c.view.height() / 2}).region();
        EXPECT_TRUE(closer.latitudeSpan < c.region.latitudeSpan || closer.longitudeSpan < c.region.longitudeSpan);
        // Fitting the shown region again gives nearly the same camera (its
        // spans are symmetric in degrees, the view's in pixels).
        EXPECT_NEAR(MapCamera::fitting(shown, c.view).zoom(), camera.zoom(), 0.01);
    }
}

TEST(MapProjectionTest, ASharperScreenTakesTilesOneLevelFurtherIn)
{
    struct Case {
        double zoom;
        qreal ratio;
        int tileZoom;
        double tileSide; // points
    } cases[] = {
        {14, 1, 14, 256}, {14.4, 1, 14, 256 * std::exp2(0.4)}, {14.6, 1, 15, 256 * std::exp2(-0.4)},
        {14, 2, 15, 128}, {14.4, 2, 15, 128 * std::exp2(0.4)}, {14, 1.5, 15, 128},
        {19, 2, 19, 256}, // no tiles past the deepest level
    };
    // The expected level is the zoom plus log2 of the ratio, rounded and capped: 14 at 1.5x gives
    // 14.58, so 15. A tile then measures 256 * 2^(zoom - level) points, here 128, give or take the
    // rounding of its edges.
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("zoom %1 at %2x").arg(c.zoom).arg(c.ratio).toStdString());
        const MapCamera camera(kBrooklyn, c.zoom, kMapBlock);
        EXPECT_EQ(camera.tileZoom(c.ratio), c.tileZoom);
        const QList<PlacedTile> tiles = camera.visibleTiles(c.ratio);
        ASSERT_FALSE(tiles.isEmpty());
        EXPECT_EQ(tiles.first().key.zoom, c.tileZoom);
        EXPECT_NEAR(tiles.first().rect.width(), c.tileSide, 1);
    }
}

TEST(MapProjectionTest, AMissingTileIsCoveredByPartOfATileFurtherOut)
{
    struct Case {
        TileKey key;
        int levels;
        TileKey ancestor;
        QRectF part;
    } cases[] = {
        {{15, 9650, 12320}, 1, {14, 4825, 6160}, {0, 0, 128, 128}},
        {{15, 9651, 12321}, 1, {14, 4825, 6160}, {128, 128, 128, 128}},
        {{15, 9651, 12320}, 2, {13, 2412, 3080}, {192, 0, 64, 64}},
        {{3, 7, 5}, 3, {0, 0, 0}, {224, 160, 32, 32}},
    };
    // Each level further out halves x and y, rounding down, and the remainder picks the part: x
    // 9651 two levels out is 2412 with 3 left over, so the part starts at 3 * 64 = 192 and is 64
    // wide.
    for (const Case &c : cases) {
        SCOPED_TRACE(keyText(c.key).toStdString());
        EXPECT_EQ(c.key.ancestor(c.levels), c.ancestor);
        EXPECT_EQ(c.key.partOfAncestor(c.levels), c.part);
    }
}

TEST(MapProjectionTest, ZoomIsHeldToTheTileLevels)
{
    EXPECT_EQ(MapCamera::fitting({kBrooklyn, 1e-9, 1e-9}, kMapBlock).zoom(), MapProjection::maxZoom);
    // No finite zoom fills the view with a region of zero span, so it must end at the same limit
    // as a tiny one.
    EXPECT_EQ(MapCamera::fitting({kBrooklyn, 0, 0}, kMapBlock).zoom(), MapProjection::maxZoom);
    EXPECT_EQ(MapCamera({0, 0}, 2, kMapBlock).zoomed(-5, {}).zoom(), MapProjection::minZoom);
}

TEST(MapProjectionTest, PanningAndZoomingKeepThePointUnderTheHand)
{
    const MapCamera camera(kBrooklyn, 14, kMapBlock);
    const QPointF grabbed(100, 50), released(160, 90);
    const GeoCoordinate under = *camera.coordinateAt(grabbed);
    const QPointF moved = camera.panned(grabbed, released).pointFor(under);
    EXPECT_NEAR(moved.x(), released.x(), 1e-6);
    EXPECT_NEAR(moved.y(), released.y(), 1e-6);

    // The second argument is the point that stays put: the coordinate under (100, 50) must still
    // be there one and a half levels further in.
    const MapCamera zoomed = camera.zoomed(1.5, grabbed);
    EXPECT_DOUBLE_EQ(zoomed.zoom(), 15.5);
    EXPECT_NEAR(zoomed.pointFor(under).x(), grabbed.x(), 1e-6);
    EXPECT_NEAR(zoomed.pointFor(under).y(), grabbed.y(), 1e-6);
}

TEST(MapProjectionTest, CirclesAreSizedInMetresAtTheirLatitude)
{
    const MapCamera camera({0, 0}, 0, kMapBlock);
    // At zoom 0 the whole equator spans 256 pixels. Mercator stretches lengths by 1 /
    // cos(latitude), which is 2 at 60 degrees, so a metre there takes twice the pixels.
    const double atEquator = 256 / (2 * std::numbers::pi * MapProjection::earthRadiusMetres);
    EXPECT_NEAR(camera.pixelsPerMetre(0), atEquator, 1e-15);
    EXPECT_NEAR(camera.pixelsPerMetre(60), 2 * atEquator, 1e-12);
}

TEST(MapOverlaysTest, BoundsHoldEveryPointAndCircle)
{
    MapOverlays overlays;
    EXPECT_FALSE(overlays.bounds().has_value());
    overlays.route = {{40.0, -74.0}, {40.2, -73.8}};
    overlays.pin = MapCircle{{40.1, -73.9}, 111'320}; // one degree of latitude
    // The circle reaches from latitude 39.1 to 41.1, past both ends of the route, so it alone
    // decides the centre and the span.
    const MapRegion bounds = *overlays.bounds();
    EXPECT_NEAR(bounds.center.latitude, 40.1, 1e-9);
    EXPECT_NEAR(bounds.latitudeSpan, 2, 1e-9);
    EXPECT_GT(bounds.longitudeSpan, 2); // a degree of longitude is shorter at 40°
}

} // namespace
