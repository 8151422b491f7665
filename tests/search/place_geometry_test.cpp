#include "platform/geo_distance.h"
#include "search/place_geometry.h"
#include "search/route_line.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace PlaceGeometry;

namespace {
// Degrees of latitude that make `km` on the flat measure.
double northKm(double km)
{
    return km / GeoDistance::kmPerDegreeLatitude;
}
// Degrees of longitude that make `km` at a latitude on the flat measure.
double eastKm(double km, double latitude)
{
    return km / GeoDistance::kmPerDegreeLongitude(latitude);
}
} // namespace

TEST(GreatCircle, DistancesAndTheHeldHaversineTerm)
{
    const struct Case {
        double lat1, lon1, lat2, lon2, expectedKm;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {0, 0, 1, 0, 12742 * M_PI / 360},   // one degree along a meridian
        {0, 0, 0, 180, 12742 * M_PI / 2},   // antipodes: the term rounds to just above 1
        {90, 0, -90, 0, 12742 * M_PI / 2},
        {40.7128, -74.0060, 40.7128, -74.0060, 0},
    };
    for (const Case &c : cases) {
        const double km = GeoDistance::haversineKm(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_FALSE(std::isnan(km));
        EXPECT_NEAR(km, c.expectedKm, 1e-6) << c.lat1 << "," << c.lon1 << " to " << c.lat2 << "," << c.lon2;
    }
    // Rounding of nearly antipodal points pushes the raw term past 1.
    for (double lon = 179.9999; lon <= 180.0001; lon += 0.00001)
        EXPECT_FALSE(std::isnan(GeoDistance::haversineKm(1e-9, 0, -1e-9, lon)));
}

TEST(RouteLine, WidthDefaultsAndDegenerateLines)
{
    const Ring eastWest{{2.30, 48.85}, {2.40, 48.85}};
    const struct Case {
        const char *what;
        Ring points;
        double widthKm;
        double offsetKm;
        bool inside;
    } cases[] = {
        {"0.05 km off a 0.08 km line", eastWest, 0.08, 0.05, true},
        {"0.08 km off: the width counts", eastWest, 0.08, 0.0799999, true},
        {"0.09 km off a 0.08 km line", eastWest, 0.08, 0.09, false},
        {"0.1 km off", eastWest, 0.08, 0.1, false},
        {"one point is no line", {{2.30, 48.85}}, 0.08, 0, false},
        {"no points", {}, 0.08, 0, false},
        {"negative width", eastWest, -1, 0, false},
        {"NaN width", eastWest, std::nan(""), 0, false},
    };
    for (const Case &c : cases) {
        const RouteLine line(c.points, c.widthKm);
        const std::optional<double> d = line.distanceWithinWidth(48.85 + northKm(c.offsetKm), 2.35);
        EXPECT_EQ(d.has_value(), c.inside) << c.what;
        if (d) {
            EXPECT_NEAR(*d, c.offsetKm, 1e-9) << c.what;
        }
    }
    EXPECT_EQ(RouteLine(eastWest, 1).distanceWithinWidth(std::nan(""), 2.35), std::nullopt);
}

TEST(RouteLine, ReachWidensTowardsThePoles)
{
    // A north-south course with a 5 km width: a point 4 km east of it is
    // inside at any latitude, although a degree of longitude is short up north.
    for (double latitude : {0.0, 45.0, 60.0, 70.0, 80.0, 89.0}) {
        const RouteLine line({{10, latitude - 0.01}, {10, latitude + 0.01}}, 5);
        const std::optional<double> d = line.distanceWithinWidth(latitude, 10 + eastKm(4, latitude));
        ASSERT_TRUE(d) << latitude;
        EXPECT_NEAR(*d, 4, 1e-6) << latitude;
        EXPECT_FALSE(line.distanceWithinWidth(latitude, 10 + eastKm(5.5, latitude))) << latitude;
    }
    EXPECT_GE(longitudeMarginDegrees(0.1, 0), 0.2);
    EXPECT_NEAR(longitudeMarginDegrees(0.1, 70), 0.1 / std::cos(70 * M_PI / 180), 1e-12);
    EXPECT_EQ(longitudeMarginDegrees(0.1, 90), 360);
}

TEST(RouteLine, GridFindsWhatMeasuringEverySegmentFinds)
{
    // A winding 3,000-point course; every answer must equal the plain minimum
    // over all segments whenever that minimum lies within the width.
    QRandomGenerator random(7);
    Ring course;
    double lon = 13.40;
    double lat = 52.50;
    for (int i = 0; i < 3000; ++i) {
        lon += (random.generateDouble() - 0.3) * 0.002;
        lat += (random.generateDouble() - 0.5) * 0.002;
        course.push_back({lon, lat});
    }
    const double width = 0.2;
    const RouteLine line(course, width);
    int inside = 0;
    for (int i = 0; i < 4000; ++i) {
        const Point &near = course[size_t(random.bounded(3000))];
        const double pLat = near.lat + (random.generateDouble() - 0.5) * 0.01;
        const double pLon = near.lon + (random.generateDouble() - 0.5) * 0.01;
        const double exact = polylineDistanceKm(course, pLat, pLon);
        const std::optional<double> found = line.distanceWithinWidth(pLat, pLon);
        if (exact <= width) {
            ASSERT_TRUE(found) << i;
            EXPECT_EQ(*found, exact) << i;
            ++inside;
        } else {
            EXPECT_FALSE(found) << i;
        }
    }
    EXPECT_GT(inside, 500);
}

TEST(Polygons, HolesOutlinesAndEdges)
{
    // A 0.02° square with a 0.01° square hole in its middle.
    const Ring outline{{0, 50}, {0.02, 50}, {0.02, 50.02}, {0, 50.02}};
    const Ring hole{{0.005, 50.005}, {0.015, 50.005}, {0.015, 50.015}, {0.005, 50.015}};
    const std::vector<Polygon> withHole{{outline, hole}};
    const struct Case {
        const char *what;
        double lat, lon;
        bool inside;
    } cases[] = {
        {"in the ring", 50.002, 0.002, true},
        {"in the hole", 50.01, 0.01, false},
        {"outside", 50.03, 0.01, false},
        {"left of the outline", 50.01, -0.001, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(insidePolygons(withHole, c.lat, c.lon), c.inside) << c.what;

    // A polygon without rings, or with an empty outline, is passed over.
    EXPECT_TRUE(insidePolygons({Polygon{}, Polygon{Ring{}}, Polygon{outline}}, 50.01, 0.01));
    EXPECT_FALSE(insidePolygons({}, 50.01, 0.01));

    // The hole's edges count: the middle of the hole is 0.005° from each of
    // them, nearest east and west, where degrees are shorter.
    EXPECT_NEAR(ringEdgeDistanceKm(withHole, 50.01, 0.01), 0.005 * GeoDistance::kmPerDegreeLongitude(50.01), 1e-9);
    // Open and closed rings measure alike, the closing edge included.
    Ring closed = outline;
    closed.push_back(outline.front());
    const double open = ringEdgeDistanceKm({{outline}}, 50.01, -0.001);
    EXPECT_NEAR(open, 0.001 * GeoDistance::kmPerDegreeLongitude(50.01), 1e-9);
    EXPECT_EQ(ringEdgeDistanceKm({{closed}}, 50.01, -0.001), open);
    EXPECT_EQ(ringEdgeDistanceKm({}, 50, 0), unmeasurable);
}

TEST(Polygons, PositionsWithoutTwoNumbersArePassedOver)
{
    const Ring points = readablePoints({{1, 2}, {3}, {}, {4, 5, 100}});
    EXPECT_EQ(points, (Ring{{1, 2}, {4, 5}}));
    EXPECT_EQ(polylineDistanceKm(readablePoints({{1}, {2}}), 0, 0), unmeasurable);
}
