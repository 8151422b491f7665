/*
 * Checks how dated items are matched to events by time and then by place, and what is reported
 * when only the time fits. Most tests build events around one centre, put an item a known distance
 * north of it, turn the events into windows and compare the matches. ShowMatcher is run the same
 * way on library assets, where distance, selection and a scan's own area matter as well. The last
 * test covers what the matchers rely on in MacItem and MacMatch: kind, key, location, duration
 * label and equality.
 */
#include "model/capture_calendar.h"
#include "platform/geo_distance.h"
#include "search/mac_matcher.h"
#include "search/show_matcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double centreLat = 40.7505;
constexpr double centreLon = -73.9934;

QDateTime juneDay(int day, int hour = 12)
{
    return *CaptureCalendar::instant(2024, 6, day, hour, 0, 0);
}

// Degrees of latitude that make `km` of great-circle distance along a meridian.
double meridianDegrees(double km)
{
    // Arc length divided by the earth's radius is the angle in radians, then turned into degrees:
    // 1 km gives about 0.009°. This inverts the haversine distance for points on one meridian, so
    // tests can place items by kilometres.
    return km / (GeoDistance::earthDiameterKm / 2) * 180 / M_PI;
}

// Events share the centre's longitude and differ only in latitude, so distances between them and
// the items simply add up along the meridian.
MacEvent radiusEvent(const QString &id, double radiusKm, double lat = centreLat)
{
    MacEvent event;
    event.id = id;
    event.date = juneDay(10);
    event.latitude = lat;
    event.longitude = centreLon;
    event.radiusKm = radiusKm;
    return event;
}

// A 0.02° square around the centre.
MacEvent areaEvent(const QString &id)
{
    MacEvent event = radiusEvent(id, 1);
    MacArea area;
    area.geoType = QStringLiteral("Polygon");
    const double s = 0.01;
    // Nested as polygons, rings, positions; each position is longitude first, then latitude. The
    // ring is left open, without repeating its first corner.
    area.polys = {{{{centreLon - s, centreLat - s}, {centreLon + s, centreLat - s}, {centreLon + s, centreLat + s},
                    {centreLon - s, centreLat + s}}}};
    event.area = area;
    return event;
}

// Without a distance the item has no location at all, which is what leads to "no_gps".
MacItem itemKmNorth(std::optional<double> km, QDateTime date = juneDay(10))
{
    MacFileInfo info;
    info.date = date;
    info.hasCapture = true;
    if (km) {
        info.lat = centreLat + meridianDegrees(*km);
        info.lon = centreLon;
    }
    return MacItem::fromFile(MacFileEntry{"/photos/IMG_0001.JPG", 1, 0}, info);
}

// Compares event, partial flag and reason, because MacMatch's equality looks at the id alone.
struct Outcome {
    QString eventId;
    bool partial;
    std::optional<QString> reason;
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

std::vector<Outcome> outcomes(const QList<MacMatch> &matches)
{
    std::vector<Outcome> out;
    for (const MacMatch &match : matches)
        out.push_back({match.event->id, match.partial, match.partialReason});
    return out;
}
} // namespace

TEST(MacMatcher, FullAndPartialMatchesAndTheirReasons)
{
    const auto full = [](const char *id) { return Outcome{QString::fromLatin1(id), false, std::nullopt}; };
    const auto partial = [](const char *id, const char *reason) {
        return Outcome{QString::fromLatin1(id), true, QString::fromLatin1(reason)};
    };
    // Every full match is listed, but at most one partial. A radius event counts as too far up to
    // and including 5 km; past that it gives nothing. With A's centre 1 km south and the item 2 km
    // north, A is 3 km away and B 2 km, so B is reported; at equal distance the first listed
    // stays. "too_far" beats "outside_area" in either order, and a radius event out of reach
    // leaves nothing even beside an area. Only an area on its own has no limit, here at 50 km.
    const struct Case {
        const char *what;
        QList<MacEvent> events;
        std::optional<double> km;
        std::vector<Outcome> expected;
    } cases[] = {
        {"inside the radius", {radiusEvent("A", 1)}, 0.5, {full("A")}},
        {"4 km from a 1 km event", {radiusEvent("A", 1)}, 4, {partial("A", "too_far")}},
        {"5 km exactly", {radiusEvent("A", 1)}, 5, {partial("A", "too_far")}},
        {"5.01 km", {radiusEvent("A", 1)}, 5.01, {}},
        {"3 km and 2 km away: the nearer",
         {radiusEvent("A", 1, centreLat - meridianDegrees(1)), radiusEvent("B", 1)},
         2,
         {partial("B", "too_far")}},
        {"2 km from both: the earlier",
         {radiusEvent("A", 1), radiusEvent("B", 1)},
         2,
         {partial("A", "too_far")}},
        {"an area, then a radius event: too far wins", {areaEvent("A"), radiusEvent("B", 1)}, 3,
         {partial("B", "too_far")}},
        {"a radius, then an area event: too far stays", {radiusEvent("A", 1), areaEvent("B")}, 3,
         {partial("A", "too_far")}},
        {"outside an area, 10 km from the radius event: nothing", {areaEvent("A"), radiusEvent("B", 1)}, 10, {}},
        {"outside the only area: never cut off", {areaEvent("A")}, 50, {partial("A", "outside_area")}},
        {"inside the area", {areaEvent("A")}, 0.5, {full("A")}},
        {"fits two events fully", {radiusEvent("A", 1), radiusEvent("B", 2)}, 0.5, {full("A"), full("B")}},
        {"no location, three events", {radiusEvent("A", 1), radiusEvent("B", 1), areaEvent("C")}, std::nullopt,
         {partial("A", "no_gps")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outcomes(MacMatcher::match(itemKmNorth(c.km), MacMatcher::windows(c.events))), c.expected) << c.what;
}

TEST(MacMatcher, AnItemOnTheRadiusIsAFullMatch)
{
    const MacItem item = itemKmNorth(1);
    // The radius is computed from the item's own coordinates rather than written as 1, so both
    // sides of the comparison are the same number and rounding cannot decide the edge, which is
    // inclusive.
    MacEvent event = radiusEvent("A", GeoDistance::haversineKm(*item.lat, *item.lon, centreLat, centreLon));
    const QList<MacMatch> matches = MacMatcher::match(item, MacMatcher::windows({event}));
    ASSERT_EQ(matches.size(), 1);
    EXPECT_FALSE(matches[0].partial);
    EXPECT_EQ(matches[0].id, QStringLiteral("/photos/IMG_0001.JPG|A"));
}

TEST(MacMatcher, TimeComesFirstAndUndatedEventsNeverMatch)
{
    // A radius of 1000 km keeps place from ruling anything out, so only the date can. Setting
    // allTime does not help an event without a date: windows leaves it out, hence one window from
    // two events.
    MacEvent undated = radiusEvent("U", 1000);
    undated.date.reset();
    undated.allTime = true;
    MacEvent otherDay = radiusEvent("D", 1000);
    otherDay.date = juneDay(11);
    const QList<MacMatcher::Window> windows = MacMatcher::windows({undated, otherDay});
    EXPECT_EQ(windows.size(), 1);
    EXPECT_TRUE(MacMatcher::match(itemKmNorth(0), windows).isEmpty());
    EXPECT_EQ(MacMatcher::match(itemKmNorth(0, juneDay(11)), windows).size(), 1);
}

TEST(MacMatcher, AreaPiecesRoutesAndCushions)
{
    const auto located = [](double lat, double lon) {
        MacFileInfo info;
        info.date = juneDay(10);
        info.hasCapture = true;
        info.lat = lat;
        info.lon = lon;
        return MacItem::fromFile(MacFileEntry{"/p.jpg", 1, 0}, info);
    };
    // The area decides in place of the 1 km radius. Since a lone area gives a partial match even
    // to an item outside it, the result is not empty and the checks below can read element 0.
    const auto withArea = [](MacArea area) {
        MacEvent event = radiusEvent("A", 1);
        event.area = std::move(area);
        return MacMatcher::windows({event});
    };
    // Routes and polygon edges are measured on the flat scale, pieces by great circle, so offsets
    // near a limit use kmLat for the former and meridianDegrees for the latter.
    const double kmLat = GeoDistance::kmPerDegreeLatitude;

    MacArea piece;
    piece.pieces = {MacArea::Piece{centreLat, centreLon, 0.3}};
    EXPECT_FALSE(MacMatcher::match(located(centreLat + meridianDegrees(0.3), centreLon), withArea(piece))[0].partial);
    EXPECT_TRUE(MacMatcher::match(located(centreLat + meridianDegrees(0.31), centreLon), withArea(piece))[0].partial);

    MacArea route;
    route.geoType = QStringLiteral("LineString");
    // An east-west line through the centre with no width set: the limit that then applies lies
    // between 0.079 and 0.09 km.
    route.line = QList<QList<double>>{{centreLon - 0.01, centreLat}, {centreLon + 0.01, centreLat}};
    EXPECT_FALSE(MacMatcher::match(located(centreLat + 0.079 / kmLat, centreLon), withArea(route))[0].partial);
    EXPECT_TRUE(MacMatcher::match(located(centreLat + 0.09 / kmLat, centreLon), withArea(route))[0].partial);
    MacArea unreadable = route;
    // Positions with a single number are passed over, which leaves no line, so even the centre,
    // which lies on the readable route, is outside.
    unreadable.line = QList<QList<double>>{{centreLon}, {centreLat}};
    EXPECT_TRUE(MacMatcher::match(located(centreLat, centreLon), withArea(unreadable))[0].partial);

    // A polygon with a hole: in the hole is outside unless within the cushion
    // of the hole's edge; a cushion of 0 is none.
    MacArea holed;
    holed.geoType = QStringLiteral("Polygon");
    const double o = 0.02, h = 0.01;
    holed.polys = {{{{centreLon - o, centreLat - o}, {centreLon + o, centreLat - o}, {centreLon + o, centreLat + o},
                     {centreLon - o, centreLat + o}},
                    {{centreLon - h, centreLat - h}, {centreLon + h, centreLat - h}, {centreLon + h, centreLat + h},
                     {centreLon - h, centreLat + h}}}};
    // The hole reaches 0.01°, about 1.1 km, north of the centre, so this point is about 1 km
    // north. Its 0.1 km to the edge is covered by a cushion of 0.2 but not by none or 0.
    const double nearHoleEdge = centreLat + h - 0.1 / kmLat; // 0.1 km inside the hole
    for (const auto &[cushion, expectedPartial] :
         std::vector<std::pair<std::optional<double>, bool>>{{std::nullopt, true}, {0.0, true}, {0.2, false}}) {
        holed.cushionKm = cushion;
        EXPECT_EQ(MacMatcher::match(located(nearHoleEdge, centreLon), withArea(holed))[0].partial, expectedPartial)
            << cushion.value_or(-1);
    }

    // Pieces and no geometry type: only the pieces count.
    MacArea piecesOnly = piece;
    // The point tested lies 0.015° north, between the hole's edge at 0.01° and the outline at
    // 0.02°, so the polygon would hold it. The 0.3 km piece does not, and with no geoType set the
    // result is partial.
    piecesOnly.polys = holed.polys;
    EXPECT_TRUE(MacMatcher::match(located(centreLat + 0.015, centreLon), withArea(piecesOnly))[0].partial);
}

TEST(ShowMatcher, KeepsDistancesAndTakesTheScansOwnArea)
{
    ConcertShow show;
    show.id = QUuid::fromString(QStringLiteral("{0b5f7a52-3c1e-4d7e-9a65-5f1a0c2b7d11}"));
    show.date = juneDay(10);
    show.latitude = centreLat;
    show.longitude = centreLon;
    show.radiusKm = 1;

    LibraryAsset asset;
    asset.localIdentifier = QStringLiteral("ID/L0/001");
    const auto matchAt = [&](std::optional<double> km, const QHash<QUuid, AreaPayload> &areas = {}) {
        // The asset is shared by all calls, so a location from an earlier call has to be cleared
        // before the case without one.
        asset.location.reset();
        if (km)
            asset.location = LibraryLocation{centreLat + meridianDegrees(*km), centreLon, std::nullopt};
        return ShowMatcher::match(asset, ShowMatcher::windows({show}, areas), juneDay(10),
                                  CaptureMoment::of(juneDay(10)));
    };

    QList<MatchedPhoto> photos = matchAt(0.999);
    ASSERT_EQ(photos.size(), 1);
    // The event part of the id is the UUID in upper case without braces, although it was parsed
    // from lower case with them.
    EXPECT_EQ(photos[0].id, QStringLiteral("ID/L0/001|0B5F7A52-3C1E-4D7E-9A65-5F1A0C2B7D11"));
    EXPECT_NEAR(photos[0].distanceKm, 0.999, 1e-9);
    EXPECT_TRUE(photos[0].isSelected);

    photos = matchAt(4.9);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_TRUE(photos[0].partial);
    EXPECT_FALSE(photos[0].isSelected);
    EXPECT_EQ(photos[0].partialReason, QStringLiteral("too_far"));
    EXPECT_NEAR(photos[0].distanceKm, 4.9, 1e-9);
    EXPECT_TRUE(matchAt(5.1).isEmpty());

    photos = matchAt(std::nullopt);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].partialReason, QStringLiteral("no_gps"));
    // Without a location the distance is 0, so only the reason tells such a photo from one at the
    // centre.
    EXPECT_EQ(photos[0].distanceKm, 0);

    // The scan's own area for the event replaces the event's: a piece
    // without a radius holds 0.3 km.
    AreaPayload area;
    area.kind = QStringLiteral("venue");
    area.pieces = QList<AreaPiecePayload>{{centreLat, centreLon, std::nullopt, std::nullopt}};
    photos = matchAt(0.25, {{show.id, area}});
    ASSERT_EQ(photos.size(), 1);
    EXPECT_FALSE(photos[0].partial);
    EXPECT_NEAR(photos[0].distanceKm, 0.25, 1e-9);
    // 0.35 km is well within the show's 1 km radius; the partial result proves that the area took
    // the radius's place.
    photos = matchAt(0.35, {{show.id, area}});
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].partialReason, QStringLiteral("outside_area"));

    // A "Polygon" without coordinates holds nothing.
    AreaPayload empty;
    empty.kind = QStringLiteral("draw");
    empty.geo = GeoPayload{QStringLiteral("Polygon"), std::nullopt, std::nullopt, std::nullopt};
    photos = matchAt(0.0, {{show.id, empty}});
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].partialReason, QStringLiteral("outside_area"));
}

TEST(MacItem, KindsKeysAndDurations)
{
    MacFileInfo info;
    info.date = juneDay(10);
    // The label cuts fractions off, so 59.9 seconds read "0:59" and not "1:00".
    info.duration = 59.9;
    const MacItem movie = MacItem::fromFile(MacFileEntry{"/clips/A.MOV", 1, 0}, info);
    EXPECT_TRUE(movie.isVideo);
    EXPECT_FALSE(movie.hasLocation());
    // The same info, duration included, still gives a photo: the file name's extension decides, in
    // either case of letters.
    const MacItem still = MacItem::fromFile(MacFileEntry{"/clips/a.jpg", 1, 0}, info);
    EXPECT_FALSE(still.isVideo);

    const auto event = std::make_shared<const MacEvent>();
    const MacMatch match{MacMatch::idOf(movie.key, QStringLiteral("E")), std::make_shared<const MacItem>(movie), event,
                         false, std::nullopt};
    EXPECT_EQ(match.durationLabel(), QStringLiteral("0:59"));
    // Equal although item, partial flag and reason differ, because only the id counts.
    EXPECT_EQ((MacMatch{match.id, std::make_shared<const MacItem>(still), event, true, QStringLiteral("no_gps")}),
              match);
    EXPECT_EQ(QSet<MacMatch>({match, match}).size(), 1);

    // A key keeps a name that is not UTF-8 apart from its neighbours.
    const MacItem latin1 = MacItem::fromFile(MacFileEntry{"/cards/caf\xe9.jpg", 1, 0}, info);
    const MacItem other = MacItem::fromFile(MacFileEntry{"/cards/caf\xe8.jpg", 1, 0}, info);
    EXPECT_NE(latin1.key, other.key);

    LibraryAsset asset;
    asset.localIdentifier = QStringLiteral("X");
    // A location that is present but holds NaN counts as none.
    asset.location = LibraryLocation{std::nan(""), 2, std::nullopt};
    EXPECT_FALSE(MacItem::fromAsset(asset, juneDay(10)).hasLocation());
}
