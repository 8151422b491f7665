/*
 * Tests strokes drawn over a map at two levels: the plain conversion of view points into
 * coordinates through a camera, and live mouse input reported by a stroke input attached to a map
 * view. The second test sends synthetic mouse events to the view and reads the results from signal
 * spies, so the view is never shown. Interaction is turned off before the input is armed and back
 * on after it is disarmed, and the view's region tells whether a drag panned.
 */
#include "map/map_stroke.h"
#include "map/map_tile_source.h"
#include "map/map_view.h"
#include "support/test_paths.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const MapRegion kStrokeRegion{{40.7505, -73.9934}, 0.027, 0.027};

void sendStrokeMouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt names no button for a move and lists the held ones separately, while a release no longer
    // counts its own button as held. The synthetic events follow that.
    const Qt::MouseButton pressed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), pressed, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(MapStrokeTest, ViewPointsBecomeCoordinatesAndPointsOffTheWorldAreSkipped)
{
    // The whole world at zoom 0 is 256 pixels square; a view 600 high shows
    // beyond its north and south edges.
    const MapCamera world({0, 0}, 0, QSizeF(480, 600));
    const MapCamera street = MapCamera::fitting(kStrokeRegion, QSizeF(480, 220));
    struct Case {
        const char *name;
        MapCamera camera;
        QList<QPointF> points;
        QList<std::optional<GeoCoordinate>> expected; // none: the point is skipped
    };
    // In the world view the middle is at (240, 300), so x = 304 lies 64 pixels east, and 64 / 256
    // of 360 degrees is longitude 90. The world covers y = 172 to 428, which leaves y = 10 and y =
    // 590 outside.
    const Case cases[] = {
        {"the middle and a quarter round the world", world, {{240, 300}, {304, 300}},
         {GeoCoordinate{0, 0}, GeoCoordinate{0, 90}}},
        {"beyond the north and south edges", world, {{240, 10}, {240, 300}, {240, 590}},
         {std::nullopt, GeoCoordinate{0, 0}, std::nullopt}},
        {"a street-level stroke keeps its order", street, {{10, 10}, {240, 110}, {470, 210}},
         {street.coordinateAt({10, 10}), kStrokeRegion.center, street.coordinateAt({470, 210})}},
        {"nothing drawn", world, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<GeoCoordinate> expected;
        for (const std::optional<GeoCoordinate> &coordinate : c.expected)
            if (coordinate)
                expected.append(*coordinate);
        const QList<GeoCoordinate> converted = strokeCoordinates(c.camera, c.points);
        ASSERT_EQ(converted.size(), expected.size());
        for (qsizetype i = 0; i < converted.size(); ++i) {
            EXPECT_NEAR(converted[i].latitude, expected[i].latitude, 1e-9);
            EXPECT_NEAR(converted[i].longitude, expected[i].longitude, 1e-9);
        }
    }
}

TEST(MapStrokeTest, AnArmedMapDrawsInsteadOfPanning)
{
    // Declared before the map so that the folder outlives the tile source using it.
    TempDir cache;
    MapView map(new MapTileSource(QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"), "Loomvale/1.0", cache.path()));
    map.resize(480, 220);
    map.setRegion(kStrokeRegion);
    MapStrokeInput input(&map);
    QSignalSpy drawn(&input, &MapStrokeInput::pointDrawn);
    QSignalSpy ended(&input, &MapStrokeInput::strokeEnded);

    map.setInteractive(false);
    input.setArmed(true);
    const QList<QPointF> path{{100, 100}, {140, 100}, {140, 150}};
    sendStrokeMouse(map, QEvent::MouseButtonPress, path[0]);
    EXPECT_TRUE(input.isStroking());
    for (QPointF point : path.mid(1))
        sendStrokeMouse(map, QEvent::MouseMove, point);
    sendStrokeMouse(map, QEvent::MouseButtonRelease, path.last());
    ASSERT_EQ(drawn.size(), 3); // the press, then each move
    for (qsizetype i = 0; i < path.size(); ++i) {
        const GeoCoordinate reported = drawn.at(i).at(0).value<GeoCoordinate>();
        EXPECT_EQ(reported, *map.coordinateAt(path[i]));
    }
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(map.region().center, kStrokeRegion.center); // nothing panned

    // Another button neither starts nor ends a stroke.
    sendStrokeMouse(map, QEvent::MouseButtonPress, path[0], Qt::RightButton);
    // This move claims the left button as held, yet adds no point: a stroke begins with a left
    // press, not with a held button.
    sendStrokeMouse(map, QEvent::MouseMove, path[1]);
    EXPECT_EQ(drawn.size(), 3);

    // Put away mid-stroke, the stroke goes without an end.
    sendStrokeMouse(map, QEvent::MouseButtonPress, path[0]);
    input.setArmed(false);
    map.setInteractive(true);
    sendStrokeMouse(map, QEvent::MouseMove, path[1]);
    sendStrokeMouse(map, QEvent::MouseButtonRelease, path[1]);
    // The second left press made it 3 + 1; the move and the release after disarming add neither a
    // point nor an end.
    EXPECT_EQ(drawn.size(), 4);
    EXPECT_EQ(ended.size(), 1);

    // Disarmed, a drag pans the map again.
    sendStrokeMouse(map, QEvent::MouseButtonPress, path[0]);
    sendStrokeMouse(map, QEvent::MouseMove, path[1]);
    sendStrokeMouse(map, QEvent::MouseButtonRelease, path[1]);
    EXPECT_EQ(drawn.size(), 4);
    EXPECT_NE(map.region().center, kStrokeRegion.center);
}

} // namespace
