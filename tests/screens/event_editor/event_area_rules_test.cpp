/*
 * Checks the rules behind the event editor's match area by direct calls, without a window or a
 * cloud. Small builders make area payloads, and tables of cases run them through the rules in the
 * order an edit takes: the modes offered, the camera and overlays, the drawn stroke, and at last
 * the place, radius and area that a save stores. Payload positions are [longitude, latitude] while
 * GeoCoordinate puts latitude first, so the same point appears in both orders.
 */
#include "screens/event_editor/event_area_rules.h"

#include "invites/route_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace EventAreaRules;

const GeoCoordinate kGardenPin{40.7505, -73.9934};

// The ring is taken as it is and not closed here, so a caller who needs a closed one repeats the
// first position, as square() does.
AreaPayload polygonArea(const QString &kind, const QList<GeoPosition> &ring)
{
    AreaPayload area;
    area.kind = kind;
    area.label = QStringLiteral("Label");
    GeoPayload geo;
    geo.type = QStringLiteral("Polygon");
    geo.polygon = QList<GeoRing>{ring};
    area.geo = geo;
    return area;
}

// A bare line without label, course id or pieces; tests that need those set them afterwards.
AreaPayload lineArea(const QList<GeoPosition> &line)
{
    AreaPayload area;
    area.kind = QStringLiteral("route");
    GeoPayload geo;
    geo.type = QStringLiteral("LineString");
    geo.line = line;
    area.geo = geo;
    return area;
}

// A square ring of `side` degrees with its south-west corner at the point.
QList<GeoPosition> square(double lat, double lon, double side)
{
    // The corners run anticlockwise from the south-west, and the fifth position repeats the first
    // to close the ring.
    return {{lon, lat}, {lon + side, lat}, {lon + side, lat + side}, {lon, lat + side}, {lon, lat}};
}

// The fixed ids keep the archives apart. QUuid::fromString() gives a null id for malformed text,
// so two mistyped ids would compare as equal.
Archive archiveWith(const char *id, std::optional<QString> category)
{
    Archive archive;
    archive.id = QUuid::fromString(QString::fromLatin1(id));
    archive.category = std::move(category);
    return archive;
}

TEST(EventAreaRulesTest, CourseModesAreOfferedOnlyWhereARaceCanBe)
{
    const Archive music = archiveWith("{2A000000-0000-4000-8000-000000000001}", QStringLiteral("music"));
    const Archive bare = archiveWith("{2A000000-0000-4000-8000-000000000002}", std::nullopt);
    // The capital letter shows that the category is matched without regard to case.
    const Archive sports = archiveWith("{2A000000-0000-4000-8000-000000000003}", QStringLiteral("Sports"));
    const QList<Archive> all{music, bare, sports};
    // The course id is what keeps all modes on offer in the last row, although just a music
    // archive is linked there.
    AreaPayload shelfCourse = lineArea({{0, 0}, {1, 1}});
    shelfCourse.routeId = QStringLiteral("nyc-half");
    const QList<AreaMode> four{AreaMode::pin, AreaMode::venue, AreaMode::region, AreaMode::draw};
    struct Case {
        const char *name;
        std::optional<AreaPayload> draft;
        QSet<QUuid> selected;
        bool hasManager;
        QList<AreaMode> modes;
    };
    // All modes stay when there is no archive manager, when nothing is linked, when a linked
    // archive is for sports, or when the draft already is a shelf course. Otherwise the four
    // general modes remain. An id that matches no archive still counts as a link, so that row gets
    // four.
    const Case cases[] = {
        {"music and uncategorised", std::nullopt, {music.id, bare.id}, true, four},
        {"with a sports archive", std::nullopt, {music.id, sports.id}, true, allAreaModes},
        {"nothing linked", std::nullopt, {}, true, allAreaModes},
        {"no archive manager", std::nullopt, {music.id}, false, allAreaModes},
        {"only unknown archives", std::nullopt, {QUuid::createUuid()}, true, four},
        {"a shelf course", shelfCourse, {music.id}, true, allAreaModes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(availableAreaModes(c.draft, all, c.selected, c.hasManager), c.modes);
    }
}

TEST(EventAreaRulesTest, TheCameraFramesTheAreaElseThePin)
{
    const AreaPayload block = polygonArea(QStringLiteral("draw"), square(40.70, -74.00, 0.01));
    const AreaPayload speck = polygonArea(QStringLiteral("draw"), square(40.70, -74.00, 0.001));
    // One vertex spans no box, so this draft counts as nothing to frame: the pin is used instead,
    // and without a pin there is no region.
    AreaPayload single = polygonArea(QStringLiteral("draw"), {{-74.0, 40.7}});
    struct Case {
        const char *name;
        std::optional<AreaPayload> draft;
        std::optional<GeoCoordinate> pin;
        double radiusKm;
        std::optional<MapRegion> region;
    };
    // The area wins over the pin when both are given. A box of 0.01 degrees grows to 0.014, while
    // 0.001 would give 0.0014 and is raised to the least span, 0.004. Round a pin the span is 3
    // times the radius over 111: about 0.027 degrees at 1 km, but 0.0027 at 0.1 km, so the least
    // span applies again.
    const Case cases[] = {
        {"the area's box grown by 1.4", block, kGardenPin, 1.0, MapRegion{{40.705, -73.995}, 0.014, 0.014}},
        {"a small area's spans are raised", speck, std::nullopt, 1.0, MapRegion{{40.7005, -73.9995}, 0.004, 0.004}},
        {"a pin at 1 km", std::nullopt, kGardenPin, 1.0, MapRegion{kGardenPin, 3 / 111.0, 3 / 111.0}},
        {"a pin at 0.1 km", std::nullopt, kGardenPin, 0.1, MapRegion{kGardenPin, 0.004, 0.004}},
        {"a single vertex frames the pin", single, kGardenPin, 1.0, MapRegion{kGardenPin, 3 / 111.0, 3 / 111.0}},
        {"nothing to frame", single, std::nullopt, 1.0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MapRegion> region = fitRegion(c.draft, c.pin, c.radiusKm);
        ASSERT_EQ(region.has_value(), c.region.has_value());
        if (!region)
            continue;
        EXPECT_NEAR(region->center.latitude, c.region->center.latitude, 1e-9);
        EXPECT_NEAR(region->center.longitude, c.region->center.longitude, 1e-9);
        EXPECT_NEAR(region->latitudeSpan, c.region->latitudeSpan, 1e-9);
        EXPECT_NEAR(region->longitudeSpan, c.region->longitudeSpan, 1e-9);
    }
}

TEST(EventAreaRulesTest, TheMapShowsTheAreaItsPiecesThePinCircleAndTheStroke)
{
    // The third position has a single number and so no latitude. It must be skipped, not read past
    // its end.
    AreaPayload route = lineArea({{-74.0, 40.70}, {-73.99, 40.71}, {1}});
    // Piece radii are in kilometres and the map's circles in metres, so 0.15 becomes 150. The
    // second piece has no radius and gets the same 150 by default.
    route.pieces = QList<AreaPiecePayload>{{40.70, -74.0, 0.15, QStringLiteral("Start area")},
                                           {40.71, -73.99, std::nullopt, std::nullopt}};
    const QList<GeoCoordinate> stroke{{40.7, -74.0}, {40.71, -74.0}};
    const MapOverlays drawing = mapOverlays(route, AreaMode::draw, kGardenPin, 1.0, stroke);
    EXPECT_TRUE(drawing.areas.isEmpty());
    EXPECT_EQ(drawing.route, (QList<GeoCoordinate>{{40.70, -74.0}, {40.71, -73.99}})); // the short pair skipped
    EXPECT_EQ(drawing.pieces, (QList<MapCircle>{{{40.70, -74.0}, 150}, {{40.71, -73.99}, 150}}));
    EXPECT_FALSE(drawing.pin); // the pin's circle only in Pin Drop
    EXPECT_EQ(drawing.stroke, stroke);

    AreaPayload multi;
    multi.kind = QStringLiteral("region");
    GeoPayload geo;
    geo.type = QStringLiteral("MultiPolygon");
    // The first polygon has an outer ring and a second ring, which is a hole and is not drawn. The
    // second polygon's outer ring has just two points, so one area is left of the three rings.
    geo.multi = QList<GeoPolygon>{{square(40.7, -74.0, 0.01), square(40.8, -74.0, 0.01)}, {{{-74.0, 40.9}, {-74.0, 40.91}}}};
    multi.geo = geo;
    const MapOverlays pinned = mapOverlays(multi, AreaMode::pin, kGardenPin, 2.5, {});
    EXPECT_EQ(pinned.areas.size(), 1); // outer rings only, and none of 2 points
    EXPECT_EQ(pinned.areas.first().first(), (GeoCoordinate{40.7, -74.0}));
    EXPECT_EQ(pinned.pin, (MapCircle{kGardenPin, 2500}));
}

TEST(EventAreaRulesTest, TheCaptionSaysWhatCounts)
{
    const AreaPayload block = polygonArea(QStringLiteral("draw"), square(40.70, -74.00, 0.01));
    struct Case {
        DrawTool tool;
        std::optional<AreaPayload> draft;
        AreaMode mode;
        const char *caption;
    };
    // A tool in use decides the caption even though an area exists, and an area decides it before
    // the mode does. The mode matters when there is neither.
    const Case cases[] = {
        {DrawTool::line, block, AreaMode::draw, "Press down on the map and draw — release to finish."},
        {DrawTool::off, block, AreaMode::draw, "Photos from the shaded area count."},
        {DrawTool::off, std::nullopt, AreaMode::pin, "Photos from inside the circle count."},
        {DrawTool::off, std::nullopt, AreaMode::region, "Pick something above and it appears here."},
    };
    // The captions may hold a long dash, which takes several bytes, so they are read as UTF-8.
    for (const Case &c : cases)
        EXPECT_EQ(mapCaption(c.tool, c.draft, c.mode), QString::fromUtf8(c.caption));
}

TEST(EventAreaRulesTest, DrawnPointsCloserThanEightMetresAreDropped)
{
    const QList<GeoCoordinate> points{kGardenPin};
    // The offsets are made in latitude because a degree of longitude shrinks away from the
    // equator. With this factor 7.9 and 8.1 metres fall just either side of the limit.
    const double metre = 1 / 111195.0; // of latitude
    // With no earlier point there is no distance to measure, so the first point is kept.
    EXPECT_TRUE(keepsDrawPoint({}, kGardenPin));
    EXPECT_FALSE(keepsDrawPoint(points, {kGardenPin.latitude + 7.9 * metre, kGardenPin.longitude}));
    EXPECT_TRUE(keepsDrawPoint(points, {kGardenPin.latitude + 8.1 * metre, kGardenPin.longitude}));
}

TEST(EventAreaRulesTest, AFinishedStrokeBecomesAnAreaOrARouteOrNothing)
{
    const GeoCoordinate a{40.70, -74.00}, b{40.70, -73.99}, c{40.71, -73.99}, d{40.71, -74.00};
    // 2.32 km due north along a meridian; the middle point is thinned away.
    const double kmNorth = 1 / 111.19492664455873;
    // All three points lie on one meridian, so the middle one adds no shape and two positions
    // remain. The length of 2.32 km is shown as 2.3.
    const QList<GeoCoordinate> north{a, {a.latitude + 1.0 * kmNorth, a.longitude},
                                     {a.latitude + 2.32 * kmNorth, a.longitude}};
    struct Case {
        const char *name;
        QList<GeoCoordinate> points;
        DrawTool tool;
        std::optional<QString> kind;
        qsizetype positions;
        std::optional<QString> courseLabel;
    };
    // Four corners become five positions once the start is repeated, and a ring that is already
    // closed stays at five. Three points in a row thin down to two, which enclose nothing, so no
    // area results.
    const Case cases[] = {
        {"two points", {a, b}, DrawTool::shape, std::nullopt, 0, std::nullopt},
        {"a shape closed by a copy of its start", {a, b, c, d}, DrawTool::shape, QStringLiteral("draw"), 5, std::nullopt},
        {"a shape already closed", {a, b, c, d, a}, DrawTool::shape, QStringLiteral("draw"), 5, std::nullopt},
        {"a shape thinned to a line", {a, {40.70, -73.995}, b}, DrawTool::shape, std::nullopt, 0, std::nullopt},
        {"a route", north, DrawTool::line, QStringLiteral("route"), 2, QStringLiteral("Route drawn — 2.3 km")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DrawnArea> drawn = finishedDrawing(c.points, c.tool);
        ASSERT_EQ(drawn.has_value(), c.kind.has_value());
        if (!drawn)
            continue;
        EXPECT_EQ(drawn->area.kind, *c.kind);
        EXPECT_EQ(drawn->courseLabel, c.courseLabel);
        // The start is the first point drawn, which for a route is also the place that the save
        // stores.
        EXPECT_EQ(drawn->start, c.points.first());
        EXPECT_EQ(RouteGeometry::geoVertices(drawn->area.geo).size(), c.positions);
    }
    const std::optional<DrawnArea> route = finishedDrawing(north, DrawTool::line);
    EXPECT_EQ(route->area.label, drawnRouteLabel);
    ASSERT_TRUE(route->area.pieces);
    EXPECT_EQ(route->area.pieces->size(), 2);
    EXPECT_EQ(finishedDrawing({a, b, c, d}, DrawTool::shape)->area.label, drawnAreaLabel);
}

TEST(EventAreaRulesTest, TheCushionCircleGrowsWithTheCushionFromTwentyMetres)
{
    struct Case {
        double feet;
        double radiusKm;
    };
    // Feet become kilometres at 0.3048 metres a foot: 250 gives 76.2 metres, or 0.0762. A cushion
    // of 0 would leave no circle, so the radius does not go below 0.02.
    for (const Case &c : {Case{250, 0.0762}, Case{0, 0.02}, Case{500, 0.1524}}) {
        SCOPED_TRACE(c.feet);
        const AreaPayload circle = cushionCircle(QString(), kGardenPin, c.feet);
        EXPECT_EQ(circle.label, u"This venue");
        const QList<GeoPosition> ring = circle.geo->polygon->first();
        // 24 points round the pin and a copy of the first to close the ring. They stand 15 degrees
        // apart, so the one at index 6 is a quarter turn from the start.
        EXPECT_EQ(ring.size(), 25);
        EXPECT_NEAR((ring.at(6)[1] - kGardenPin.latitude) * 111.32, c.radiusKm, 1e-9); // the northmost point
    }
    EXPECT_EQ(cushionText(250), u"250 ft around the building");
}

TEST(EventAreaRulesTest, TheSaveStoresThePlaceAreaAndRadiusOfTheMode)
{
    const AreaPayload block = polygonArea(QStringLiteral("draw"), square(40.70, -74.00, 0.01));
    const AreaPayload outline = polygonArea(QStringLiteral("venue"), square(40.75, -73.995, 0.002));
    AreaPayload labelledPiece = block;
    labelledPiece.pieces = QList<AreaPiecePayload>{{40.7, -74.0, 0.1, QStringLiteral("Madison Square Garden")}};
    const AreaPayload route = lineArea({{-74.0, 40.70}, {-74.0, 40.72}});
    const ChosenVenue garden{QStringLiteral("Madison Square Garden"), kGardenPin};
    struct Case {
        const char *name;
        // The rows fill this by position: mode, draft, venue, manual pin, radius in kilometres,
        // cushion in feet, whether an outline was found, and the width in blocks. A new field in
        // the middle would shift the values of the rows.
        AreaFields fields;
        GeoCoordinate place;
        double radiusKm;
        std::optional<double> cushionKm;
        qsizetype pieces; // -1: no area stored
        std::optional<double> widthKm = std::nullopt;
    };
    // For an area the radius reaches from the box's centre to a corner: half of 0.01 degrees is
    // about 0.556 km north and 0.42 km east, so 0.7. A route stores 0 whatever the slider says,
    // and 0.08 km for each block of width, so 3 blocks give 0.24. A cushion of 250 feet is stored
    // as 0.076 for an outline but as 0 for a circle, whose ring was already widened by it.
    const Case cases[] = {
        {"Pin Drop stores no area", {AreaMode::pin, block, garden}, kGardenPin, 1.0, std::nullopt, -1},
        {"a drawn area at its box's centre, with the venue", {AreaMode::draw, block, garden}, {40.705, -73.995},
         0.7, std::nullopt, 1},
        {"a venue piece already there", {AreaMode::draw, labelledPiece, garden}, {40.705, -73.995}, 0.7,
         std::nullopt, 1},
        {"a route from its start, radius 0, the default width", {AreaMode::draw, route, std::nullopt, std::nullopt, 2.0},
         {40.70, -74.0}, 0, std::nullopt, 0, 0.08},
        {"a course's width of 3 blocks", {AreaMode::gpx, route, std::nullopt, std::nullopt, 2.0, 250, false, 3},
         {40.70, -74.0}, 0, std::nullopt, 0, 0.24},
        {"an outline keeps the cushion", {AreaMode::venue, outline, garden, std::nullopt, 1.0, 250, true},
         {40.751, -73.994}, 0.14, 0.076, 0},
        {"a cushion circle holds it already", {AreaMode::venue, outline, garden, std::nullopt, 1.0, 250, false},
         {40.751, -73.994}, 0.14, 0.0, 0},
        {"a manual pin", {AreaMode::pin, std::nullopt, std::nullopt, GeoCoordinate{40.1, -74.1}, 3.0},
         {40.1, -74.1}, 3.0, std::nullopt, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GeoCoordinate place = areaCoordinate(c.fields);
        EXPECT_NEAR(place.latitude, c.place.latitude, 1e-9);
        EXPECT_NEAR(place.longitude, c.place.longitude, 1e-9);
        // The radii in the table are rounded, so a difference of up to 5 metres is allowed.
        EXPECT_NEAR(storedRadiusKm(c.fields), c.radiusKm, 0.005);
        const std::optional<AreaPayload> stored = areaToStore(c.fields);
        ASSERT_EQ(stored.has_value(), c.pieces >= 0);
        if (!stored)
            continue;
        EXPECT_EQ(stored->cushionKm, c.cushionKm);
        EXPECT_EQ(stored->widthKm, c.widthKm);
        // A stored area without a list of pieces counts as having none, which is what the rows
        // with 0 expect.
        EXPECT_EQ(stored->pieces.value_or(QList<AreaPiecePayload>()).size(), c.pieces);
    }
    const AreaFields withVenue{AreaMode::draw, block, garden};
    // In Draw mode the chosen venue is added as a piece of its own, 0.25 km round its pin. A piece
    // that already carries the venue's name is not added twice, as the table shows.
    const AreaPiecePayload piece = areaToStore(withVenue)->pieces->first();
    EXPECT_EQ(piece, (AreaPiecePayload{kGardenPin.latitude, kGardenPin.longitude, 0.25, QStringLiteral("Madison Square Garden")}));
    // A venue without a name is "Venue".
    const AreaFields unnamedVenue{AreaMode::draw, block, ChosenVenue{QString(), kGardenPin}};
    EXPECT_EQ(areaToStore(unnamedVenue)->pieces->first().label, u"Venue");
}

} // namespace
