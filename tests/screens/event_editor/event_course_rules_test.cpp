// The race course's pure rules: how a loaded course is announced, the
// counting-zone widths, and what the save makes of a route or an area.
#include "screens/event_editor/event_area_rules.h"
#include "screens/event_editor/event_course_text.h"

#include <gtest/gtest.h>

namespace {

AreaPayload routeArea(QList<GeoPosition> line, std::optional<QList<AreaPiecePayload>> pieces = std::nullopt)
{
    AreaPayload area;
    area.kind = QStringLiteral("route");
    area.label = QStringLiteral("city half 2024");
    GeoPayload geo;
    geo.type = QStringLiteral("LineString");
    geo.line = std::move(line);
    area.geo = geo;
    area.pieces = std::move(pieces);
    return area;
}

AreaPayload drawnSquare()
{
    AreaPayload area;
    area.kind = QStringLiteral("draw");
    GeoPayload geo;
    geo.type = QStringLiteral("Polygon");
    geo.polygon = QList<GeoRing>{{{-74, 40}, {-73, 40}, {-73, 41}, {-74, 41}, {-74, 40}}};
    area.geo = geo;
    return area;
}

const VenueHit kGardenVenue{QStringLiteral("Madison Square Garden"), QStringLiteral("New York"), 40.7505, -73.9934};

} // namespace

TEST(EventCourseRules, ALoadedCourseIsAnnouncedInMilesOrKilometres)
{
    const struct Case {
        double km;
        const char *text;
    } cases[] = {
        {21.0975, "Course loaded — 13.1 mi · city half 2024"},
        {1.52, "Course loaded — 1.5 km · city half 2024"}, // 0.944 mi is under 0.95
        {1.53, "Course loaded — 1.0 mi · city half 2024"},
        {0, "Course loaded — 0.0 km · city half 2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventCourseText::courseLoadedText(c.km, QStringLiteral("city half 2024")), QString::fromUtf8(c.text))
            << c.km;
}

TEST(EventCourseRules, EachWidthChoiceStoresItsBlocksEachSide)
{
    const double expected[] = {0.04, 0.08, 0.16, 0.24};
    for (int choice = 0; choice < 4; ++choice)
        EXPECT_DOUBLE_EQ(EventCourseText::widthKm(choice), expected[choice]) << choice;
    EXPECT_DOUBLE_EQ(EventCourseText::widthKm(7), 0.08); // out of range: the default
}

TEST(EventCourseRules, ARouteIsStoredWithItsWidthFromItsStartAndWithoutARadius)
{
    const AreaPayload route = routeArea({{-73.97, 40.66}, {-73.965, 40.67}});
    const AreaPayload stored = EventAreaRules::storedArea(route, 3, std::nullopt);
    EXPECT_EQ(stored.widthKm, 0.24);
    EXPECT_EQ(stored.geo, route.geo);
    EXPECT_FALSE(stored.pieces);

    const std::optional<GeoCoordinate> start = EventAreaRules::areaCoordinate(route);
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, (GeoCoordinate{40.66, -73.97}));
    EXPECT_EQ(EventAreaRules::storedRadiusKm(route, *start, 1.0), 0);

    // Any other area is placed at its box's centre and reaches its farthest corner.
    const std::optional<GeoCoordinate> centre = EventAreaRules::areaCoordinate(drawnSquare());
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, (GeoCoordinate{40.5, -73.5}));
    EXPECT_NEAR(EventAreaRules::storedRadiusKm(drawnSquare(), *centre, 1.0), 69.9, 0.5);
}

TEST(EventCourseRules, AChosenVenueAddsItsOwnCircleOnce)
{
    const QList<AreaPiecePayload> startFinish{{40.66, -73.97, 0.15, QStringLiteral("Start area")},
                                              {40.67, -73.965, 0.3, QStringLiteral("Finish & gather area")}};
    const AreaPayload stored =
        EventAreaRules::storedArea(routeArea({{-73.97, 40.66}, {-73.965, 40.67}}, startFinish), 1, kGardenVenue);
    ASSERT_TRUE(stored.pieces);
    ASSERT_EQ(stored.pieces->size(), 3);
    EXPECT_EQ(stored.pieces->last(), (AreaPiecePayload{40.7505, -73.9934, 0.25, QStringLiteral("Madison Square Garden")}));

    // Stored again, the venue's circle is there already.
    EXPECT_EQ(EventAreaRules::storedArea(stored, 1, kGardenVenue).pieces, stored.pieces);
    // A venue without a name is "Venue"; a building outline gets no circle.
    VenueHit unnamed = kGardenVenue;
    unnamed.name.clear();
    EXPECT_EQ(EventAreaRules::storedArea(drawnSquare(), 1, unnamed).pieces->first().label, u"Venue");
    AreaPayload outline = drawnSquare();
    outline.kind = QStringLiteral("venue");
    EXPECT_FALSE(EventAreaRules::storedArea(outline, 1, kGardenVenue).pieces);
}

TEST(EventCourseRules, TheMapFramesTheAreaWithAMargin)
{
    const std::optional<MapRegion> framed =
        EventAreaRules::framedRegion(routeArea({{-73.97, 40.66}, {-73.96, 40.68}}));
    ASSERT_TRUE(framed);
    EXPECT_NEAR(framed->center.latitude, 40.67, 1e-9);
    EXPECT_NEAR(framed->center.longitude, -73.965, 1e-9);
    EXPECT_NEAR(framed->latitudeSpan, 0.028, 1e-9);
    EXPECT_NEAR(framed->longitudeSpan, 0.014, 1e-9);

    // A straight north-south line still gets some width; one point is no frame.
    EXPECT_DOUBLE_EQ(EventAreaRules::framedRegion(routeArea({{-73.97, 40.66}, {-73.97, 40.68}}))->longitudeSpan, 0.004);
    EXPECT_FALSE(EventAreaRules::framedRegion(routeArea({{-73.97, 40.66}})));
}
