// An owner's event changes against the stand-in cloud: where an edit and a
// removal land, a second client writing the shared events at
// the same time, a write that loses twice (said, kept, retried), and the
// changes that can no longer be kept.
#include "account/user_account_service.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/json_codec.h"
#include "screens/archive/archive_event_changes.h"
#include "screens/archive/manage_events_text.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Code, owner and event ids all appear again in kChangesTree. They have to match it exactly, or
// lookups by code and comparisons by id would miss the seeded record.
const QString kChangesCode = QStringLiteral("TAVR-EDIT-0001");
const QString kChangesOwner = QStringLiteral("demo@loomvale.test");
const QUuid kOpeningId = QUuid::fromString(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01"));
const QUuid kClosingId = QUuid::fromString(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02"));

// The seeded coordinates differ from the ones changesEvent gives (40.66 against 40.7 for the first
// event), so a whole event read back from here doesn't equal the local one; the tests compare
// single fields or ids instead.
const char *kChangesTree = R"({
  "invites": {
    "TAVR-EDIT-0001": {"code": "TAVR-EDIT-0001", "archiveName": "Open Air", "ownerEmail": "demo@loomvale.test",
      "driveFolderId": "folder-open", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
      "events": [
        {"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Opening Night", "venue": "Prospect Park",
         "latitude": 40.66, "longitude": -73.97, "radiusKm": 1, "dateISO": "2024-06-07T16:00:00Z", "isEnabled": true},
        {"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02", "name": "Closing Night", "venue": "Pier 40",
         "latitude": 40.73, "longitude": -74.01, "radiusKm": 1, "dateISO": "2024-06-09T16:00:00Z", "isEnabled": true}]}
  }
})";

// Gives a local event whose date matches the seed: day 7 becomes 2024-06-07 16:00 UTC. UTC is
// explicit so the result doesn't depend on the machine's time zone.
ArchiveEvent changesEvent(const QUuid &id, const QString &name, const QString &venue, int dayOfMonth)
{
    ArchiveEvent event;
    event.id = id;
    event.eventName = name;
    event.venue = venue;
    event.latitude = 40.7;
    event.longitude = -73.9;
    event.radiusKm = 1;
    event.date = QDateTime(QDate(2024, 6, dayOfMonth), QTime(16, 0), Qt::UTC);
    event.isEnabled = true;
    return event;
}

// Builds a fresh, unedited archive on each call, with the same id every time. Tests use it both as
// a key into the manager and as the source of events to edit; changing the returned copy leaves
// the manager's archive alone.
Archive changesArchive(bool owner = true)
{
    Archive archive;
    archive.id = QUuid::fromString(QStringLiteral("0B8C2F4E-1D2A-4C3B-9E8F-7A6B5C4D3E21"));
    archive.name = QStringLiteral("Open Air");
    archive.ownerEmail = kChangesOwner;
    archive.driveFolderId = QStringLiteral("folder-open");
    archive.isOwner = owner;
    archive.inviteCode = kChangesCode;
    archive.eventIds = {kOpeningId, kClosingId};
    archive.archiveEvents = {changesEvent(kOpeningId, QStringLiteral("Opening Night"), QStringLiteral("Prospect Park"), 7),
                             changesEvent(kClosingId, QStringLiteral("Closing Night"), QStringLiteral("Pier 40"), 9)};
    return archive;
}

// Signs in one owner with one archive of two events, held both locally and in the cloud. Members
// are built from top to bottom, each from those above it, and destroyed in reverse, so the order
// of their declarations matters. The base class must already have created the cloud by then, since
// database asks for its address while being built.
class EventChangesTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // A session without a valid token gives an empty string here. The concurrent edit test
        // later replaces this provider with its own.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        cloud->seed(json(kChangesTree));
        session.signIn(QStringLiteral("d1"), kChangesOwner, cloud->mintToken(QStringLiteral("d1"), kChangesOwner));
        // The cloud record is read at every start before lists are written back.
        const std::optional<CloudUserData> record = runTask(account.sync());
        // An assertion rather than an expectation, because the next line dereferences the record.
        ASSERT_TRUE(record);
        account.mergeCloudData(*record, archives, history);
        // Set after the merge, so every test starts from this exact archive whatever the cloud
        // record contributed.
        archives.setMyArchives({changesArchive()});
        archives.save();
        // Drops the requests logged during setup. Tests that count requests or expect none rely on
        // starting from an empty log.
        cloud->clearRequests();
    }
    // Runs before the members are destroyed, so a request still under way can finish while the
    // client and services it uses exist.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000)); }

    // Waits first for the archive's edit queue, then for the HTTP client as a whole, which also
    // covers requests made outside that queue, such as those for the owner's account record. Call
    // it before checking the cloud or the request log.
    void settleWrites()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().isBusy(changesArchive().id); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000));
    }

    // Reads the shared record through the invite service, not the manager's copy. The lookup is
    // itself a request, so tests that expect an empty log check it before calling this.
    QList<ArchiveEvent> sharedEvents() { return runTask(invites.lookupInvite(kChangesCode)).archiveEvents; }

    std::optional<ArchiveEvent> sharedEvent(const QUuid &id)
    {
        for (const ArchiveEvent &event : sharedEvents()) {
            if (event.id == id)
                return event;
        }
        return std::nullopt;
    }

    // Keeps only requests to the shared records, each as method and path, so writes to the owner's
    // own user record don't count against a test.
    QStringList invitesRequests() const
    {
        QStringList seen;
        for (const QJsonValue &entry : cloud->requests()) {
            const QString path = entry[QStringLiteral("path")].toString();
            if (path.startsWith(QStringLiteral("/invites/")))
                seen.append(entry[QStringLiteral("method")].toString() + u' ' + path);
        }
        return seen;
    }

    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{local.defaults(), invites};
    UploadHistory history{local.defaults()};
    EventStore events{local.defaults()};
    UserAccountService account{database, session, clock};
    // Holds an archive taken before SetUp fills the manager. Tests that later swap the manager's
    // lists keep using this same object, so what they check depends on the manager's current
    // state.
    ArchiveEventChanges changes{archives, events, account, changesArchive()};
};

} // namespace

TEST_F(EventChangesTest, AnEditAndARemovalReachEveryPlace)
{
    // The saved show has the same id as the opening event, which ties the two together. Its
    // festival name isn't part of the edit below, so finding it afterwards shows that the edit
    // updates the show's fields instead of replacing the show.
    ConcertShow saved;
    saved.id = kOpeningId;
    saved.eventName = QStringLiteral("Opening Night");
    saved.venue = QStringLiteral("Prospect Park");
    saved.festivalName = QStringLiteral("Summer Nights");
    saved.archiveId = changesArchive().id;
    events.setShows({saved});

    ArchiveEvent edited = changesArchive().archiveEvents[0];
    edited.venue = QStringLiteral("Prospect Park Bandshell");
    edited.radiusKm = 2.5;
    changes.saveEditedEvent(edited);
    // Checked before settleWrites: the archive and the saved show change at once, without waiting
    // for the cloud.
    EXPECT_EQ(archives.archive(changesArchive().id)->archiveEvents[0], edited);
    EXPECT_EQ(events.shows()[0].venue, edited.venue);
    EXPECT_EQ(events.shows()[0].radiusKm, 2.5);
    EXPECT_EQ(events.shows()[0].festivalName, saved.festivalName);
    settleWrites();
    ASSERT_TRUE(sharedEvent(kOpeningId));
    EXPECT_EQ(sharedEvent(kOpeningId)->venue, edited.venue);
    EXPECT_EQ(sharedEvent(kOpeningId)->radiusKm, 2.5);
    // The owner's user record is a separate place from the invite, so the new venue is looked for
    // there as well.
    EXPECT_TRUE(JsonCodec::serialize(cloud->databaseAt(QStringLiteral("users/d1/ownedArchives")))
                    .contains("Prospect Park Bandshell"));

    EXPECT_TRUE(changes.removeEvent(changesArchive().archiveEvents[1]));
    settleWrites();

    // The id list and the event list are stored separately, and a removal has to shorten both.
    const Archive after = *archives.archive(changesArchive().id);
    EXPECT_EQ(after.eventIds, QList<QUuid>{kOpeningId});
    ASSERT_EQ(after.archiveEvents.size(), 1);
    QList<QUuid> shared;
    for (const ArchiveEvent &event : sharedEvents())
        shared.append(event.id);
    EXPECT_EQ(shared, QList<QUuid>{kOpeningId});
    EXPECT_FALSE(changes.notKept());
}

// Another device of the owner edits the other event between this client's
// read and its conditional write: the write is refused, merged again against
// the newer list and retried, and neither edit is lost.
TEST_F(EventChangesTest, AConcurrentEditFromASecondClientLosesNothing)
{
    // The second client has its own HTTP client and token provider, so its requests don't pass
    // through the hook installed below and can't call it again.
    HttpClient otherHttp;
    DatabaseClient otherDatabase{otherHttp, cloud->databaseUrl()};
    const QString otherToken = cloud->mintToken(QStringLiteral("d1"), kChangesOwner);
    otherDatabase.setAccessTokenProvider([otherToken]() -> QCoro::Task<QString> { co_return otherToken; });
    FirebaseInviteService other{otherDatabase, clock};
    ArchiveEvent theirs = changesArchive().archiveEvents[1];
    theirs.eventName = QStringLiteral("Closing Night (late show)");

    bool otherWrote = false;
    // Uses the token request as a hook between read and write. On the first call the log holds no
    // GET of the events, so nothing extra happens; once that GET is logged, the next call lets the
    // other client write before this client's PUT goes out. The lambda refers to locals of this
    // test, so requests must be finished before the body returns.
    database.setAccessTokenProvider([&, this]() -> QCoro::Task<QString> {
        bool readEvents = false;
        for (const QJsonValue &entry : cloud->requests()) {
            readEvents = readEvents
                || (entry[QStringLiteral("method")].toString() == QStringLiteral("GET")
                    && entry[QStringLiteral("path")].toString().endsWith(QStringLiteral("/events.json")));
        }
        // Arguments are named values: GCC 12 destroys a braced temporary
        // argument of an awaited coroutine call twice.
        const RecordEdits theirEdits{.upserts = {theirs}, .removed = {}, .editsOnly = {theirs.id}};
        // The flag is set before the await, so a later token request, such as the one for the
        // retry, doesn't write a second time.
        if (readEvents && !std::exchange(otherWrote, true))
            co_await other.updateEvents(kChangesCode, theirEdits);
        co_return (co_await session.validAccessToken()).value_or(QString());
    });

    ArchiveEvent mine = changesArchive().archiveEvents[0];
    mine.radiusKm = 3;
    changes.saveEditedEvent(mine);
    settleWrites();

    // Without this check the test could pass with no race having taken place.
    EXPECT_TRUE(otherWrote);
    EXPECT_EQ(sharedEvent(kOpeningId)->radiusKm, 3);
    EXPECT_EQ(sharedEvent(kClosingId)->eventName, theirs.eventName);
    EXPECT_TRUE(archives.recordEdits().writeProblem().isEmpty());
    QList<int> putStatuses;
    for (const QJsonValue &entry : cloud->requests()) {
        if (entry[QStringLiteral("method")].toString() == QStringLiteral("PUT")
            && entry[QStringLiteral("path")].toString().endsWith(QStringLiteral("/events.json")))
            putStatuses.append(entry[QStringLiteral("status")].toInt());
    }
    // In order: the other client's write succeeds, this client's write is refused with 412 because
    // its condition no longer holds, and the retry after a new read succeeds.
    EXPECT_EQ(putStatuses, (QList<int>{200, 412, 200}));
}

// A write refused twice in a row says so, keeps the edit queued, and the
// detail screen's next event refresh writes it.
TEST_F(EventChangesTest, AWriteThatLosesTwiceSaysSoAndIsRetriedLater)
{
    const QString eventsPath = QStringLiteral("/invites/") + kChangesCode + QStringLiteral("/events.json");
    // Refuses two PUTs, which uses up the first write and its retry. Reads still work, and the
    // third PUT, made by the refresh below, gets through.
    cloud->injectFault({eventsPath, Fault::Action::Status, 412, {}, 0, 2, QStringLiteral("PUT")});
    ArchiveEvent mine = changesArchive().archiveEvents[0];
    mine.eventName = QStringLiteral("Opening Night (sold out)");
    changes.saveEditedEvent(mine);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().writeProblem().isEmpty(); }, 10000));
    EXPECT_EQ(archives.recordEdits().writeProblem(), RecordEditQueue::writeProblemText);
    EXPECT_TRUE(archives.recordEdits().pending().contains(changesArchive().id));
    EXPECT_EQ(sharedEvent(kOpeningId)->eventName, QStringLiteral("Opening Night"));
    // The change itself stays on this computer.
    EXPECT_EQ(archives.archive(changesArchive().id)->archiveEvents[0].eventName, mine.eventName);

    // No settleWrites is needed afterwards: the queued edit is written before the refresh task
    // completes.
    runTask(archives.refreshEvents(changesArchive().id));
    EXPECT_EQ(sharedEvent(kOpeningId)->eventName, mine.eventName);
    EXPECT_TRUE(archives.recordEdits().writeProblem().isEmpty());
}

// The other device removed the event; this client's refresh took it out of
// the archive while its edit sheet was open. Saving that edit writes nothing
// back into the shared record, and says the change wasn't kept.
TEST_F(EventChangesTest, AnEditOfAnEventRemovedFromTheSharedRecordDoesNotBringItBack)
{
    // Going straight to the invite service leaves the manager unaware of the removal, as if
    // another device had made it.
    runTask(invites.updateEvents(kChangesCode, {.upserts = {}, .removed = {kClosingId}}));
    runTask(archives.refreshEvents(changesArchive().id));
    ASSERT_EQ(archives.archive(changesArchive().id)->archiveEvents.size(), 1);
    cloud->clearRequests();

    // Still the event as it was before the removal, like the copy an open edit sheet would hold.
    ArchiveEvent stale = changesArchive().archiveEvents[1];
    stale.radiusKm = 4;
    changes.saveEditedEvent(stale);
    settleWrites();
    EXPECT_EQ(changes.notKept(), ManageEventsText::eventGone);
    EXPECT_TRUE(invitesRequests().isEmpty());
    EXPECT_FALSE(sharedEvent(kClosingId));
    EXPECT_EQ(archives.archive(changesArchive().id)->archiveEvents.size(), 1);
}

// The edit waited in the queue (its write found no connection) while
// another device removed the event: the retry writes the edit nowhere, the
// event stays removed, and the refresh takes it out of this computer's copy.
TEST_F(EventChangesTest, AQueuedEditDoesNotUndoARemovalMadeElsewhere)
{
    const QString eventsPath = QStringLiteral("/invites/") + kChangesCode + QStringLiteral("/events.json");
    // Fails a single read of the events, so the edit stops before any PUT. The two assertions
    // after the save make sure this fault has been used up before the removal below does its own
    // reading.
    cloud->injectFault({eventsPath, Fault::Action::Status, 503, {}, 0, 1, QStringLiteral("GET")});
    ArchiveEvent mine = changesArchive().archiveEvents[1];
    mine.eventName = QStringLiteral("Closing Night (encore)");
    changes.saveEditedEvent(mine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().writeProblem().isEmpty(); }, 10000));
    ASSERT_TRUE(archives.recordEdits().pending().contains(changesArchive().id));

    runTask(invites.updateEvents(kChangesCode, {.upserts = {}, .removed = {kClosingId}}));
    runTask(archives.refreshEvents(changesArchive().id));
    settleWrites();

    EXPECT_FALSE(sharedEvent(kClosingId));
    ASSERT_TRUE(sharedEvent(kOpeningId));
    // An edit whose event is gone leaves the queue without being reported as a write problem.
    EXPECT_TRUE(archives.recordEdits().pending().isEmpty());
    EXPECT_TRUE(archives.recordEdits().writeProblem().isEmpty());
    const QList<ArchiveEvent> kept = archives.archive(changesArchive().id)->archiveEvents;
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].id, kOpeningId);
}

TEST_F(EventChangesTest, ChangesAfterTheArchiveLeftTheManagerSayTheyWerentKept)
{
    archives.setMyArchives({});
    archives.save();
    cloud->clearRequests();
    ArchiveEvent edited = changesArchive().archiveEvents[0];
    edited.venue = QStringLiteral("Elsewhere");
    changes.saveEditedEvent(edited);
    EXPECT_EQ(changes.notKept(), ManageEventsText::archiveGone);
    // The result is true even though nothing was kept. Only notKept tells the caller that; a false
    // result is what a locked event gives, as the next test shows.
    EXPECT_TRUE(changes.removeEvent(changesArchive().archiveEvents[1]));
    EXPECT_EQ(changes.notKept(), ManageEventsText::archiveGone);
    settleWrites();
    EXPECT_TRUE(archives.allArchives().isEmpty());
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_EQ(sharedEvents().size(), 2);
}

TEST_F(EventChangesTest, ALockedRaceDayIsNeverRemoved)
{
    // The lock sits on the saved show, not on the archive's event; the shared id is what connects
    // them.
    ConcertShow raceDay;
    raceDay.id = kClosingId;
    raceDay.fromCourse = QStringLiteral("Harbour Marathon");
    raceDay.locked = true;
    events.setShows({raceDay});
    const ArchiveEvent day = changesArchive().archiveEvents[1];
    EXPECT_TRUE(changes.isLocked(day));
    EXPECT_FALSE(changes.removeEvent(day));
    settleWrites();
    EXPECT_EQ(archives.archive(changesArchive().id)->archiveEvents.size(), 2);
    // Looks at the whole log, so a refused removal may not touch the owner's user record either.
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(EventChangesTest, AJoinedArchiveOrOneWithoutACodeChangesOnlyHere)
{
    struct Case {
        const char *name;
        bool owner;
        std::optional<QString> code;
    };
    // Each case lacks just one condition for a shared write: the first has a code but isn't owned,
    // the second is owned but has no code.
    const Case cases[] = {{"joined", false, kChangesCode}, {"owned without a code", true, std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive = changesArchive(c.owner);
        archive.inviteCode = c.code;
        // Both lists are set in each round, so the archive from the previous case, which has the
        // same id, doesn't remain in the other list.
        archives.setMyArchives(c.owner ? QList<Archive>{archive} : QList<Archive>{});
        archives.setJoinedArchives(c.owner ? QList<Archive>{} : QList<Archive>{archive});
        // Lets earlier requests finish before the log is cleared; one that ended later could
        // otherwise be taken for the removal's.
        settleWrites();
        cloud->clearRequests();
        EXPECT_TRUE(changes.removeEvent(archive.archiveEvents[0]));
        settleWrites();
        EXPECT_EQ(archives.archive(archive.id)->archiveEvents.size(), 1);
        // Only shared records are checked here. The local copy is down to one event while the
        // invite still has both.
        EXPECT_TRUE(invitesRequests().isEmpty());
        EXPECT_EQ(sharedEvents().size(), 2);
    }
}
