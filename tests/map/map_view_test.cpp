/*
 * Tests the map view as a widget: how its camera is framed, how mouse, wheel and keys move it,
 * which tiles it asks for and what it paints. Input goes in as synthetic Qt events whose accepted
 * flag tells whether the view took them; results are read from the camera, the region signal, the
 * test server's log or the pixels of a grabbed picture. Tests that look at tiles or pixels show
 * the view and let it settle first, because tiles load asynchronously. Views made without a tile
 * address get one that can't be reached, so they have only a plain background under their
 * overlays.
 */
#include "kit/brand_color.h"
#include "map/map_tile_source.h"
#include "map/map_view.h"
#include "support/dev_cloud_test.h"
#include "support/test_paths.h"

#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

const GeoCoordinate kProspectPark{40.6602, -73.9690};
const MapRegion kPinRegion{kProspectPark, 0.027, 0.027};
const QSize kViewSize(480, 220);
const QPointF kMiddle(240, 110);

bool sendMouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
    // An ignored event is one that Qt offers to the parent widget, so false here stands for
    // "passed on".
    return event.isAccepted();
}

// Press, one move and release; true when the view took the events.
bool drag(QWidget &widget, QPointF from, QPointF to)
{
    const bool pressed = sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    return pressed;
}

bool wheel(QWidget &widget, QPointF at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt counts 120 units of angle to one wheel notch. Positive notches zoom in, and the tests
    // below expect half a zoom level for each, so 2 notches make one level.
    QWheelEvent event(at, widget.mapToGlobal(at), {}, {0, notches * 120}, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

bool press(QWidget &widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

QSet<QString> requestedTilePaths(const DevCloud &cloud)
{
    // A set drops repeats, so a test that cares about a tile fetched twice has to compare the size
    // of the raw log as well.
    QSet<QString> paths;
    for (const QJsonValue &entry : cloud.requests())
        if (const QString path = entry.toObject().value(QStringLiteral("path")).toString(); path.startsWith(u"/tiles/"))
            paths << path;
    return paths;
}

QSet<QString> tilePaths(const MapCamera &camera)
{
    QSet<QString> paths;
    // Written as zoom, column, row, the form the server logs, so that the expected and the
    // requested sets can be compared directly.
    for (const PlacedTile &tile : camera.visibleTiles())
        paths << QStringLiteral("/tiles/%1/%2/%3.png").arg(tile.key.zoom).arg(tile.key.x).arg(tile.key.y);
    return paths;
}

class MapViewTest : public DevCloudTest {
protected:
    std::unique_ptr<MapView> makeView(const QString &tilesUrl = QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png"))
    {
        // The view is handed the tile source as a bare pointer; settle() finds it again as a child
        // of the view.
        auto view = std::make_unique<MapView>(new MapTileSource(tilesUrl, "Loomvale/1.0", cache.path()));
        view->resize(kViewSize);
        return view;
    }
    static void settle(MapView &view)
    {
        // Delivers what is already queued before looking at the count. Work still waiting in the
        // queue could otherwise leave the count at zero and end the wait too early.
        QCoreApplication::sendPostedEvents();
        const auto *tiles = view.findChild<MapTileSource *>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tiles->requestsUnderWay() == 0; }, 20000));
    }

    TempDir cache;
};

TEST_F(MapViewTest, TheCameraFramesTheOverlaysUntilTheFirstFit)
{
    const auto view = makeView();
    EXPECT_TRUE(view->isCameraAutomatic());
    EXPECT_EQ(view->camera().zoom(), MapProjection::minZoom); // the whole world

    MapOverlays overlays;
    overlays.route = {{40.65, -73.98}, {40.67, -73.95}};
    view->setOverlays(overlays);
    for (GeoCoordinate end : overlays.route)
        EXPECT_TRUE(QRectF(view->rect()).contains(view->pointFor(end)));
    // The frame is centred on the mean of the two latitudes, (40.65 + 40.67) / 2 = 40.66.
    EXPECT_NEAR(view->region().center.latitude, 40.66, 1e-9);

    // A region set by code ends the automatic framing for good: the faraway route given next must
    // not pull the camera along.
    view->setRegion(kPinRegion);
    EXPECT_FALSE(view->isCameraAutomatic());
    EXPECT_EQ(view->region().center, kProspectPark);
    overlays.route = {{51.50, -0.12}, {51.51, -0.10}};
    view->setOverlays(overlays);
    EXPECT_EQ(view->region().center, kProspectPark);
}

TEST_F(MapViewTest, ARegionSetByCodeStaysFramedAndIsNotReported)
{
    const auto view = makeView();
    view->show();
    QSignalSpy reported(view.get(), &MapView::regionChanged);
    view->setRegion(kPinRegion);
    const double zoom = view->camera().zoom();
    // The fit may show more than the region asked for but not less; the factor leaves room for
    // rounding.
    EXPECT_GE(view->region().latitudeSpan, kPinRegion.latitudeSpan * 0.999);
    view->resize(kViewSize * 2);
    // The region is fitted again on a resize. Twice the width and height need twice the scale, and
    // each zoom level doubles the scale, so the zoom rises by exactly 1.
    EXPECT_NEAR(view->camera().zoom(), zoom + 1, 1e-9);
    EXPECT_EQ(view->region().center, kProspectPark);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(MapViewTest, DraggingAndTheWheelMoveTheMapAndAreReported)
{
    const auto view = makeView();
    view->setRegion(kPinRegion);
    view->show();
    QSignalSpy reported(view.get(), &MapView::regionChanged);

    // Remembers the place under the press point. A drag has to carry that same place to the
    // release point, here from (200, 100) to (300, 140).
    const GeoCoordinate grabbed = *view->coordinateAt({200, 100});
    EXPECT_TRUE(drag(*view, {200, 100}, {300, 140}));
    const QPointF now = view->pointFor(grabbed);
    EXPECT_NEAR(now.x(), 300, 1e-6);
    EXPECT_NEAR(now.y(), 140, 1e-6);
    // One report for the whole drag, although it took three events.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.last().at(0).value<MapRegion>(), view->region());

    const GeoCoordinate underCursor = *view->coordinateAt({100, 60});
    const double zoom = view->camera().zoom();
    EXPECT_TRUE(wheel(*view, {100, 60}, 2, Qt::ControlModifier));
    EXPECT_NEAR(view->camera().zoom(), zoom + 1, 1e-9);
    // The wheel zooms about the cursor, so the place under it stays where it was while the rest of
    // the map spreads out.
    EXPECT_NEAR(view->pointFor(underCursor).x(), 100, 1e-6);
    EXPECT_EQ(reported.size(), 2);

    // Once moved by hand, a resize keeps the zoom instead of refitting.
    view->resize(kViewSize * 2);
    EXPECT_NEAR(view->camera().zoom(), zoom + 1, 1e-9);
}

// Inside a form a plain turn of the wheel goes on to the page around the map
// (a scrolling page scrolls), and the first one says on the map how to zoom;
// with Ctrl held, or once the map was clicked, the wheel zooms.
TEST_F(MapViewTest, APlainWheelGoesToThePageUntilTheMapIsClickedOrCtrlIsHeld)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *field = new QLineEdit; // where the focus is, as in a form
    layout->addWidget(field);
    // Released because the page becomes the map's parent when the layout takes it, and a parent
    // deletes its children.
    MapView *map = makeView().release();
    // A fixed size keeps the layout from stretching the map, so kMiddle stays its middle and the
    // region isn't refitted to another size.
    map->setFixedSize(kViewSize);
    layout->addWidget(map);
    map->setRegion(kPinRegion);
    page.show();
    page.activateWindow();
    // A widget has the focus only while its window is active, and the check after the click
    // depends on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    field->setFocus();
    const double zoom = map->camera().zoom();

    EXPECT_FALSE(wheel(*map, kMiddle, -1));
    EXPECT_EQ(map->camera().zoom(), zoom);
    // A QPointer turns null when the label is deleted, which is how the wait below notices that
    // the hint has gone.
    const QPointer<QLabel> hint = map->wheelHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), u"Click the map or hold Ctrl to zoom with the wheel");
    // Said once: the hint goes by itself, and later turns bring no other.
    wheel(*map, kMiddle, 1);
    // A second turn while the hint is still up keeps the same label instead of stacking another on
    // it.
    EXPECT_EQ(map->wheelHint(), hint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint.isNull(); }, 5000));
    wheel(*map, kMiddle, 1);
    EXPECT_FALSE(map->wheelHint());
    EXPECT_EQ(map->camera().zoom(), zoom);

    EXPECT_TRUE(wheel(*map, kMiddle, 2, Qt::ControlModifier));
    EXPECT_NEAR(map->camera().zoom(), zoom + 1, 1e-9);
    // The click moves the focus from the field to the map. From then on the wheel zooms without
    // Ctrl, and two notches back undo the level gained above.
    QTest::mouseClick(map, Qt::LeftButton, {}, kMiddle.toPoint());
    EXPECT_TRUE(map->hasFocus());
    EXPECT_TRUE(wheel(*map, kMiddle, -2));
    EXPECT_NEAR(map->camera().zoom(), zoom, 1e-9);
}

TEST_F(MapViewTest, ArrowsPanAndPlusAndMinusZoom)
{
    struct Case {
        int key;
        int latitude;  // the sign of the centre's change
        int longitude;
        double zoom;
    };
    // Plus and Equal both zoom in, as the two share a key on common keyboards and Equal is what
    // arrives without Shift.
    const Case cases[] = {
        {Qt::Key_Left, 0, -1, 0}, {Qt::Key_Right, 0, 1, 0},   {Qt::Key_Up, 1, 0, 0},
        {Qt::Key_Down, -1, 0, 0}, {Qt::Key_Plus, 0, 0, 1},    {Qt::Key_Equal, 0, 0, 1},
        {Qt::Key_Minus, 0, 0, -1},
    };
    // Treats changes below 1e-12 as none, so that rounding in the projection doesn't count as a
    // pan.
    const auto sign = [](double value) { return std::abs(value) < 1e-12 ? 0 : value < 0 ? -1 : 1; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // A new view for each key, so every case starts from the same region and the one expected
        // report is its own.
        const auto view = makeView();
        view->setRegion(kPinRegion);
        QSignalSpy reported(view.get(), &MapView::regionChanged);
        const MapCamera before = view->camera();
        EXPECT_TRUE(press(*view, c.key));
        EXPECT_EQ(sign(view->camera().center().latitude - before.center().latitude), c.latitude);
        EXPECT_EQ(sign(view->camera().center().longitude - before.center().longitude), c.longitude);
        EXPECT_NEAR(view->camera().zoom() - before.zoom(), c.zoom, 1e-9);
        EXPECT_EQ(reported.size(), 1);
    }
}

TEST_F(MapViewTest, WithInteractionOffMouseAndKeysGoToTheParent)
{
    const auto view = makeView();
    view->setRegion(kPinRegion);
    view->setInteractive(false);
    QSignalSpy reported(view.get(), &MapView::regionChanged);
    // The whole camera is compared afterwards, so even a slight pan or zoom by one of the four
    // inputs would show.
    const MapCamera before = view->camera();

    EXPECT_FALSE(drag(*view, {200, 100}, {300, 140}));
    EXPECT_FALSE(wheel(*view, kMiddle, 2));
    EXPECT_FALSE(press(*view, Qt::Key_Left));
    EXPECT_FALSE(press(*view, Qt::Key_Plus));
    EXPECT_EQ(view->camera(), before);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);

    view->setInteractive(true);
    EXPECT_TRUE(drag(*view, {200, 100}, {300, 140}));
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(MapViewTest, OnlyTheTilesInViewAreAskedFor)
{
    const auto view = makeView(cloud->mapTilesUrl());
    view->setRegion(kPinRegion);
    // Gives the hidden view a turn of the event loop in which it could ask for tiles; without it
    // the empty log would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestedTilePaths(*cloud).isEmpty()); // not shown yet

    view->show();
    settle(*view);
    const QSet<QString> first = tilePaths(view->camera());
    EXPECT_EQ(requestedTilePaths(*cloud), first);
    // The sets above can't show repeats; equal counts mean that no tile was asked for twice.
    EXPECT_EQ(cloud->requests().size(), first.size());

    // A move that brings new tiles into view asks for those alone.
    cloud->clearRequests();
    // Pulls the map 300 pixels to the left, which uncovers its eastern side.
    drag(*view, {400, 110}, {100, 110});
    settle(*view);
    const QSet<QString> second = tilePaths(view->camera());
    EXPECT_FALSE(second.isEmpty());
    // Tiles in view both before and after the drag are held already, so only the difference may
    // reach the server.
    EXPECT_EQ(requestedTilePaths(*cloud), second - first);
}

// Zoomed in before the nearer tiles arrive, the map shows the tiles it has
// enlarged, not its plain background.
TEST_F(MapViewTest, ATileNotYetArrivedIsStoodInForByTheOneFurtherOut)
{
    const auto view = makeView(cloud->mapTilesUrl());
    view->setRegion(kPinRegion);
    view->show();
    settle(*view);
    // Measures the share of the picture covered by tiles, from 0 to 1, by counting pixels whose
    // red is at least 0xF0.
    const auto landShare = [](const QImage &picture) {
        int land = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                land += picture.pixelColor(x, y).red() >= 0xF0; // the stand-in's land, lighter than the background
        return double(land) / (picture.width() * picture.height());
    };
    EXPECT_GT(landShare(view->grab().toImage()), 0.8);

    const int before = view->camera().tileZoom();
    // One level in calls for tiles of the next tile zoom. The event loop doesn't run between this
    // key and the grab below, so no reply can be handled in time.
    press(*view, Qt::Key_Plus);
    ASSERT_EQ(view->camera().tileZoom(), before + 1);
    EXPECT_GT(landShare(view->grab().toImage()), 0.8); // nothing nearer has arrived yet
    // Lets the requests started by the zoom finish before the view and the server go away.
    settle(*view);
}

QColor over(const QColor &below, const QColor &above, double opacity)
{
    // Plain alpha blending for each channel: 200 below and 100 above at opacity 0.2 give 200 * 0.8
    // + 100 * 0.2 = 180.
    const auto mix = [&](int b, int a) { return int(std::lround(b * (1 - opacity) + a * opacity)); };
    return QColor(mix(below.red(), above.red()), mix(below.green(), above.green()), mix(below.blue(), above.blue()));
}

TEST_F(MapViewTest, OverlaysAreDrawnInOrderOverThePlainBackground)
{
    const auto view = makeView(); // tiles can't be reached
    // Set before the overlays, so the camera is no longer automatic and the places worked out from
    // pixels below stay at those pixels.
    view->setRegion(kPinRegion);
    const GeoCoordinate east = *view->coordinateAt({380, 110});
    MapOverlays overlays;
    overlays.areas = {{*view->coordinateAt({60, 30}), *view->coordinateAt({300, 30}), *view->coordinateAt({300, 190}),
                       *view->coordinateAt({60, 190})}};
    // The radius is kept in metres, so 120 pixels are divided by the scale at the circle's own
    // latitude. The circle then overlaps the area, which ends at x = 300, between 260 and 300.
    overlays.pin = MapCircle{east, 120 / view->camera().pixelsPerMetre(east.latitude)}; // 260 to 500
    overlays.stroke = {*view->coordinateAt({100, 60}), *view->coordinateAt({100, 160})};
    overlays.marker = *view->coordinateAt({30, 205}); // the pin's tip; its head is 20 above
    view->setOverlays(overlays);
    view->show();
    settle(*view);
    const QColor &plain = BrandColor::hairline();
    const QColor &blue = BrandColor::brandBlue();
    struct Case {
        const char *name;
        QPoint at;
        QColor expected;
    };
    const auto expectPixels = [](const QImage &picture, std::initializer_list<Case> cases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QColor pixel = picture.pixelColor(c.at);
            // Two steps of leeway for each channel cover rounding in the blending.
            EXPECT_NEAR(pixel.red(), c.expected.red(), 2);
            EXPECT_NEAR(pixel.green(), c.expected.green(), 2);
            EXPECT_NEAR(pixel.blue(), c.expected.blue(), 2);
        }
    };
    // Where layers overlap, the expected colour is blended in paint order, area first and then
    // circle: x = 280 lies in both, 200 only in the area, 420 only in the circle.
    expectPixels(view->grab().toImage(),
                 {
                     {"plain background", {20, 20}, plain},
                     {"inside the area", {200, 110}, over(plain, blue, 0.2)},
                     {"the pin circle over the area", {280, 110}, over(over(plain, blue, 0.2), blue, 0.18)},
                     {"the pin circle alone", {420, 110}, over(plain, blue, 0.18)},
                     {"the stroke above everything", {100, 110}, BrandColor::brandRed()},
                     {"the marker's dot", {30, 185}, BrandColor::card()},
                     {"the marker's head", {30, 192}, BrandColor::brandRed()},
                     {"beside the marker", {45, 185}, plain},
                 });
    // Everything moves with the map.
    drag(*view, {200, 20}, {230, 20});
    expectPixels(view->grab().toImage(),
                 {
                     {"left of the moved area", {80, 110}, plain},
                     {"inside the moved area", {95, 40}, over(plain, blue, 0.2)},
                     {"the moved stroke", {130, 110}, BrandColor::brandRed()},
                     {"the moved marker", {60, 185}, BrandColor::card()},
                 });
}

// Zoomed by the wheel at any point, in and out, the pin's circle keeps its
// point at its middle and its radius in metres.
TEST_F(MapViewTest, ThePinCircleStaysOnItsPointWhileZooming)
{
    const auto view = makeView();
    view->setRegion(kPinRegion);
    MapOverlays overlays;
    overlays.pin = MapCircle{kProspectPark, 1000};
    view->setOverlays(overlays);
    view->show();
    settle(*view);
    // The circle's outline where it crosses the row through its middle,
    // inside the focus ring.
    const auto outlineAcross = [&](const QImage &picture, qreal row) {
        // The picture is in device pixels while the view works in logical ones. The row is scaled
        // up on the way in, and each hit, taken at its pixel's centre, is scaled back down.
        const qreal ratio = picture.devicePixelRatio();
        QList<qreal> edges;
        for (int x = int(3 * ratio); x < picture.width() - 3 * ratio; ++x) {
            const QColor pixel = picture.pixelColor(x, int(row * ratio));
            // Strong blue with little red picks out the outline.
            if (pixel.blue() > 150 && pixel.red() < 100)
                edges.append((x + 0.5) / ratio);
        }
        return edges;
    };
    const QPointF anchors[] = {{40, 30}, {400, 200}, kMiddle, {100, 180}, {300, 40}};
    // At half a level a notch, the zoom stands at 0.5, 1, 2, 0.5 and 1 levels above the start
    // after each turn, about a different anchor each time.
    const int notches[] = {1, 1, 2, -3, 1};
    for (size_t i = 0; i < std::size(anchors); ++i) {
        SCOPED_TRACE(i);
        wheel(*view, anchors[i], notches[i], Qt::ControlModifier);
        const QPointF middle = view->pointFor(kProspectPark);
        const double radius = 1000 * view->camera().pixelsPerMetre(kProspectPark.latitude);
        // The circle's left and right ends must both be visible to be measured. The margin of 4
        // keeps them clear of the 3 pixels that outlineAcross leaves out at each side.
        if (middle.x() - radius < 4 || middle.x() + radius > kViewSize.width() - 4 || middle.y() < 0
            || middle.y() >= kViewSize.height())
            continue; // not wholly across the view
        const QList<qreal> edges = outlineAcross(view->grab().toImage(), middle.y());
        ASSERT_FALSE(edges.isEmpty());
        // The first and last hits are the circle's two ends on this row: hits at 140.5 and 339.5
        // would give a middle of 240 and a radius of 99.5.
        EXPECT_NEAR((edges.first() + edges.last()) / 2, middle.x(), 1.5);
        EXPECT_NEAR((edges.last() - edges.first()) / 2, radius, 2);
    }
}

} // namespace
