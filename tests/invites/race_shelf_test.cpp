/*
 * Checks RaceShelf on two levels: fetchRaceShelf() reading published courses from a seeded
 * database, and the static heldRacesFromSeasons() turning parsed season records into dated races.
 * The fetch goes through a DatabaseClient that is given a token before each test. Courses that
 * can't be used are left out one by one, while a refused read gives an empty list.
 */
#include "invites/race_shelf.h"

#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/run_task.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class RaceShelfTest : public DevCloudTest {
protected:

    void SetUp() override
    {
        DevCloudTest::SetUp();
        const QString token = cloud->mintToken(QStringLiteral("uid-1"), QStringLiteral("runner@loomvale.test"));
        database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
    }

    // Fetches anew on each call, which the test of refused reads depends on.
    QStringList shelfNames()
    {
        QStringList names;
        for (const ShelfCourse &course : runTask(shelf.fetchRaceShelf()))
            names.append(course.name);
        return names;
    }

    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    RaceShelf shelf{database};
};

const char *kLine = R"({"type": "LineString", "coordinates": [[-73.9, 40.7], [-73.8, 40.8]]})";

} // namespace

TEST_F(RaceShelfTest, OffersThePublishedCoursesSortedByName)
{
    const QByteArray line(kLine);
    // A status of pending hides a course, but the comparison is exact, so Pending with a capital
    // stays. A missing name is replaced by the key, r-key, while an empty name is kept and sorts
    // first. A polygon, a line of one position, a missing geo and a distanceKm given as text each
    // cost just their own entry.
    cloud->seed(json(QByteArray(R"({"race_routes": {
        "r-b": {"name": "b", "geo": )" + line + R"(, "detail": "10 km", "distanceKm": 10},
        "r-A": {"name": "A", "geo": )" + line + R"(, "status": "live"},
        "r-c": {"name": "c", "geo": )" + line + R"(, "status": "Pending"},
        "r-empty": {"name": "", "geo": )" + line + R"(},
        "r-key": {"geo": )" + line + R"(},
        "r-pending": {"name": "hidden", "geo": )" + line + R"(, "status": "pending"},
        "r-polygon": {"name": "shape", "geo": {"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [0, 1], [0, 0]]]}},
        "r-short": {"name": "dot", "geo": {"type": "LineString", "coordinates": [[0, 0]]}},
        "r-nogeo": {"name": "nowhere"},
        "r-broken": {"name": "broken", "geo": )" + line + R"(, "distanceKm": "12"}
    }})").constData()));

    EXPECT_EQ(shelfNames(), (QStringList{"", "A", "b", "c", "r-key"}));
    const QList<ShelfCourse> courses = runTask(shelf.fetchRaceShelf());
    EXPECT_EQ(courses.at(2).id, u"r-b");
    EXPECT_EQ(courses.at(2).detail, u"10 km");
    EXPECT_EQ(courses.at(2).coords, (QList<GeoPosition>{{-73.9, 40.7}, {-73.8, 40.8}}));
}

TEST_F(RaceShelfTest, NoShelfOrARefusedReadGivesAnEmptyList)
{
    EXPECT_TRUE(shelfNames().isEmpty());
    cloud->seed(json(QByteArray(R"({"race_routes": {"r": {"name": "x", "geo": )") + kLine + "}}}"));
    cloud->injectFault({QStringLiteral("/race_routes.json"), Fault::Action::Status, 404, {}, 0, 1, {}});
    EXPECT_TRUE(shelfNames().isEmpty());
    // The refusal covers one read. The same data is found on the next, so the empty list came from
    // the 404.
    EXPECT_EQ(shelfNames(), QStringList{"x"});
}

TEST_F(RaceShelfTest, HeldRacesComeNewestFirstFromSeasonsNotSkipped)
{
    const auto seasons = [](const char *text) {
        QList<RaceSeasonRecord> list;
        for (const QJsonValue &season : json(text).toArray())
            list.append(*RaceSeasonRecord::fromJson(season.toObject()));
        return list;
    };
    // An empty skipped text counts as not skipped; cancelled drops the season of 2022. Races go by
    // their own date, not by the season's label, and those without one are dropped. The two races
    // on 2024-06-02 keep the order of the input, so the one labelled 2023 comes before the one
    // without a label.
    const QList<HeldRace> races = RaceShelf::heldRacesFromSeasons(seasons(R"([
        {"label": "2023", "skipped": "", "races": [{"date": "2023-06-04", "note": "hot", "start": "08:00", "end": "13:00"},
                                                    {"date": "2024-06-02"}, {"note": "no date"}, {"date": ""}]},
        {"label": "2022", "skipped": "cancelled", "races": [{"date": "2022-06-05"}]},
        {"races": [{"date": "2024-06-02", "note": "second of the day"}]}])"));

    ASSERT_EQ(races.size(), 3);
    EXPECT_EQ(races[0], (HeldRace{"2023", "2024-06-02", "", "", ""}));
    EXPECT_EQ(races[1], (HeldRace{"", "2024-06-02", "second of the day", "", ""}));
    EXPECT_EQ(races[2], (HeldRace{"2023", "2023-06-04", "hot", "08:00", "13:00"}));
    EXPECT_TRUE(RaceShelf::heldRacesFromSeasons(std::nullopt).isEmpty());
    // Season and date make up the identity; note and times may differ.
    EXPECT_EQ((HeldRace{"s", "d", "a", "", ""}).identity(), (HeldRace{"s", "d", "b", "1", "2"}).identity());
}

TEST_F(RaceShelfTest, TheDemoShelfOffersItsPublishedNewYorkCoursesWithTheirHeldRaces)
{
    QFile seed(QStringLiteral(LOOMVALE_DEMO_SEED));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    // The database tree is one member of the seed file, and it alone is seeded.
    cloud->seed(json(seed.readAll())[u"database"]);

    const QList<ShelfCourse> courses = runTask(shelf.fetchRaceShelf());
    // The pending course is left out; a lower-case name sorts among the others.
    ASSERT_EQ(courses.size(), 2);
    EXPECT_EQ(courses[0].id, u"brooklyn-half");
    EXPECT_EQ(courses[0].detail, u"");
    EXPECT_EQ(courses[0].heldRaces, (QList<HeldRace>{{"2024", "2024-05-18", "", "07:00", ""}}));
    EXPECT_EQ(courses[1].name, u"New York City Marathon");
    EXPECT_EQ(courses[1].coords.size(), 5);
    // The cancelled season is skipped.
    EXPECT_EQ(courses[1].heldRaces, (QList<HeldRace>{{"2024", "2024-11-03", "", "08:00", "17:00"},
                                                     {"2023", "2023-11-05", "Sunny and cool", "08:00", "17:00"}}));
}
