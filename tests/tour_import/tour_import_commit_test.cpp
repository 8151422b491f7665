// The commit rules: what placed rows become, tested on the plan, and what the
// commit writes, through the archive manager to the stand-in cloud's invite
// record.
#include "invites/firebase_invite_service.h"
#include "model/app_calendar.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/run_task.h"
#include "support/test_paths.h"
#include "tour_import/tour_import_commit.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The same code keys the seeded record under invites/ and goes into the archive's inviteCode.
// storedEvents() builds its path from it too, so all three have to agree for a commit's writes to
// be found.
const QString kCommitCode = QStringLiteral("TAVR-TOUR-0001");

// Builds the moment in the app calendar's time zone, the zone in which EventTimes reads its
// results back. commitDay(2023, 4, 1, 21, 30) is half past nine in the evening there, whatever
// that is in UTC.
QDateTime commitDay(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), appCalendar().timeZone);
}

// A row as the venue look-up leaves it: found by name at a place.
TourImportRow placedRow(const QString &venue, const QDateTime &date, double lat = 40.75, double lon = -73.99)
{
    TourImportRow row;
    row.venue = venue;
    row.city = QStringLiteral("New York, NY");
    row.date = date;
    row.latitude = lat;
    row.longitude = lon;
    // The city-only tests clear or replace this name and set cityFallback; a row left as it is
    // here counts as found by name.
    row.resolvedName = venue;
    return row;
}

// plan() takes the rows and the positions chosen from them separately. This chooses them all:
// three rows give 0, 1, 2, and no rows give an empty choice.
QList<int> allPositions(const QList<TourImportRow> &rows)
{
    QList<int> positions;
    for (qsizetype i = 0; i < rows.size(); ++i)
        positions.append(int(i));
    return positions;
}

// The default coordinates equal those of placedRow, so an event and a row built with defaults
// stand at the same spot. Each call makes a new id, so two events are never the same one even with
// equal venue and day.
ArchiveEvent archiveEventAt(const QString &venue, const QDateTime &date, double lat = 40.75, double lon = -73.99)
{
    ArchiveEvent event;
    event.id = QUuid::createUuid();
    event.eventName = QStringLiteral("Spring Tour");
    event.venue = venue;
    event.date = date;
    event.latitude = lat;
    event.longitude = lon;
    event.radiusKm = 0.2;
    return event;
}

// Each commit goes through plan(), which only decides, and apply(), which changes the manager and
// the event store. The write to the cloud record finishes later, so tests read the manager and the
// store directly but wait before they judge the record.
class TourImportCommitTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        owned.id = QUuid::createUuid();
        owned.name = QStringLiteral("Spring Tour Archive");
        owned.ownerEmail = QStringLiteral("owner@example.com");
        owned.isOwner = true;
        owned.inviteCode = kCommitCode;
        // A whole record, so the archive's refresh reads it.
        const QJsonObject record{{QStringLiteral("code"), kCommitCode},
                                 {QStringLiteral("archiveName"), owned.name},
                                 {QStringLiteral("ownerEmail"), owned.ownerEmail},
                                 {QStringLiteral("driveFolderId"), QStringLiteral("folder-tour")},
                                 {QStringLiteral("contributorPermission"), QStringLiteral("Upload Only")},
                                 {QStringLiteral("createdAt"), QStringLiteral("2023-01-01T12:00:00Z")}};
        // The seeded record has no events entry, so what storedEvents() later finds there was put
        // there by the test's own commits.
        cloud->seed(QJsonObject{{QStringLiteral("invites"), QJsonObject{{kCommitCode, record}}}});
        // The token is minted for the address that the record names as ownerEmail, so the database
        // client acts as the archive's owner.
        const QString token = cloud->mintToken(QStringLiteral("owner-uid"), owned.ownerEmail);
        database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
        manager.setMyArchives({owned});
    }

    // Plans against the store and the archive as they stand, then applies.
    TourImportCommit::Plan commit(const QList<TourImportRow> &rows, std::optional<QUuid> archiveId)
    {
        // Looked up on every call, so a second commit is planned against what the first one left
        // in the archive and not against the fixture's own copy.
        const std::optional<Archive> archive = archiveId ? manager.archive(*archiveId) : std::nullopt;
        // The last argument tells whether an archive was asked for, apart from whether one was
        // found: an id the manager doesn't know gives no archive but still true. The saved events
        // are passed in as well, which is how a show saved without an archive can be linked into
        // one.
        TourImportCommit::Plan plan = TourImportCommit::plan(rows, allPositions(rows), events.showsForArchive(std::nullopt),
                                                             archive, archiveId.has_value());
        TourImportCommit::apply(plan, archiveId, events, &manager);
        return plan;
    }

    // A missing events entry reads as an empty array, because toArray() gives one for any value
    // that isn't an array. A size of 0 therefore covers both "never written" and "all removed".
    QJsonArray storedEvents() const
    {
        return cloud->databaseAt(QStringLiteral("invites/") + kCommitCode + QStringLiteral("/events")).toArray();
    }

    // An edit may be waiting or already on its way, so both lists must be empty. Tests ask for
    // this besides the expected record, since the record can change before the manager has dealt
    // with the answer.
    bool writesSettled()
    {
        return manager.recordEdits().pending().isEmpty() && manager.recordEdits().writesInFlight().isEmpty();
    }

    // The order of these members matters: each is built from ones declared above it and is
    // destroyed before them, so none outlives what it refers to.
    HttpClient http;
    // The address is read while the fixture is being constructed, before SetUp() runs, so the
    // cloud must already be running by then.
    DatabaseClient database{http, cloud->databaseUrl()};
    FirebaseInviteService invites{database};
    IsolatedDefaults store;
    ArchiveManager manager{store.defaults(), invites};
    EventStore events{store.defaults()};
    // The starting point handed to the manager. Commits change the manager's archive, so tests
    // look at manager.archive(owned.id) for results and use this one mainly for its id.
    Archive owned;
};

} // namespace

TEST_F(TourImportCommitTest, ReimportingTheSameFileCreatesNothing)
{
    const QList<TourImportRow> file{placedRow(QStringLiteral("Terminal 5"), commitDay(2023, 4, 1)),
                                    placedRow(QStringLiteral("Irving Plaza"), commitDay(2023, 4, 2), 40.73, -73.98)};
    const TourImportCommit::Plan first = commit(file, owned.id);
    EXPECT_EQ(first.created.size(), 2);
    // The first import has to be written out completely, so that the second one meets a settled
    // archive and not one with edits still queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEvents().size() == 2 && writesSettled(); }));
    EXPECT_EQ(manager.archive(owned.id)->eventIds.size(), 2);
    EXPECT_EQ(events.showsForArchive(owned.id).size(), 2);

    const TourImportCommit::Plan second = commit(file, owned.id);
    EXPECT_TRUE(second.created.isEmpty());
    EXPECT_TRUE(second.updated.isEmpty());
    EXPECT_TRUE(second.linked.isEmpty());
    // Both rows find their own event and differ in nothing, so they are only counted: 2
    // duplicates, with the created, updated and linked lists empty and the store still at 2 shows.
    EXPECT_EQ(second.duplicateCount, 2);
    EXPECT_EQ(events.shows().size(), 2);
}

TEST_F(TourImportCommitTest, ShowsSavedWithoutAnArchiveAreLinkedIntoOneLater)
{
    const QList<TourImportRow> file{placedRow(QStringLiteral("Terminal 5"), commitDay(2023, 4, 1))};
    commit(file, std::nullopt);
    ASSERT_EQ(events.showsForArchive(std::nullopt).size(), 1);

    // The row matches the show that the first commit saved, so the plan reuses that show instead
    // of creating one. It appears in linked and is also counted as a duplicate, hence 1 and 1.
    const TourImportCommit::Plan linked = commit(file, owned.id);
    EXPECT_TRUE(linked.created.isEmpty());
    ASSERT_EQ(linked.linked.size(), 1);
    EXPECT_EQ(linked.duplicateCount, 1);
    const Archive archive = *manager.archive(owned.id);
    // The archive names the saved show by its existing id; a link doesn't make a copy under a new
    // id.
    EXPECT_EQ(archive.eventIds, QList<QUuid>{linked.linked.first().id});
    EXPECT_FALSE(events.shows().first().archiveId) << "the saved event itself is not moved";
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEvents().size() == 1 && writesSettled(); }));
    EXPECT_EQ(storedEvents().first().toObject().value(QStringLiteral("venue")).toString(), u"Terminal 5");
}

// Another computer removed a linked show from the shared record, and the
// refresh took it out of the archive's events while its id stayed among the
// saved events the archive names. Importing it again puts it back in both.
TEST_F(TourImportCommitTest, AShowRemovedElsewhereIsLinkedAgainByTheNextImport)
{
    const QList<TourImportRow> file{placedRow(QStringLiteral("Terminal 5"), commitDay(2023, 4, 1))};
    commit(file, std::nullopt);
    const QUuid showId = commit(file, owned.id).linked.first().id;
    // The link must have reached the record before the removal below, or its late write could put
    // the show back and spoil the set-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEvents().size() == 1 && writesSettled(); }));
    // The removal goes straight through the invite service, past the manager, just as another
    // computer's would. The manager learns of it only from the refresh that follows.
    runTask(invites.updateEvents(kCommitCode, {.upserts = {}, .removed = {showId}}));
    runTask(manager.refreshEvents(owned.id));
    ASSERT_TRUE(manager.archive(owned.id)->archiveEvents.isEmpty());

    // The id is still in eventIds at this point, but the show is missing from archiveEvents. That
    // it is linked again shows that being named in eventIds isn't enough to count as present.
    const TourImportCommit::Plan again = commit(file, owned.id);
    EXPECT_EQ(again.linked.size(), 1);
    const Archive archive = *manager.archive(owned.id);
    ASSERT_EQ(archive.archiveEvents.size(), 1);
    EXPECT_EQ(archive.archiveEvents.first().id, showId);
    EXPECT_EQ(archive.eventIds, QList<QUuid>{showId}) << "named once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEvents().size() == 1 && writesSettled(); }));
    EXPECT_EQ(storedEvents().first().toObject().value(QStringLiteral("venue")).toString(), u"Terminal 5");
}

TEST_F(TourImportCommitTest, AChangedStartTimeRewritesTheArchiveEventAndTheSavedOne)
{
    TourImportRow row = placedRow(QStringLiteral("Terminal 5"), commitDay(2023, 4, 1));
    // Start times are minutes after midnight: 20 * 60 is 1200, or 20:00. No end is given, so the
    // plan works one out.
    row.startMinutes = 20 * 60;
    commit({row}, owned.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEvents().size() == 1 && writesSettled(); }));

    row.startMinutes = 21 * 60 + 30;
    const TourImportCommit::Plan again = commit({row}, owned.id);
    // Venue and day are unchanged, so the row still finds its event, and the new time makes it an
    // update and not a second show.
    ASSERT_EQ(again.updated.size(), 1);
    EXPECT_EQ(again.updated.first().startTime, commitDay(2023, 4, 1, 21, 30));
    // 21:30 is minute 1290; 300 more make 1590, which wraps past 1440 to 150, or 02:30. The day
    // stays that of the show, so the end lies before the start in the calendar.
    EXPECT_EQ(again.updated.first().endTime, commitDay(2023, 4, 1, 2, 30)) << "five hours later, on the same day";
    EXPECT_EQ(events.shows().first().startTime, commitDay(2023, 4, 1, 21, 30));
    EXPECT_EQ(manager.archive(owned.id)->archiveEvents.first().startTime, commitDay(2023, 4, 1, 21, 30));
    // The record holds one event before and after the rewrite, so its size says nothing here and
    // the wait looks at the stored time. New York is four hours behind UTC in April, which moves
    // 21:30 to 01:30 on the next day.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return writesSettled()
            && storedEvents().first().toObject().value(QStringLiteral("startTimeISO")).toString().contains(u"T01:30");
    })) << "21:30 New York is 01:30 UTC";
}

// The rewrite waited in the queue (its write found no connection) while
// another computer removed the event: the retry doesn't put it back.
TEST_F(TourImportCommitTest, AQueuedRewriteDoesNotBringBackAnEventRemovedElsewhere)
{
    TourImportRow row = placedRow(QStringLiteral("Terminal 5"), commitDay(2023, 4, 1));
    row.startMinutes = 20 * 60;
    const TourImportCommit::Plan first = commit({row}, owned.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEvents().size() == 1 && writesSettled(); }));

    const QString eventsPath = QStringLiteral("/invites/") + kCommitCode + QStringLiteral("/events.json");
    // The fault answers a GET of the events list with 503, so the rewrite fails while reading the
    // list and the edit is left in the queue.
    cloud->injectFault({eventsPath, Fault::Action::Status, 503, {}, 0, 1, QStringLiteral("GET")});
    row.startMinutes = 21 * 60;
    ASSERT_EQ(commit({row}, owned.id).updated.size(), 1);
    // Waiting for the reported problem proves that the attempt has failed and the rewrite is
    // queued. A removal made earlier could come before the first attempt, which would be a
    // different case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.recordEdits().writeProblem().isEmpty(); }, 10000));

    runTask(invites.updateEvents(kCommitCode, {.upserts = {}, .removed = {first.created.first().id}}));
    // The refresh tells the manager that the event has gone from the record while its rewrite is
    // still queued.
    runTask(manager.refreshEvents(owned.id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return writesSettled(); }, 10000));
    // A request still under way could write the event after the check below, so the list is judged
    // only once the client is idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000));
    EXPECT_TRUE(storedEvents().isEmpty());
}

TEST_F(TourImportCommitTest, ARowThatCarriesLessKeepsWhatTheEventKnows)
{
    // The event knows more than the row will: a precise place, a start, an end and an end date.
    // Each must survive the import.
    ArchiveEvent pinned = archiveEventAt(QStringLiteral("Blue Room"), commitDay(2023, 5, 5), 39.0917, -94.5620);
    pinned.startTime = commitDay(2023, 5, 5, 19);
    pinned.endTime = commitDay(2023, 5, 5, 23);
    pinned.endDate = commitDay(2023, 5, 6);
    owned.archiveEvents = {pinned};
    owned.eventIds = {pinned.id};
    // Hands the archive over again with its event, in place of the empty one that SetUp() gave the
    // manager.
    manager.setMyArchives({owned});

    // Placed by its city only, without times: matched by venue and day.
    TourImportRow row = placedRow(QStringLiteral("Blue Room"), commitDay(2023, 5, 5), 39.0997, -94.5786);
    row.resolvedName.reset();
    row.cityFallback = true;
    row.radiusKm = TourImportRow::cityRadiusKm;
    // The event already carries this name, so a difference in names can't be a reason for an
    // update.
    row.eventName = QStringLiteral("Spring Tour");
    const TourImportCommit::Plan plan = commit({row}, owned.id);
    EXPECT_TRUE(plan.created.isEmpty());
    // The row's point is about 1.7 km from the event's and its times are missing, yet neither
    // counts as a change: a city's position doesn't replace a venue's, and an absent time doesn't
    // erase a known one.
    EXPECT_TRUE(plan.updated.isEmpty());
    EXPECT_EQ(plan.duplicateCount, 1);
    const ArchiveEvent kept = manager.archive(owned.id)->archiveEvents.first();
    EXPECT_EQ(kept.latitude, 39.0917);
    EXPECT_EQ(kept.radiusKm, 0.2);
    EXPECT_EQ(kept.startTime, pinned.startTime);
    EXPECT_EQ(kept.endTime, pinned.endTime);
    EXPECT_EQ(kept.endDate, pinned.endDate);
}

TEST(TourCommitPlanTest, MatchTestRefusesWhatIsNotOneToOne)
{
    const QDateTime day = commitDay(2023, 6, 1);
    // Each event gets its own place, well away from the others, so a row can be near only the one
    // its case is about.
    ArchiveEvent hall = archiveEventAt(QStringLiteral("Hall"), day);
    ArchiveEvent locked = archiveEventAt(QStringLiteral("Locked Hall"), day, 41.0, -74.5);
    locked.locked = true;
    ArchiveEvent always = archiveEventAt(QStringLiteral("Always"), day, 42.0, -75.0);
    always.allTime = true;
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.archiveEvents = {hall, locked, always};

    // Expected counts for each case. The renamed row is about 14 m from Hall and updates it,
    // without counting as a duplicate. The two "Hall B" rows both stand exactly where Hall does,
    // yet neither takes it over: the first is created, and the second matches that new show by
    // venue and day. The locked and all-time rows share their event's spot and day and still
    // become new shows.
    struct Case {
        const char *what;
        QList<TourImportRow> rows;
        qsizetype created, updated, duplicates;
    } cases[] = {
        {"renamed venue nearby is matched by distance",
         {placedRow(QStringLiteral("Hall (Main Room)"), day, 40.7501, -73.9901)}, 0, 1, 0},
        {"two rows of one venue and day: first new, second in place",
         {placedRow(QStringLiteral("Hall B"), day), placedRow(QStringLiteral("Hall B"), day)}, 1, 0, 1},
        {"a locked event is never matched", {placedRow(QStringLiteral("Locked Hall 2"), day, 41.0, -74.5)}, 1, 0, 0},
        {"an all-time event is never matched", {placedRow(QStringLiteral("Always 2"), day, 42.0, -75.0)}, 1, 0, 0},
        {"another day is another show", {placedRow(QStringLiteral("Hall"), commitDay(2023, 6, 2))}, 1, 0, 0},
    };
    for (const Case &c : cases) {
        // No saved shows are passed, so matches can come only from the archive or from earlier
        // rows of the same case. The plan is never applied, which lets every case start from the
        // same archive.
        const TourImportCommit::Plan plan = TourImportCommit::plan(c.rows, allPositions(c.rows), {}, archive, true);
        EXPECT_EQ(plan.created.size(), c.created) << c.what;
        EXPECT_EQ(plan.updated.size(), c.updated) << c.what;
        EXPECT_EQ(plan.duplicateCount, c.duplicates) << c.what;
    }
}

TEST(TourCommitPlanTest, FailedAndCityOnlyRowsAreListed)
{
    TourImportRow lost;
    lost.venue = QStringLiteral("Nowhere");
    lost.date = commitDay(2023, 1, 1);
    lost.failed = true;
    TourImportRow byCity = placedRow(QStringLiteral("Back Room"), commitDay(2023, 1, 2));
    byCity.cityFallback = true;
    // This name differs from the venue on purpose, so the check below can tell which of the two
    // the new event takes.
    byCity.resolvedName = QStringLiteral("Some Other Name");
    const QList<TourImportRow> rows{lost, byCity};
    const TourImportCommit::Plan plan = TourImportCommit::plan(rows, allPositions(rows), {}, std::nullopt, false);
    // A failed row is reported in failedRows and creates nothing, while a city-only row is both
    // reported and created. That is why two rows give one new event.
    EXPECT_EQ(plan.failedRows, QList<TourImportRow>{lost});
    EXPECT_EQ(plan.cityFallbackRows, QList<TourImportRow>{byCity});
    ASSERT_EQ(plan.created.size(), 1);
    EXPECT_EQ(plan.created.first().venue, u"Back Room") << "a city-only row keeps the file's venue";
    EXPECT_EQ(plan.created.first().radiusKm, byCity.radiusKm);

    // With no positions chosen even the failed row goes unlisted: plan() reports on chosen rows
    // only.
    const TourImportCommit::Plan empty = TourImportCommit::plan(rows, {}, {}, std::nullopt, false);
    EXPECT_TRUE(empty.created.isEmpty() && empty.failedRows.isEmpty() && empty.duplicateCount == 0);
}

TEST(TourCommitPlanTest, EventTimes)
{
    // Start and end are minutes after midnight. 1439 is 23:59, and with no end given 300 minutes
    // are added: 1739 wraps to 299, or 04:59. A given end is taken as it is. An end date, or an
    // end without a start, leaves the event without times.
    struct Case {
        std::optional<int> start, end;
        bool endDate;
        std::optional<QTime> startTime, endTime;
    } cases[] = {
        {1439, std::nullopt, false, QTime(23, 59), QTime(4, 59)},
        {20 * 60, 23 * 60, false, QTime(20, 0), QTime(23, 0)},
        {20 * 60, std::nullopt, true, std::nullopt, std::nullopt},
        {std::nullopt, 23 * 60, false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        TourImportRow row;
        // This day lacks the hour from 2:00 to 3:00. Minutes counted as time elapsed since
        // midnight would turn 1200 into 21:00, so the case expecting 20:00 shows that they are set
        // as clock time.
        row.date = commitDay(2023, 3, 12); // the spring change day in New York
        row.startMinutes = c.start;
        row.endMinutes = c.end;
        if (c.endDate)
            row.endDate = commitDay(2023, 3, 13);
        const TourImportCommit::EventTimes times = TourImportCommit::eventTimes(row);
        EXPECT_EQ(times.start.has_value(), c.startTime.has_value());
        // The check above doesn't stop the test when it fails, so this guard keeps a missing time
        // from being dereferenced.
        if (times.start && c.startTime) {
            EXPECT_EQ(appCalendar().day(*times.start), QDate(2023, 3, 12));
            EXPECT_EQ(times.start->toTimeZone(appCalendar().timeZone).time(), *c.startTime);
            EXPECT_EQ(times.end->toTimeZone(appCalendar().timeZone).time(), *c.endTime);
        }
    }
}
