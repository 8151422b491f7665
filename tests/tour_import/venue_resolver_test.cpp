// Venue look-ups through the place search against the stand-in geocoder.
#include "invites/place_search.h"
#include "platform/app_config.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"
#include "platform/json_codec.h"
#include "support/dev_cloud_test.h"
#include "support/run_task.h"
#include "support/test_paths.h"
#include "tour_import/venue_resolver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Coordinates are strings because the geocoder's JSON carries them that way; the resolver's tests
// then expect them back as numbers.
QJsonObject resolverPlace(const char *name, const char *lat, const char *lon)
{
    return {{QStringLiteral("display_name"), QString::fromUtf8(name)},
            {QStringLiteral("lat"), QString::fromLatin1(lat)},
            {QStringLiteral("lon"), QString::fromLatin1(lon)}};
}

// The row has no coordinates and no resolved name, the state in which an import hands rows to the
// look-up.
TourImportRow resolverRow(const char *venue, const char *city)
{
    TourImportRow row;
    row.venue = QString::fromUtf8(venue);
    row.city = QString::fromUtf8(city);
    row.date = QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc());
    return row;
}

class VenueResolverTest : public DevCloudTest {
protected:
    // Hides the base class's version, so this suite starts a cloud with a gazetteer of its own. It
    // knows two places, a city and one venue in it, and any other venue has to fall back to its
    // city.
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        const QJsonArray places{
            resolverPlace("Kansas City, Jackson County, Missouri", "39.0997", "-94.5786"),
            resolverPlace("Blue Room, 18th Street, Kansas City, Missouri", "39.0917", "-94.5620"),
        };
        DevCloud::Options options;
        options.gazetteerFile = folder->writeFile(QStringLiteral("gazetteer.json"), JsonCodec::serialize(places));
        cloud = new DevCloud(options);
    }
    static void TearDownTestSuite()
    {
        // The cloud goes first, as it was started with a file inside this folder.
        DevCloudTest::TearDownTestSuite();
        delete folder;
    }

    static AppConfig resolverConfig()
    {
        AppConfig settings;
        settings.nominatimUrl = cloud->nominatimUrl();
        settings.version = QStringLiteral("1.0");
        settings.contactEmail = QStringLiteral("dev@loomvale.test");
        return settings;
    }

    // Counts only the search path, since the log may hold other requests. Each comparison adds 1
    // or 0.
    int searches() const
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry.toObject().value(QStringLiteral("path")).toString() == u"/nominatim/search";
        return count;
    }

    QList<TourImportRow> resolve(const QList<TourImportRow> &rows, VenueResolver::StopFunction stopped = [] { return false; })
    {
        QList<int> positions;
        for (qsizetype i = 0; i < rows.size(); ++i)
            positions.append(int(i));
        // Cleared so that progress.last() speaks of the latest run when a test resolves more than
        // once.
        progress.clear();
        const auto result = runTask(resolver.resolve(rows, positions,
                                                     [this](const VenueResolver::Progress &p) { progress.append(p.done); },
                                                     std::move(stopped)));
        // A stopped run has no result, which becomes an empty list here. Tests that expect rows
        // therefore check the size before they read any.
        return result.value_or(QList<TourImportRow>());
    }

    static TempDir *folder;
    HttpClient http;
    // The spacing itself is the pacer's, tested on its own.
    HostRequestPacer pacer{1ms};
    PlaceSearch search{http, resolverConfig(), pacer};
    // A new fixture is built for each test, so remembered places last across the resolve() calls
    // of one test but never reach the next.
    VenueLookupCache cache;
    VenueResolver resolver{search, cache, 1ms};
    QList<int> progress;
};
TempDir *VenueResolverTest::folder = nullptr;

} // namespace

TEST_F(VenueResolverTest, VenuesThenCitiesEachLookedUpOnce)
{
    TourImportRow fromFile = resolverRow("Own Hall", "");
    fromFile.preResolved = true;
    fromFile.latitude = 1;
    fromFile.longitude = 2;
    const QList<TourImportRow> rows{
        resolverRow("Blue Room", "Kansas City"), resolverRow("BLUE ROOM", "kansas city"),
        resolverRow("Tiny Club", "Kansas City"), resolverRow("Other Club", "Kansas City"),
        resolverRow("", ""), fromFile,
    };
    // Three distinct venues need a look-up: Blue Room in either spelling, Tiny Club and Other
    // Club. The empty row and the one already placed need none. City searches aren't foreseen in
    // this number, which is why the run below makes 4.
    EXPECT_EQ(resolver.lookUpsNeeded(rows, {0, 1, 2, 3, 4, 5}), 3);

    const QList<TourImportRow> placed = resolve(rows);
    ASSERT_EQ(placed.size(), rows.size());
    EXPECT_EQ(placed.at(0).resolvedName, u"Blue Room");
    EXPECT_EQ(placed.at(0).latitude, 39.0917);
    EXPECT_EQ(placed.at(0).radiusKm, 0.5);
    EXPECT_EQ(placed.at(1).latitude, 39.0917) << "capitals share the remembered venue";
    // Neither club is in the gazetteer, so both take the city's point with the wider radius of 5
    // and keep resolvedName empty.
    for (const int cityOnly : {2, 3}) {
        EXPECT_TRUE(placed.at(cityOnly).cityFallback);
        EXPECT_EQ(placed.at(cityOnly).latitude, 39.0997);
        EXPECT_EQ(placed.at(cityOnly).radiusKm, 5.0);
        EXPECT_FALSE(placed.at(cityOnly).resolvedName);
    }
    // With neither venue nor city there is nothing to ask for, so the row fails without a search.
    EXPECT_TRUE(placed.at(4).failed);
    EXPECT_EQ(placed.at(5), fromFile);
    // Blue Room, Tiny Club, Kansas City, Other Club: the city once.
    EXPECT_EQ(searches(), 4);
    // Progress counts rows and not searches: it ends at 6 although only 4 searches were made.
    EXPECT_EQ(progress.last(), 6);

    cloud->clearRequests();
    resolve({resolverRow("Blue Room", "Kansas City")});
    EXPECT_EQ(searches(), 0) << "places found are remembered between imports";
}

TEST_F(VenueResolverTest, AFailedSearchIsAskedOnceMore)
{
    // The first search is answered with 503 and the repeat goes through, so the log shows 2
    // searches for one placed row.
    cloud->injectFault({QStringLiteral("/nominatim/search"), Fault::Action::Status, 503, {}, 0, 1, {}});
    const QList<TourImportRow> placed = resolve({resolverRow("Blue Room", "Kansas City")});
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed.first().resolvedName, u"Blue Room");
    EXPECT_EQ(searches(), 2);
}

TEST_F(VenueResolverTest, StopsBetweenLookUps)
{
    int asked = 0;
    const QList<TourImportRow> placed =
        resolve({resolverRow("Blue Room", "Kansas City"), resolverRow("Tiny Club", "Kansas City")},
                [&asked] { return ++asked > 0; });
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_EQ(searches(), 1);
}
