/*
 * Tests how map tiles are addressed, fetched and kept, mostly against a local server whose request
 * log shows what was really asked for. A tile can come from memory, from the cache folder or from
 * the server, and the tests tell these apart by reading the log and by making a second source over
 * the same folder. Requests finish asynchronously, so a test requests, waits for the source to
 * settle, and then reads tiles, signals and the log. The address and expiry rules are checked on
 * their own, without a server.
 */
#include "map/map_tile_cache.h"
#include "map/map_tile_source.h"
#include "platform/app_config.h"
#include "support/dev_cloud_test.h"
#include "support/test_paths.h"

#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QStringList tileRequests(const DevCloud &cloud)
{
    // Repeats stay in the list, so its size also shows a tile that was asked for twice.
    QStringList paths;
    for (const QJsonValue &entry : cloud.requests())
        if (const QString path = entry.toObject().value(QStringLiteral("path")).toString(); path.startsWith(u"/tiles/"))
            paths << path;
    return paths;
}

AppConfig testConfig()
{
    AppConfig config;
    config.version = QStringLiteral("1.0");
    config.contactEmail = QStringLiteral("dev@loomvale.test");
    return config;
}

class MapTileSourceTest : public DevCloudTest {
protected:
    std::unique_ptr<MapTileSource> source()
    {
        // A new source starts with nothing in memory but shares the fixture's one cache folder
        // with any other source of the same test.
        return std::make_unique<MapTileSource>(cloud->mapTilesUrl(), testConfig().userAgent(), cache.path());
    }
    static void settle(const MapTileSource &tiles)
    {
        // Waiting runs the event loop, which the replies need to arrive. A timeout fails the test
        // but returns only from this helper, so the caller goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tiles.requestsUnderWay() == 0; }, 20000));
    }

    TempDir cache;
    const QList<TileKey> keys{{12, 1205, 1539}, {12, 1206, 1539}, {0, 0, 0}};
};

TEST(MapTileAddressTest, FillsTheTemplateWithWebAddressesOnly)
{
    struct Case {
        QString addressTemplate;
        TileKey key;
        std::optional<QString> address;
    };
    // A placeholder may stand in the template more than once: with zoom 3 the second case gets 3
    // in its path and again in its query. A file scheme, a missing host and an empty template give
    // no address.
    const Case cases[] = {
        {QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"), {12, 1205, 1539},
         QStringLiteral("https://tile.openstreetmap.org/12/1205/1539.png")},
        {QStringLiteral("http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png?style={z}"), {3, 1, 2},
         QStringLiteral("http://127.0.0.1:8080/tiles/3/1/2.png?style=3")},
        {QStringLiteral("file:///tmp/{z}/{x}/{y}.png"), {1, 0, 0}, std::nullopt},
        {QStringLiteral("https:///{z}/{x}/{y}.png"), {1, 0, 0}, std::nullopt},
        {QString(), {1, 0, 0}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.addressTemplate.toStdString());
        const std::optional<QUrl> url = MapTileSource::tileAddress(c.addressTemplate, c.key);
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.address);
    }
}

TEST(MapTileCacheTest, KeepsATileAtLeastAWeek)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(3, 0), QTimeZone::utc());
    struct Case {
        const char *name;
        QDateTime serverExpiry;
        QDateTime keptUntil;
    };
    // The later of the server's expiry and now plus seven days wins: an hour becomes 7 days, while
    // 30 days stays 30. A null date counts as no expiry.
    const Case cases[] = {
        {"no expiry given", QDateTime(), now.addDays(7)},
        {"expired already", now.addSecs(-60), now.addDays(7)},
        {"an hour", now.addSecs(3600), now.addDays(7)},
        {"a month", now.addDays(30), now.addDays(30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapTileCache::keptUntil(c.serverExpiry, now), c.keptUntil);
    }
}

TEST_F(MapTileSourceTest, FetchesEachWantedTileOnceNamingTheProgram)
{
    const auto tiles = source();
    QSignalSpy arrived(tiles.get(), &MapTileSource::tileArrived);
    tiles->request(keys);
    tiles->request(keys); // still under way: not asked again
    settle(*tiles);
    ASSERT_EQ(arrived.size(), keys.size());
    for (const TileKey &key : keys) {
        ASSERT_NE(tiles->tile(key), nullptr);
        EXPECT_EQ(tiles->tile(key)->size(), QSize(256, 256));
    }
    tiles->request(keys); // held: not asked again
    // Read before the event loop runs again, so a request just started would still be counted.
    EXPECT_EQ(tiles->requestsUnderWay(), 0);

    QStringList paths = tileRequests(*cloud);
    // The order in which the requests reach the server isn't part of the rule, so it is taken out
    // before comparing.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/tiles/0/0/0.png", "/tiles/12/1205/1539.png", "/tiles/12/1206/1539.png"}));
    for (const QJsonValue &entry : cloud->requests()) {
        const QJsonObject headers = entry.toObject().value(QStringLiteral("headers")).toObject();
        EXPECT_EQ(headers.value(QStringLiteral("User-Agent")).toString(), u"Loomvale/1.0 (dev@loomvale.test)");
        EXPECT_FALSE(entry.toObject().value(QStringLiteral("authorized")).toBool());
    }
}

TEST_F(MapTileSourceTest, ASecondViewOfTheSameTilesComesFromTheDisk)
{
    {
        // The inner scope destroys this source, leaving the disk as the only place where the
        // second can find the tiles without the server.
        const auto first = source();
        first->request(keys);
        settle(*first);
    }
    ASSERT_EQ(tileRequests(*cloud).size(), keys.size());
    cloud->clearRequests();

    const auto second = source(); // nothing in memory, the same cache folder
    QSignalSpy arrived(second.get(), &MapTileSource::tileArrived);
    second->request(keys);
    settle(*second);
    EXPECT_EQ(arrived.size(), keys.size());
    EXPECT_TRUE(tileRequests(*cloud).isEmpty());
    // A tile the first view never showed still goes to the server.
    second->request({{12, 1207, 1539}});
    settle(*second);
    EXPECT_EQ(tileRequests(*cloud), QStringList{"/tiles/12/1207/1539.png"});
}

TEST_F(MapTileSourceTest, TheProgramsTilesComeFromItsSettingAndStayInTheUsersCacheFolder)
{
    // Kept as an optional so that a variable that was unset is removed again afterwards, not left
    // set to an empty string.
    const std::optional<QByteArray> cacheHome =
        qEnvironmentVariableIsSet("XDG_CACHE_HOME") ? std::optional(qgetenv("XDG_CACHE_HOME")) : std::nullopt;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    AppConfig config = testConfig();
    config.mapTilesUrl = cloud->mapTilesUrl();
    // Made while the cache home points at the test folder, and settled before it is put back, to
    // keep the tiles out of the user's own cache.
    const std::unique_ptr<MapTileSource> tiles(MapTileSource::forProgram(config));
    tiles->request({keys.first()});
    settle(*tiles);
    if (cacheHome)
        qputenv("XDG_CACHE_HOME", *cacheHome);
    else
        qunsetenv("XDG_CACHE_HOME");

    EXPECT_NE(tiles->tile(keys.first()), nullptr);
    const QJsonObject request = cloud->requests().at(0).toObject();
    EXPECT_EQ(request.value(QStringLiteral("path")).toString(), u"/tiles/12/1205/1539.png");
    EXPECT_EQ(request.value(QStringLiteral("headers")).toObject().value(QStringLiteral("User-Agent")).toString(),
              u"Loomvale/1.0 (dev@loomvale.test)");
    EXPECT_TRUE(QDir(cache.filePath(QStringLiteral("LoomvaleTests/map-tiles"))).exists());
}

TEST_F(MapTileSourceTest, AMissingTileIsAskedForAgainWhenWantedAgain)
{
    const auto tiles = source();
    QSignalSpy arrived(tiles.get(), &MapTileSource::tileArrived);
    // Zoom 2 is four tiles wide, x from 0 to 3, so column 7 doesn't exist.
    const TileKey beyondTheWorld{2, 7, 0};
    for (int attempt = 1; attempt <= 2; ++attempt) {
        tiles->request({beyondTheWorld});
        settle(*tiles);
        // One request after the first round and two after the second: a failure isn't remembered
        // as an answer.
        EXPECT_EQ(tileRequests(*cloud).size(), attempt);
    }
    EXPECT_EQ(tiles->tile(beyondTheWorld), nullptr);
    EXPECT_TRUE(arrived.isEmpty());
}

TEST_F(MapTileSourceTest, AServerThatCantBeReachedGivesNoTiles)
{
    MapTileSource unreachable(QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png"), "Loomvale/1.0",
                              cache.path());
    QSignalSpy arrived(&unreachable, &MapTileSource::tileArrived);
    unreachable.request(keys);
    // A failed request has to leave the count as well, or this would wait until the timeout.
    settle(unreachable);
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(unreachable.tile(keys.first()), nullptr);
}

} // namespace
