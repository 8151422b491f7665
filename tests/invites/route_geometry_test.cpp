/*
 * Feeds small hand-made inputs to the route geometry functions and compares the results with
 * worked values. GPX text goes in as latitude and longitude attributes and comes out as positions
 * that hold longitude first, while area pieces, circle centres and fit centres take latitude
 * first, so many expectations swap the pair. Distances are checked against degrees turned into
 * kilometres through the module's own constants. The tests share no state, only two small
 * builders, and can run in any order.
 */
#include "invites/route_geometry.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <numbers>
#include <random>

using namespace RouteGeometry;

namespace {
// Wraps a fragment in a declaration and a root element without checking it, so a case can pass a
// body that no XML parser would accept.
QString gpx(const char *body)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test">)")
        + QString::fromUtf8(body) + QStringLiteral("</gpx>");
}

// The first ring is the outer boundary and the second the hole. Each repeats its first position at
// the end, so the two hold eight positions together.
GeoPayload polygonWithHole()
{
    GeoPayload geo;
    geo.type = QStringLiteral("Polygon");
    geo.polygon = QList<GeoRing>{
        {{0, 0}, {1, 0}, {1, 1}, {0, 0}},
        {{0.2, 0.1}, {0.3, 0.1}, {0.2, 0.2}, {0.2, 0.1}},
    };
    return geo;
}
} // namespace

TEST(RouteGeometryTest, ParsesTrackAndRoutePointsInTextOrder)
{
    struct Case {
        const char *name;
        const char *body;
        QList<GeoPosition> expected;
    };
    // A number may hold only an optional minus, digits and dots, which is why +1, 1e1 and a lone
    // minus give nothing. The text 1.2.3 passes that rule but fails conversion, so its point alone
    // is dropped and the scan goes on to the next. Latitude must come before longitude inside one
    // tag, because a closing bracket between them ends the search. Waypoints are left out: the one
    // at 9, 9 is missing from the first expected list.
    const Case cases[] = {
        {"segments, routes and waypoints",
         R"(<wpt lat="9" lon="9"/><trk><trkseg><trkpt lat="40.5" lon="-73.25"><ele>10</ele><time>2024-05-19T10:00:00Z</time></trkpt>
            </trkseg><trkseg><trkpt lat="41" lon="-74"/></trkseg></trk><rte><rtept lat="-1.5" lon="2.5"/></rte>)",
         {{-73.25, 40.5}, {-74, 41}, {2.5, -1.5}}},
        {"lon before lat", R"(<trk><trkseg><trkpt lon="-73" lat="40"/></trkseg></trk>)", {}},
        {"namespace prefix", R"(<trk><trkseg><gpx:trkpt lat="40" lon="-73"/></trkseg></trk>)", {}},
        {"element names are case-sensitive", R"(<TRKPT lat="40" lon="-73"/>)", {}},
        {"single-quoted attributes", R"(<trkpt lat='40' lon='-73'/><trkpt lat="41" lon='-74'/>)", {}},
        {"unreadable latitude skipped", R"(<trkpt lat="1" lon="1"/><trkpt lat="1.2.3" lon="2"/><trkpt lat="3" lon="3"/>)",
         {{1, 1}, {3, 3}}},
        {"plus sign and exponent", R"(<trkpt lat="+1" lon="1"/><trkpt lat="1e1" lon="1"/><trkpt lat="-" lon="1"/>)", {}},
        {"extra attributes between", R"(<trkpt id="a" lat="5" ele="1" lon="6"/>)", {{6, 5}}},
        {"attributes over several lines", "<trkpt\n  lat=\"5\"\n  lon=\"6\">", {{6, 5}}},
        {"lat and lon in different tags", R"(<trkpt lat="5"><extensions lon="6"/></trkpt>)", {}},
        {"an unescaped ampersand before the track",
         R"(<metadata><name>Fish & Chips 10K</name></metadata><trk><trkseg><trkpt lat="51.5" lon="-0.1"/></trkseg></trk>)",
         {{-0.1, 51.5}}},
        {"comments and CDATA are text like any other",
         R"(<!-- <trkpt lat="1" lon="2"/> --><trk><desc><![CDATA[<rtept lat="3" lon="4">]]></desc></trk>)",
         {{2, 1}, {4, 3}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseGPXTrack(gpx(c.body)), c.expected) << c.name;
}

TEST(RouteGeometryTest, TextThatIsNotWellFormedStillGivesItsPoints)
{
    // The third point breaks off inside its latitude, before the closing quote, so only the two
    // complete ones count.
    const QString truncated = QStringLiteral(R"(<gpx><trk><trkseg><trkpt lat="1" lon="2"/><trkpt lat="3" lon="4"/><trkpt lat="5)");
    // The extra parentheses around the expected list keep the preprocessor from splitting the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(parseGPXTrack(truncated), (QList<GeoPosition>{{2, 1}, {4, 3}}));
    // A point is complete once the quote after its longitude is read; the closing bracket isn't
    // needed.
    const QString unclosedLast = QStringLiteral(R"(<trkpt lat="1" lon="2"><trkpt lat="3" lon="4")");
    EXPECT_EQ(parseGPXTrack(unclosedLast), (QList<GeoPosition>{{2, 1}, {4, 3}}));
    // No tag ever closes: each still gives its point.
    QString neverClosed;
    for (int i = 0; i < 1000; ++i)
        neverClosed += QStringLiteral(R"(<trkpt lat="%1" lon="2" )").arg(i);
    const QList<GeoPosition> open = parseGPXTrack(neverClosed);
    // Stops here on a wrong count, since last() below needs a list that isn't empty.
    ASSERT_EQ(open.size(), 1000);
    EXPECT_EQ(open.last(), (GeoPosition{2, 999}));
    EXPECT_TRUE(parseGPXTrack(QStringLiteral("not xml at all")).isEmpty());
    EXPECT_TRUE(parseGPXTrack(QString()).isEmpty());
}

TEST(RouteGeometryTest, BlankLinesBeforeTheDeclarationAreRead)
{
    // XML allows nothing before the declaration, so a strict parser would refuse this text.
    EXPECT_EQ(parseGPXTrack(QStringLiteral("\r\n  ") + gpx(R"(<trkpt lat="1" lon="2"/>)")), (QList<GeoPosition>{{2, 1}}));
}

// The scan reads exactly what this pattern finds, over text of any shape.
TEST(RouteGeometryTest, ScanFindsWhatThePointPatternFinds)
{
    // The raw string needs the delimiter "re" because the pattern itself holds a parenthesis
    // followed by a quote, which would end a plain raw string early.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<(?:trkpt|rtept)[^>]*?lat="(-?[0-9.]+)"[^>]*?lon="(-?[0-9.]+)")re"));
    const auto byPattern = [](const QString &text) {
        QList<GeoPosition> points;
        // Matches don't overlap: each search starts where the last match ended, so the scan has to
        // resume at the same place to agree.
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            bool latOk = false;
            bool lonOk = false;
            const double lat = match.capturedView(1).toDouble(&latOk);
            const double lon = match.capturedView(2).toDouble(&lonOk);
            if (latOk && lonOk)
                points.append({lon, lat});
        }
        return points;
    };
    // Whole and broken fragments are mixed so that random joins often come close to a point. For
    // example "<trkpt", " lat=\"", "1", "\" " and " lon=\"-2\"" join into a point with longitude
    // -2 and latitude 1.
    const char *pieces[] = {"<trkpt", "<rtept", "<trkpt ", "<gpx:trkpt ", "<trk", " lat=\"", " lon=\"", "lat='", "lat=\"1",
                            "lon=\"-2", " lat=\"1.5\"", " lon=\"-2\"", "1", "-", ".", "\"", "\" ", ">", "/>", "<", "x", " ", "&", "<!--", "-->", "\n"};
    // The fixed seed makes a failing text come up again on the next run with the same standard
    // library.
    std::mt19937 random(20240519);
    // The distribution includes both its bounds, hence the minus one.
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    int withPoints = 0;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += QLatin1String(pieces[piece(random)]);
        const QList<GeoPosition> expected = byPattern(text);
        // Counts texts with at least one point, not the points. Without this count the test could
        // pass by comparing empty lists only.
        withPoints += expected.isEmpty() ? 0 : 1;
        ASSERT_EQ(parseGPXTrack(text), expected) << text.toStdString();
    }
    EXPECT_GT(withPoints, 100) << "the generated texts should hold points often enough to compare";
}

TEST(RouteGeometryTest, SimplifiesByDouglasPeucker)
{
    // The middle point's distance from the segment (0,0)-(2,0), measured at its own latitude.
    const double onTolerance = 0.001 * kmPerDegreeLatitude;
    struct Case {
        const char *name;
        QList<GeoPosition> track;
        double toleranceKm;
        QList<GeoPosition> expected;
    };
    // A point exactly at the tolerance is dropped; nextafter lowers the tolerance by one
    // representable step, and the same point stays. In the loop, (1,1) lies about 157 km from the
    // start and is kept, while the other corners are then about 79 km from the diagonal, under
    // 120. In the tie, 0.01° is about 1.1 km, over 0.9, so (1,0.01) is kept; (3,0.01) is then
    // about 0.0067°, or 0.74 km, from the new segment and goes. A position with a single
    // coordinate is removed before anything is measured.
    const Case cases[] = {
        {"two points", {{0, 0}, {5, 5}}, 1000, {{0, 0}, {5, 5}}},
        {"middle on the segment", {{0, 0}, {1, 1}, {2, 2}}, 0.001, {{0, 0}, {2, 2}}},
        {"middle exactly at the tolerance", {{0, 0}, {1, 0.001}, {2, 0}}, onTolerance, {{0, 0}, {2, 0}}},
        {"middle just beyond the tolerance", {{0, 0}, {1, 0.001}, {2, 0}}, std::nextafter(onTolerance, 0.0),
         {{0, 0}, {1, 0.001}, {2, 0}}},
        // Ends coincide: distances are taken from the start, so the far corner splits first.
        {"closed loop", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 120, {{0, 0}, {1, 1}, {0, 0}}},
        // Both middles lie 0.01° off the line; the earlier one is taken and the later is then close enough.
        {"tie goes to the earlier point", {{0, 0}, {1, 0.01}, {3, 0.01}, {4, 0}}, 0.9, {{0, 0}, {1, 0.01}, {4, 0}}},
        {"short positions dropped", {{0, 0}, {7}, {1, 1}, {2, 2}}, 0.001, {{0, 0}, {2, 2}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(simplifyTrack(c.track, c.toleranceKm), c.expected) << c.name;
}

TEST(RouteGeometryTest, StartAndFinishPieces)
{
    EXPECT_TRUE(startFinishPieces({}).isEmpty());

    // A track of one point is both start and finish, so it still gives two pieces at the same
    // place.
    const QList<AreaPiecePayload> single = startFinishPieces({{-73.5, 40.25}});
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single[0], (AreaPiecePayload{40.25, -73.5, 0.15, QStringLiteral("Start area")}));
    EXPECT_EQ(single[1], (AreaPiecePayload{40.25, -73.5, 0.3, QStringLiteral("Finish & gather area")}));

    // Only the ends matter: (3,4) appears in neither piece.
    const QList<AreaPiecePayload> course = startFinishPieces({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(course[0].lat, 2);
    EXPECT_EQ(course[0].lon, 1);
    EXPECT_EQ(course[1].lat, 6);
    EXPECT_EQ(course[1].lon, 5);
}

TEST(RouteGeometryTest, TrackLengthAlongTheGreatCircle)
{
    EXPECT_EQ(trackLengthKm({{1, 1}}), 0);
    // A full circle is pi times the diameter for 360 degrees, so one degree along a meridian is
    // that over 360. The two steps below add up to two degrees.
    EXPECT_NEAR(trackLengthKm({{10, 0}, {10, 1}}), earthDiameterKm * std::numbers::pi / 360, 1e-9);
    EXPECT_NEAR(trackLengthKm({{10, 0}, {10, 1}, {10, 2}}), earthDiameterKm * std::numbers::pi / 180, 1e-9);
}

TEST(RouteGeometryTest, OutlinesAndVerticesOfGeometries)
{
    GeoPayload line;
    line.type = QStringLiteral("LineString");
    line.line = QList<GeoPosition>{{0, 0}, {1, 1}};
    // An open line has vertices but no outline.
    EXPECT_TRUE(geoLines(line).isEmpty());
    EXPECT_EQ(geoVertices(line), line.line);
    EXPECT_TRUE(geoLines(std::nullopt).isEmpty());
    EXPECT_TRUE(geoVertices(std::nullopt).isEmpty());

    const GeoPayload withHole = polygonWithHole();
    // Only the outer ring is an outline, while the vertices take in the hole as well, ring after
    // ring, with the repeated closing positions kept.
    EXPECT_EQ(geoLines(withHole), QList<GeoRing>{withHole.polygon->first()});
    EXPECT_EQ(geoVertices(withHole), withHole.polygon->at(0) + withHole.polygon->at(1));

    GeoPayload multi;
    multi.type = QStringLiteral("MultiPolygon");
    // The middle polygon has no rings, so it must be skipped instead of asked for its first one.
    multi.multi = QList<GeoPolygon>{*withHole.polygon, {}, {{{5, 5}, {6, 5}, {5, 6}, {5, 5}}}};
    EXPECT_EQ(geoLines(multi), (QList<GeoRing>{withHole.polygon->first(), {{5, 5}, {6, 5}, {5, 6}, {5, 5}}}));
    // Four outer, four hole and four from the last polygon.
    EXPECT_EQ(geoVertices(multi).size(), 12);
}

TEST(RouteGeometryTest, CirclePolygonRunsCounterClockwiseFromEast)
{
    const double latitude = 40;
    // A degree of longitude shrinks with the cosine of the latitude, to about 0.77 of its equator
    // length at 40°, so east offsets divide by this and north offsets don't.
    const double kx = kmPerDegreeLatitude * std::cos(latitude * std::numbers::pi / 180);
    const GeoPayload circle = circlePolygon(24, latitude, -73, 1);
    EXPECT_EQ(circle.type, u"Polygon");
    EXPECT_FALSE(circle.line.has_value());
    ASSERT_EQ(circle.polygon->size(), 1);
    const GeoRing ring = circle.polygon->first();
    // 24 segments need 24 corners plus the first one again to close the ring.
    ASSERT_EQ(ring.size(), 25);
    EXPECT_EQ(ring.first(), ring.last());
    EXPECT_DOUBLE_EQ(ring[0][0], -73 + 1 / kx);
    EXPECT_DOUBLE_EQ(ring[0][1], latitude);
    // Corner 6 of 24 is a quarter turn. The cosine there is only nearly zero in floating point,
    // hence the small tolerance.
    EXPECT_NEAR(ring[6][0], -73, 1e-12); // north
    EXPECT_DOUBLE_EQ(ring[6][1], latitude + 1 / kmPerDegreeLatitude);

    // A radius of 0 still makes a 20 m circle; no segments make an empty ring.
    EXPECT_DOUBLE_EQ(circlePolygon(24, latitude, -73, 0).polygon->first()[0][0], -73 + 0.02 / kx);
    // The polygon still holds one ring, an empty one, which differs from having no rings.
    EXPECT_EQ(circlePolygon(0, latitude, -73, 1).polygon, QList<GeoRing>{GeoRing{}});
}

TEST(RouteGeometryTest, FitRadiusRoundsTheFarthestVertex)
{
    const double kmPerDegreeOnMeridian = earthDiameterKm * std::numbers::pi / 360;
    // Builds a line from the origin to a point that many kilometres due north, so the expected
    // distance is known. The one-coordinate position at the end must be ignored.
    const auto lineTo = [&](double km) {
        GeoPayload geo;
        geo.type = QStringLiteral("LineString");
        geo.line = QList<GeoPosition>{{0, 0}, {0, km / kmPerDegreeOnMeridian}, {7}};
        return std::optional(geo);
    };
    EXPECT_EQ(fitRadiusKm(std::nullopt, 0, 0), std::nullopt);
    // When every vertex sits on the centre there is no radius at all, not a radius of 0.
    EXPECT_EQ(fitRadiusKm(lineTo(0), 0, 0), std::nullopt);
    // Radii go to the nearest hundredth of a kilometre: 0.123 falls to 0.12 and 0.1251 rises to
    // 0.13.
    EXPECT_DOUBLE_EQ(*fitRadiusKm(lineTo(0.123), 0, 0), 0.12);
    EXPECT_DOUBLE_EQ(*fitRadiusKm(lineTo(0.1251), 0, 0), 0.13);
    EXPECT_DOUBLE_EQ(*fitRadiusKm(circlePolygon(24, 40, -73, 2.5), 40, -73), 2.5);
}
