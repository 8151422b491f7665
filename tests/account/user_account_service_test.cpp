// The user's cloud record read from and written to the stand-in cloud.
#include "account/user_account_service.h"

#include "account_fixture.h"
#include "support/sample_event.h"

#include <gtest/gtest.h>

namespace {
// Runs the account service through reading a user's cloud record, merging it into the local
// archive and upload stores, and writing those stores back. Order matters throughout: a list is
// written only after a read and merge for the signed-in user, so that a fresh machine or a failed
// read cannot replace cloud data with less. The tests seed the cloud, let the service work, then
// compare the stored JSON and the count of requests. Faults injected by path make chosen requests
// fail, and signing in as Bob midway shows that work begun for Alice is dropped.
const QString kAlice = QStringLiteral("users/uid-alice");

// The id is new on each call, so two archives of the same name are still different. The folder id
// follows from the name, "Joined" giving "folder-Joined", and stays the same when a test changes
// the id.
Archive archiveNamed(const QString &name, bool isOwner)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.ownerEmail = QStringLiteral("owner@example.com");
    archive.driveFolderId = QStringLiteral("folder-") + name;
    archive.isOwner = isOwner;
    archive.inviteCode = QStringLiteral("TAVR-ABCD-0001");
    archive.archiveEvents = {sampleEvent()};
    return archive;
}

// Keeps the stored order. A value that is not an array gives an empty list, so a list missing from
// the cloud fails the comparison instead of stopping the test.
QStringList namesIn(const QJsonValue &list)
{
    QStringList names;
    for (const QJsonValue &entry : list.toArray())
        names.append(entry[QStringLiteral("name")].toString());
    return names;
}

// The service works on the fixture's session, database and clock, while the archive and history
// stores are handed to it call by call. That lets a test pass another user's store to the same
// service.
class UserAccountServiceTest : public AccountFixture {
protected:
    // Cloud copies of one owned archive and two upload keys.
    void seedCloudRecord()
    {
        cloudArchive = archiveNamed(QStringLiteral("From the cloud"), true);
        cloud->seed(QJsonObject{{QStringLiteral("users"),
                                 QJsonObject{{QStringLiteral("uid-alice"),
                                              QJsonObject{{QStringLiteral("ownedArchives"), QJsonArray{cloudArchive.toJson()}},
                                                          {QStringLiteral("uploadHistory"),
                                                           QJsonArray{QStringLiteral("a::d"), QStringLiteral("b::d")}}}}}}});
    }

    // Merging is what opens the lists for writing, so tests that expect a push to arrive call this
    // first. When the read gives no record, nothing is merged and the empty result is passed on.
    std::optional<CloudUserData> syncAndMerge()
    {
        std::optional<CloudUserData> record = runTask(service.sync());
        if (record)
            service.mergeCloudData(*record, archives, history);
        return record;
    }

    // Builds the record from the local stores as they are now and pushes it in one go. The session
    // is the same for both steps here; the account switch test separates them.
    void pushSnapshot() { runTask(service.pushCloudData(service.buildCloudData(archives, history))); }

    UserAccountService service{database, session, clock};
    // Filled by seedCloudRecord, so that a test can compare the stores with what it put in the
    // cloud.
    Archive cloudArchive;
};
} // namespace

TEST_F(UserAccountServiceTest, WithNobodySignedInNothingIsReadOrWritten)
{
    session.signOut();
    // Forgets the requests made while setting up, so the count of zero below speaks for the calls
    // that follow.
    cloud->clearRequests();
    archives.setMyArchives({archiveNamed(QStringLiteral("Local"), true)});

    EXPECT_FALSE(runTask(service.sync()));
    pushSnapshot();
    runTask(service.pushOwnedArchives(archives));
    runTask(service.pushUploadHistory(history));
    service.syncContributions(archives);
    // syncContributions returns nothing to wait for, so the event loop is turned here to let
    // queued work run before the requests are counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(cloud->requests().size(), 0);
    EXPECT_FALSE(service.isSyncing());
    EXPECT_FALSE(service.hasSynced());
    EXPECT_FALSE(service.lastSyncError());
}

TEST_F(UserAccountServiceTest, ANewUserGetsADefaultProfileAndNoLists)
{
    const std::optional<CloudUserData> record = runTask(service.sync());
    ASSERT_TRUE(record);
    // The profile keeps the capitals of the session's address, unlike a telemetry record, which
    // lowers them.
    EXPECT_EQ(record->profile.email, u"Alice@Example.com");
    EXPECT_EQ(record->profile.googleUid, u"uid-alice");
    EXPECT_EQ(record->profile.lastSyncAt, u"2026-06-01T12:00:00Z");
    // A list the cloud does not have comes back as nullopt, not as an empty list, and does not
    // count as unreadable.
    EXPECT_FALSE(record->ownedArchives || record->contributions || record->events || record->uploadHistory);
    EXPECT_TRUE(record->unreadable.isEmpty());
    EXPECT_TRUE(service.hasSynced());
    EXPECT_FALSE(service.isSyncing());
    EXPECT_FALSE(service.lastSyncError());
}

TEST_F(UserAccountServiceTest, AProfileThatCannotBeReadEndsTheRunWithItsText)
{
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/profile.json"), 401));
    EXPECT_FALSE(runTask(service.sync()));
    EXPECT_EQ(service.lastSyncError(), u"Failed to fetch account data");
    // A run that failed still counts as synced; lastSyncError tells it apart from a good one.
    // Without a user, as in the test above, hasSynced stays false.
    EXPECT_TRUE(service.hasSynced());
    EXPECT_FALSE(service.isSyncing());
    // The profile is read before the lists, so its failure ends the run with no request for the
    // events.
    EXPECT_EQ(requestCount(QStringLiteral("GET"), QStringLiteral("/users/uid-alice/events")), 0);

    // Nothing listens on port 1: the HTTP client's own text is published.
    DatabaseClient unreachable(http, QUrl(QStringLiteral("http://127.0.0.1:1")));
    UserAccountService offline(unreachable, session, clock);
    EXPECT_FALSE(runTask(offline.sync()));
    ASSERT_TRUE(offline.lastSyncError());
    EXPECT_FALSE(offline.lastSyncError()->isEmpty());
    EXPECT_NE(offline.lastSyncError(), u"Failed to fetch account data");
}

TEST_F(UserAccountServiceTest, AnEmptyMachineNeverWipesTheCloudCopy)
{
    seedCloudRecord();
    // Before the first read and merge, nothing of the empty local lists is written.
    runTask(service.pushOwnedArchives(archives));
    runTask(service.pushUploadHistory(history));
    pushSnapshot();
    EXPECT_EQ(namesIn(cloud->databaseAt(kAlice + QStringLiteral("/ownedArchives"))), QStringList{cloudArchive.name});

    ASSERT_TRUE(syncAndMerge());
    // The local lists were empty, so after the merge they hold just what the cloud had.
    EXPECT_EQ(archives.myArchives(), QList<Archive>{cloudArchive});
    EXPECT_EQ(history.uploadedSet(), (QSet<QString>{QStringLiteral("a::d"), QStringLiteral("b::d")}));

    // Once merged, the local lists are the whole truth and are written back whole.
    archives.setMyArchives(archives.myArchives() + QList{archiveNamed(QStringLiteral("New here"), true)});
    history.mergeUploaded({QStringLiteral("c::d")});
    // The profile path answers 401 during this push, and the lists must be written all the same.
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/profile.json"), 401));
    pushSnapshot();
    EXPECT_EQ(namesIn(cloud->databaseAt(kAlice + QStringLiteral("/ownedArchives"))),
              (QStringList{cloudArchive.name, QStringLiteral("New here")}));
    // Two keys came from the cloud and "c::d" was added here, which makes three.
    EXPECT_EQ(cloud->databaseAt(kAlice + QStringLiteral("/uploadHistory")).toArray().size(), 3);
}

TEST_F(UserAccountServiceTest, AListWhoseReadFailedIsNeverWrittenOverTheCloudCopy)
{
    seedCloudRecord();
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/ownedArchives.json"), 503));
    const std::optional<CloudUserData> record = syncAndMerge();
    ASSERT_TRUE(record);
    // An empty ownedArchives alone could also mean that the cloud has none. The unreadable set
    // tells the two apart, and it is what keeps the list from being written later.
    EXPECT_TRUE(record->unreadable.contains(CloudList::ownedArchives));
    EXPECT_FALSE(record->ownedArchives);
    EXPECT_EQ(record->uploadHistory->size(), 2);

    archives.setMyArchives({archiveNamed(QStringLiteral("Local only"), true)});
    history.mergeUploaded({QStringLiteral("c::d")});
    // Both ways of writing are tried, the whole snapshot and the single list, since each has to
    // hold back the list that was not read.
    pushSnapshot();
    runTask(service.pushOwnedArchives(archives));

    EXPECT_EQ(namesIn(cloud->databaseAt(kAlice + QStringLiteral("/ownedArchives"))), QStringList{cloudArchive.name});
    // The block covers one list at a time: the upload history was read, so its two keys and the
    // new one are written.
    EXPECT_EQ(cloud->databaseAt(kAlice + QStringLiteral("/uploadHistory")).toArray().size(), 3);
}

TEST_F(UserAccountServiceTest, AFailingListReadDoesNotStopTheOthers)
{
    seedCloudRecord();
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/events.json"), 503));
    const std::optional<CloudUserData> record = runTask(service.sync());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->unreadable, QSet<CloudList>{CloudList::events});
    EXPECT_EQ(record->ownedArchives->size(), 1);
    EXPECT_EQ(record->uploadHistory->size(), 2);
    // A failed list is reported through unreadable; the run itself counts as good and publishes no
    // error.
    EXPECT_FALSE(service.lastSyncError());
}

TEST_F(UserAccountServiceTest, AWriteForAUserWhoSignedOutOrSwitchedIsDropped)
{
    seedCloudRecord();
    ASSERT_TRUE(syncAndMerge());
    archives.setMyArchives({archiveNamed(QStringLiteral("Alice's"), true)});
    // Built while Alice is signed in and pushed after Bob has taken over, so the service has to
    // check whose record it is given.
    const CloudUserData alicesRecord = service.buildCloudData(archives, history);
    const std::optional<CloudUserData> staleRead = runTask(service.sync());
    ASSERT_TRUE(staleRead);

    signIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    cloud->clearRequests();
    runTask(service.pushCloudData(alicesRecord));
    runTask(service.pushOwnedArchives(archives));
    // Counted without a path, so a write into Bob's record would fail the test as well as one into
    // Alice's.
    EXPECT_EQ(requestCount(QStringLiteral("PUT")) + requestCount(QStringLiteral("PATCH")), 0);

    // Alice's record read before the switch is not merged into Bob's stores.
    UploadHistory bobsHistory(local.defaults());
    // Emptied first, so that anything found in it afterwards can only have come from the merge.
    bobsHistory.setUploadedSet({});
    service.mergeCloudData(*staleRead, archives, bobsHistory);
    EXPECT_TRUE(bobsHistory.uploadedSet().isEmpty());
    EXPECT_EQ(namesIn(cloud->databaseAt(kAlice + QStringLiteral("/ownedArchives"))), QStringList{cloudArchive.name});
}

TEST_F(UserAccountServiceTest, ASyncInterruptedByAnAccountSwitchReadsNoMoreAndGivesNothing)
{
    seedCloudRecord();
    // The task is held while the account changes and is run to its end only afterwards.
    auto running = service.sync();
    signIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    EXPECT_FALSE(runTask(std::move(running)));
    EXPECT_EQ(requestCount(QStringLiteral("GET"), QStringLiteral("/users/uid-alice/ownedArchives")), 0);
    // A run that is given up must still lower the flag, or the service would look busy for good.
    EXPECT_FALSE(service.isSyncing());
}

TEST_F(UserAccountServiceTest, UploadTalliesReadFromTheCloudAreWrittenBack)
{
    Archive joined = archiveNamed(QStringLiteral("Joined"), false);
    QJsonObject entry = CloudContribution::fromArchive(joined, QStringLiteral("2026-01-01T00:00:00Z")).toJson();
    const QJsonArray tallies{jsonObject(R"({"eventName":"Night","eventVenue":"Hall","itemCount":4,"lastUploadAt":"2026-01-02T00:00:00Z"})")};
    // The tallies are put into the JSON by hand, so the service has to carry them from its read to
    // its later writes.
    entry.insert(QStringLiteral("uploadSummaries"), tallies);
    cloud->seed(json("{\"users\":{\"uid-alice\":{\"contributions\":[" + QJsonDocument(entry).toJson() + "]}}}"));

    ASSERT_TRUE(syncAndMerge());
    ASSERT_EQ(archives.joinedArchives().size(), 1);
    service.syncContributions(archives);
    // The seeded joinedAt was in January. Seeing the clock's time instead proves that the entry
    // was rewritten, so the tallies below are not just the seed left alone.
    ASSERT_TRUE(waitForCloud(kAlice + QStringLiteral("/contributions/0/joinedAt"),
                             [](const QJsonValue &v) { return v.toString() == u"2026-06-01T12:00:00Z"; }));
    EXPECT_EQ(cloud->databaseAt(kAlice + QStringLiteral("/contributions/0/uploadSummaries")), QJsonValue(tallies));

    // The full snapshot takes another way to the same list and must keep the tallies too.
    pushSnapshot();
    EXPECT_EQ(cloud->databaseAt(kAlice + QStringLiteral("/contributions/0/uploadSummaries")), QJsonValue(tallies));

    // This computer knew the archive under another id: its folder finds the tallies.
    Archive known = archives.joinedArchives().first();
    known.id = QUuid::createUuid();
    archives.setJoinedArchives({known});
    ASSERT_TRUE(syncAndMerge());
    pushSnapshot();
    EXPECT_EQ(cloud->databaseAt(kAlice + QStringLiteral("/contributions/0/uploadSummaries")), QJsonValue(tallies));
}

TEST_F(UserAccountServiceTest, EventsWithoutADateStayLocalAndEntriesThatDoNotDecodeStayInTheCloud)
{
    // An entry that does not decode as an archive cannot enter the local store, yet writing the
    // list back must not delete it.
    const QJsonObject foreign = jsonObject(R"({"id":"written by another edition","shape":"unknown"})");
    cloud->seed(QJsonObject{{QStringLiteral("users"),
                             QJsonObject{{QStringLiteral("uid-alice"),
                                          QJsonObject{{QStringLiteral("ownedArchives"), QJsonArray{foreign}}}}}}});
    Archive local = archiveNamed(QStringLiteral("Local"), true);
    ArchiveEvent undated = sampleEvent();
    undated.id = QUuid::createUuid();
    // A null date is what keeps this event out of the cloud; its own id keeps it distinct from the
    // dated sample event.
    undated.date = QDateTime();
    local.archiveEvents.append(undated);
    archives.setMyArchives({local});

    ASSERT_TRUE(syncAndMerge());
    pushSnapshot();
    const QJsonArray stored = cloud->databaseAt(kAlice + QStringLiteral("/ownedArchives")).toArray();
    // One local archive and the foreign entry make two. The local archive has two events, but its
    // cloud copy holds only the dated one.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0)[QStringLiteral("archiveEvents")].toArray().size(), 1);
    // The foreign entry follows the local archive and is unchanged.
    EXPECT_EQ(stored.at(1), QJsonValue(foreign));

    // Pulling the record back loses nothing of the local archive.
    ASSERT_TRUE(syncAndMerge());
    // The cloud copy has one event fewer than the local archive, so a merge that simply took the
    // cloud's version would drop the undated event and fail here.
    EXPECT_EQ(archives.myArchives(), QList<Archive>{local});
}
