/*
 * Checks PlaceSearch and HostRequestPacer: which geocoder hits become places or venue outlines,
 * what is sent, and how requests to one host are spaced. A DevCloud server plays the geocoder and
 * answers from a small gazetteer file, written once and shared by the suite. Typed text passes
 * through searchPlaceAreas() to a list of PlaceHit; searchPlaces() takes a venue name and a point
 * and falls back from a name search to a reverse look-up at that point. A failure shows as an
 * empty result, so several tests read the server's request log to tell what was sent.
 */
#include "invites/place_search.h"

#include "platform/app_config.h"
#include "platform/http_client.h"
#include "platform/json_codec.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A square outline of `half` degrees around a point, as the geocoder gives it.
QJsonObject square(double lat, double lon, double half)
{
    // GeoJSON puts longitude first and wants a closed ring, so the first corner is repeated as the
    // fifth. square(10, 10, 0.01) runs from 9.99 to 10.01 both ways.
    const QJsonArray ring{QJsonArray{lon - half, lat - half}, QJsonArray{lon + half, lat - half},
                          QJsonArray{lon + half, lat + half}, QJsonArray{lon - half, lat + half},
                          QJsonArray{lon - half, lat - half}};
    return {{QStringLiteral("type"), QStringLiteral("Polygon")}, {QStringLiteral("coordinates"), QJsonArray{ring}}};
}

// Takes lat and lon as JSON values, so that an entry can hold a number where the other entries
// have text; Oddity Garden South does.
QJsonObject place(const char *name, const QJsonValue &lat, const QJsonValue &lon, const QJsonValue &geo)
{
    QJsonObject entry{{QStringLiteral("display_name"), QString::fromUtf8(name)},
                      {QStringLiteral("lat"), lat},
                      {QStringLiteral("lon"), lon}};
    if (!geo.isUndefined())
        entry.insert(QStringLiteral("geojson"), geo);
    return entry;
}

// The arena's centre is 0.025° north of the park's. The park ends at 40.6702 and the arena begins
// at 40.6832, so a reverse look-up at the park's centre can't land in the arena.
const QJsonObject kProspect = square(40.6602, -73.9690, 0.01);
const QJsonObject kFarArena = square(40.6852, -73.9690, 0.002);
const QJsonObject kRockHall = square(41.5085, -81.6954, 0.001);

QString gazetteerFile(const TempDir &dir)
{
    const QJsonArray places{
        place("Prospect Park, Brooklyn, Kings County, New York, United States", QStringLiteral("40.6602"),
              QStringLiteral("-73.9690"), kProspect),
        place("Park Slope Armory, Brooklyn", QStringLiteral("40.6625"), QStringLiteral("-73.9846"),
              json(R"({"type": "Point", "coordinates": [-73.9846, 40.6625]})")),
        place("Far Park Arena, Elsewhere", QStringLiteral("40.6852"), QStringLiteral("-73.9690"), kFarArena),
        place("Rock & Roll Hall, Cleveland, Ohio, United States, Earth", QStringLiteral("41.5085"),
              QStringLiteral("-81.6954"), kRockHall),
        place("Rock Bottom Bar, Cleveland", QStringLiteral("41.5"), QStringLiteral("-81.7"), square(41.5, -81.7, 0.001)),
        place("Quiet Meadow, Vermont", QStringLiteral(" 44.1"), QStringLiteral("-72.5"), square(44.1, -72.5, 0.01)),
        place("Oddity Garden North", QStringLiteral("10"), QStringLiteral("10"), square(10, 10, 0.01)),
        place("Oddity Garden South", 10.5, QStringLiteral("10"), square(10.5, 10, 0.01)),
    };
    const QString path = dir.filePath(QStringLiteral("gazetteer.json"));
    // The file closes when it goes out of scope on return, so the JSON is written out before the
    // server is given the path.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(JsonCodec::serialize(places));
    return path;
}

class PlaceSearchTest : public DevCloudTest {
protected:
    // Hides the base class's set-up, because this server needs the gazetteer option. The file must
    // be written before the server is created.
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        DevCloud::Options options;
        options.gazetteerFile = gazetteerFile(*folder);
        cloud = new DevCloud(options);
    }
    static void TearDownTestSuite()
    {
        // The folder goes last, since the server was started with a file inside it.
        DevCloudTest::TearDownTestSuite();
        delete folder;
    }

    static AppConfig config()
    {
        AppConfig settings;
        settings.nominatimUrl = cloud->nominatimUrl();
        settings.version = QStringLiteral("1.0");
        settings.contactEmail = QStringLiteral("dev@loomvale.test");
        return settings;
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const QJsonValue &entry : cloud->requests())
            paths.append(entry.toObject().value(QStringLiteral("path")).toString());
        return paths;
    }

    static TempDir *folder;
    HttpClient http;
    // Spacing is checked on its own below; here it would only slow the suite.
    HostRequestPacer pacer{1ms};
    PlaceSearch search{http, config(), pacer};
};
TempDir *PlaceSearchTest::folder = nullptr;

} // namespace

TEST_F(PlaceSearchTest, AreaSearchOffersPlacesWithOutlines)
{
    const QList<PlaceHit> parks = runTask(search.searchPlaceAreas(QStringLiteral("  park ")));
    ASSERT_EQ(parks.size(), 2); // the armory is only a point
    EXPECT_EQ(parks[0].name, u"Prospect Park");
    EXPECT_EQ(parks[0].detail, u"Brooklyn, Kings County");
    EXPECT_EQ(parks[0].lat, 40.6602);
    EXPECT_EQ(parks[0].geo, *GeoPayload::fromJson(kProspect));
    EXPECT_EQ(parks[1].name, u"Far Park Arena");
    EXPECT_EQ(parks[1].detail, u"Elsewhere");
    EXPECT_NE(parks[0].id, parks[1].id);

    const QUrlQuery query(cloud->requests().at(0).toObject().value(QStringLiteral("query")).toString());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("limit")), u"6");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("polygon_threshold")), u"0.0002");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), u"park");
}

TEST_F(PlaceSearchTest, QueryReachesTheGeocoderWholeAsOneValue)
{
    const QList<PlaceHit> halls = runTask(search.searchPlaceAreas(QStringLiteral("Rock & Roll")));
    ASSERT_EQ(halls.size(), 1);
    EXPECT_EQ(halls[0].name, u"Rock & Roll Hall");
    EXPECT_EQ(halls[0].detail, u"Cleveland, Ohio");
    // Cut at the ampersand, the query would also have found the bar.
}

TEST_F(PlaceSearchTest, ShortQueriesSendNothingAndFailuresGiveNothing)
{
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral(" a "))).isEmpty());
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("    "))).isEmpty());
    // One character each, though two UTF-16 units: a decomposed é and an emoji.
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("e\u0301"))).isEmpty());
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("\U0001F3DF"))).isEmpty());
    // Has to stand before the searches below, which do send requests.
    EXPECT_TRUE(cloud->requests().isEmpty());

    // One mistyped hit makes the whole reply unreadable.
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("Oddity"))).isEmpty());
    // The narrower query leaves out the entry with the numeric latitude, and the well-typed one is
    // found again.
    EXPECT_EQ(runTask(search.searchPlaceAreas(QStringLiteral("Oddity North"))).size(), 1);
    // Coordinates with surrounding white space do not convert.
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("Quiet Meadow"))).isEmpty());

    cloud->injectFault({QStringLiteral("/nominatim/search"), Fault::Action::Status, 503, {}, 0, 1, {}});
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("park"))).isEmpty());
    cloud->injectFault({QStringLiteral("/nominatim/search"), Fault::Action::Malformed, 200, {}, 0, 1, {}});
    EXPECT_TRUE(runTask(search.searchPlaceAreas(QStringLiteral("park"))).isEmpty());
}

TEST_F(PlaceSearchTest, NamesAndDetailsFromTheDisplayName)
{
    struct Case {
        std::optional<QString> displayName;
        QString name;
        QString detail;
    };
    // A display name is split at commas, its parts are trimmed and empty ones dropped; the first
    // is the name and up to two more the detail. So ",,Lone," gives Lone with no detail. Without a
    // display name the typed text is split in the same way.
    const Case cases[] = {
        {QStringLiteral("P, Q, R, S, T"), QStringLiteral("P"), QStringLiteral("Q, R")},
        {QStringLiteral("Hall,\tTown"), QStringLiteral("Hall"), QStringLiteral("Town")},
        // Every Unicode space separator trims like a space; a line break stays.
        {QStringLiteral("\u00a0Hall\u2009, Town\n"), QStringLiteral("Hall"), QStringLiteral("Town\n")},
        {QStringLiteral(",,Lone,"), QStringLiteral("Lone"), QString()},
        {std::nullopt, QStringLiteral("Main Square"), QStringLiteral("Old Town")},
    };
    for (const Case &c : cases) {
        NominatimHit hit{QStringLiteral("1.5"), QStringLiteral("2.5"), c.displayName, GeoPayload::fromJson(kProspect)};
        const std::optional<PlaceHit> place = PlaceSearch::placeHit(hit, QStringLiteral("Main Square, Old Town"));
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->name, c.name);
        EXPECT_EQ(place->detail, c.detail);
    }
    // The type text alone decides: a "Polygon" without usable coordinates passes.
    NominatimHit shapeless{QStringLiteral("1"), QStringLiteral("2"), std::nullopt,
                           GeoPayload::fromJson(json(R"({"type": "Polygon", "coordinates": [[1, 2]]})").toObject())};
    EXPECT_TRUE(PlaceSearch::placeHit(shapeless, QStringLiteral("x")).has_value());
    // Only the type changes here; the coordinates stay as they were, and the hit is now refused.
    shapeless.geojson->type = QStringLiteral("Point");
    EXPECT_FALSE(PlaceSearch::placeHit(shapeless, QStringLiteral("x")).has_value());
}

TEST_F(PlaceSearchTest, VenueOutlineFromTheNearbyHitOrTheReverseLookUp)
{
    struct Case {
        const char *name;
        QString venue;
        double lat;
        double lon;
        std::optional<QJsonObject> outline;
        QStringList paths;
    };
    const QString searchPath = QStringLiteral("/nominatim/search");
    const QString reversePath = QStringLiteral("/nominatim/reverse");
    // The first point is 0.01° north and 0.02° east of the park's centre, beyond the park's east
    // edge at -73.959, and the hit still counts as near. The arena is 0.025° from the second
    // point, so its hit is passed over and the reverse look-up finds the park around the point. A
    // blank name counts as no name and sends no search.
    const Case cases[] = {
        {"near hit", QStringLiteral("Prospect Park"), 40.6702, -73.9490, kProspect, {searchPath}},
        {"hit 0.025° away skipped, the point decides", QStringLiteral("Far Park Arena"), 40.6602, -73.9690, kProspect,
         {searchPath, reversePath}},
        {"no name goes straight to the point", QString(), 40.6602, -73.9690, kProspect, {reversePath}},
        {"a point has no outline", QStringLiteral("  "), 40.6625, -73.9846, std::nullopt, {reversePath}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        const std::optional<GeoPayload> outline = runTask(search.searchPlaces(c.venue, c.lat, c.lon));
        EXPECT_EQ(outline, c.outline ? GeoPayload::fromJson(*c.outline) : std::nullopt);
        // Compares the order too: with a venue name, the reverse look-up may come only after a
        // search that gave no near hit.
        EXPECT_EQ(requestedPaths(), c.paths);
    }
}

TEST_F(PlaceSearchTest, ReverseLookUpWritesCoordinatesAsShortestDecimals)
{
    // A whole number keeps one decimal, so 41 is sent as 41.0, and -73.969 gets no rounding
    // digits. The empty name makes the reverse look-up the first request in the log.
    runTask(search.searchPlaces(QString(), 41, -73.969));
    const QUrlQuery query(cloud->requests().at(0).toObject().value(QStringLiteral("query")).toString());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")), u"41.0");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")), u"-73.969");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("zoom")), u"18");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("polygon_geojson")), u"1");
}

TEST_F(PlaceSearchTest, RequestsNameTheProgramAndCarryNoCredential)
{
    runTask(search.searchPlaceAreas(QStringLiteral("park")));
    const QJsonObject request = cloud->requests().at(0).toObject();
    const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("User-Agent")), QJsonValue(QStringLiteral("Loomvale/1.0 (dev@loomvale.test)")));
    EXPECT_EQ(headers.value(QStringLiteral("Accept")), QJsonValue(QStringLiteral("application/json")));
    EXPECT_FALSE(request.value(QStringLiteral("authorized")).toBool());
    EXPECT_EQ(PlaceSearch::requestTimeout, 20s);
}

TEST_F(PlaceSearchTest, AGeocoderThatDoesNotAnswerInTimeGivesNothing)
{
    // Gives up after 300 ms while the replies are held for longer, so both kinds of search time
    // out. Neither may be sent again: the log is expected to reach two requests.
    PlaceSearch impatient{http, config(), pacer, 300ms};
    cloud->injectFault({QStringLiteral("/nominatim/*"), Fault::Action::Delay, 200, {}, 2000, 2, {}});
    EXPECT_TRUE(runTask(impatient.searchPlaceAreas(QStringLiteral("park"))).isEmpty());
    EXPECT_EQ(runTask(impatient.searchPlaces(QString(), 40.6602, -73.9690)), std::nullopt);
    // The stand-in serves and logs the held requests once their delay is
    // over; waiting for that keeps them out of the next test's request log.
    EXPECT_TRUE(QTest::qWaitFor([] { return cloud->requests().size() == 2; }, 20000));
}

TEST_F(PlaceSearchTest, OneRequestASecondToOneHost)
{
    // Has the default spacing instead of the fixture's 1 ms. Search and reverse look-up share the
    // host and the pacer, so the first goes at once and the second waits for the next slot, which
    // takes the whole run past 1000 ms.
    HostRequestPacer secondly;
    PlaceSearch paced{http, config(), secondly};
    QElapsedTimer clock;
    clock.start();
    runTask(paced.searchPlaceAreas(QStringLiteral("park")));
    runTask(paced.searchPlaces(QString(), 40.6602, -73.9690));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(cloud->requests().size(), 2);
}

TEST(HostRequestPacerTest, BooksOneSlotASecondPerHost)
{
    HostRequestPacer pacer;
    // reserve() is given the time, so the test needs no waiting. It returns how long to wait and
    // books that slot: after two calls at 0 the slots at 0 and 1000 ms are taken, so a call at 300
    // gets the one at 2000 and waits 1700. A quiet spell builds up no credit: the call at 5000
    // goes at once, and the one at 5400 waits 600 for the slot at 6000.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pacer.reserve(QStringLiteral("geo.example"), start), 0ms);
    EXPECT_EQ(pacer.reserve(QStringLiteral("geo.example"), start), 1000ms);
    EXPECT_EQ(pacer.reserve(QStringLiteral("geo.example"), start + 300ms), 1700ms);
    EXPECT_EQ(pacer.reserve(QStringLiteral("other.example"), start + 300ms), 0ms);
    // Once the booked slots have passed, the next request goes at once.
    EXPECT_EQ(pacer.reserve(QStringLiteral("geo.example"), start + 5s), 0ms);
    EXPECT_EQ(pacer.reserve(QStringLiteral("geo.example"), start + 5s + 400ms), 600ms);
}
