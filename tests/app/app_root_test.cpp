#include "root_fixture.h"

#include "platform/private_temp_folder.h"
#include "platform/user_defaults.h"
#include "send/arrival_journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the list, so a comparison with the result checks order as well as content.
QStringList names(const QList<Archive> &archives)
{
    QStringList out;
    for (const Archive &archive : archives)
        out << archive.name;
    return out;
}

// Counts as owned through the flag although the address is someone else's. The fresh id means it
// can't be taken for an archive from the cloud.
Archive localArchive(const QString &name)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.isOwner = true;
    archive.ownerEmail = QStringLiteral("other@example.com");
    return archive;
}

// Two events made here differ by id even under one name, and they share one fixed date in UTC, so
// their order can't come from the date.
ConcertShow eventNamed(const QString &name)
{
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = name;
    show.venue = QStringLiteral("Hall");
    show.date = QDateTime(QDate(2024, 6, 7), QTime(16, 0), Qt::UTC);
    return show;
}

// The tree with the value put at the path ("a/b/c").
QJsonObject withValueAt(QJsonObject tree, QStringList keys, const QJsonValue &value)
{
    // The list is a copy, so taking its first key leaves the caller's path alone. The path needs
    // at least one key.
    const QString key = keys.takeFirst();
    // A missing level reads as an empty object and is created on the way; what stands beside the
    // path stays. Putting 2 at a/b in {"a": {"x": 1}} gives {"a": {"x": 1, "b": 2}}.
    tree.insert(key, keys.isEmpty() ? value : QJsonValue(withValueAt(tree.value(key).toObject(), keys, value)));
    return tree;
}

} // namespace

class AppRootTest : public RootFixture {
protected:
    // A file that can't be opened gives the same empty array as an empty file.
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AppRootTest, StartWithoutSavedSignInOnlyAsksTheKillSwitch)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    // Forgets what was asked up to here, so the count below belongs to the start.
    cloud->clearRequests();
    runTask(r.start());
    EXPECT_FALSE(r.auth().isSignedIn());
    EXPECT_FALSE(defaults.defaults().contains(SessionLifecycle::lastUidKey));
    EXPECT_TRUE(r.archives().allArchives().isEmpty());
    ASSERT_TRUE(waitUntil([] { return !cloud->requests().isEmpty(); }));
    const QJsonArray requests = cloud->requests();
    // One request in total: a restore attempted for nobody would show up as a second one. The size
    // is asserted before the first element is read.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0][u"path"].toString(), QStringLiteral("/beta_config/appEnabled.json"));
    EXPECT_FALSE(r.pauseGate().pausedShown());
}

TEST_F(AppRootTest, APausedServicePausesTheStartOfAnyoneButAnAdministrator)
{
    cloud->seed(json(R"({"beta_config": {"appEnabled": false}})"));
    cloud->setAdmins({QStringLiteral("ada@loomvale.test")});
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    ASSERT_TRUE(waitUntil([&] { return r.pauseGate().pausedShown(); })) << "signed out";

    root.reset();
    // Ada is an administrator on both sides, in the cloud's list and in this configuration, which
    // has to be set before the next root is built. The service itself stays off, so her role is
    // what makes the difference.
    config.adminEmails = {QStringLiteral("ada@loomvale.test")};
    signInAs(QJsonObject{{QStringLiteral("uid"), QStringLiteral("ada")}, {QStringLiteral("email"), QStringLiteral("ada@loomvale.test")},
                         {QStringLiteral("name"), QStringLiteral("Ada")}});
    LVAppRoot &admin = makeRoot();
    ASSERT_TRUE(startSignedIn());
    EXPECT_FALSE(admin.pauseGate().pausedShown());
}

TEST_F(AppRootTest, SigningInRestoresTheUsersArchivesAndRecordsTheUser)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    EXPECT_EQ(names(r.archives().myArchives()), QStringList{"Demo Summer Series"});
    // A later start compares the restored user with this uid to decide whether the local stores
    // are theirs.
    EXPECT_EQ(defaults.defaults().string(SessionLifecycle::lastUidKey), demo["uid"].toString());
    // The snapshot pushed back names the restored archive.
    EXPECT_TRUE(cloud->databaseAt("users/100000000000000000001/ownedArchives").isArray());
}

TEST_F(AppRootTest, ARestoredUserOtherThanTheLastOneStartsFromEmptyLocalState)
{
    seedDemoArchive();
    {
        // This run leaves a saved sign-in behind, which the last root of the test restores without
        // a call of signIn().
        makeRoot();
        ASSERT_TRUE(startSignedIn());
    }
    // The machine's stores still hold another user's archive and history, as
    // after that user's session ended without a sign-out.
    LVAppRoot &before = makeRoot();
    // The other user's archives go in after the stored ones are loaded, so the load can't end
    // later and replace them.
    ASSERT_TRUE(waitUntil([&] { return before.archives().isLoaded(); }));
    before.archives().setMyArchives({localArchive("Someone Else's")});
    before.archives().save();
    before.uploadHistory().setUploadedSet({QStringLiteral("file:abc|other")});
    before.uploadHistory().save();
    // With this uid in place, the demo user restored next no longer matches the last one, and that
    // makes the start clear the stores.
    defaults.defaults().setString(SessionLifecycle::lastUidKey, QStringLiteral("uid-someone-else"));
    root.reset();

    LVAppRoot &r = makeRoot();
    QSignalSpy refreshed(&r, &LVAppRoot::launchRefreshed);
    runTask(r.start());
    ASSERT_TRUE(r.auth().isSignedIn());
    // The refresh is part of start(): its signal has fired by the time the task is done, so there
    // is nothing to wait for.
    ASSERT_FALSE(refreshed.isEmpty());
    EXPECT_EQ(names(r.archives().myArchives()), QStringList{"Demo Summer Series"});
    EXPECT_TRUE(r.uploadHistory().uploadedSet().isEmpty());
    EXPECT_EQ(defaults.defaults().string(SessionLifecycle::lastUidKey), demo["uid"].toString());
    // The user's whole record is searched as text, so something leaked from the other user is
    // found under whatever key it was written.
    const QString pushed = QString::fromUtf8(QJsonDocument(cloud->databaseAt("users/100000000000000000001").toObject()).toJson());
    EXPECT_FALSE(pushed.contains("Someone Else")) << pushed.toStdString();
    EXPECT_FALSE(pushed.contains("file:abc")) << pushed.toStdString();
}

// The start's refresh is the sign-in's: saved events come from the cloud
// record and go back into it with the rest.
TEST_F(AppRootTest, TheStartsRefreshMergesTheSavedEventsAndWritesThemBack)
{
    const QString uid = demo["uid"].toString();
    // The events are put beside the profile in the seeded record, which withValueAt() leaves in
    // place.
    cloud->seed(withValueAt(json(R"({"users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test"}}}})").toObject(),
                            {"users", uid, "events"}, QJsonArray{eventNamed(QStringLiteral("Cloud Night")).toJson()}));
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    EventStore &kept = root->lifecycle().events();
    // Appended to what the first run holds and saved locally. The root is dropped right after, so
    // the next one has to find the event in the store.
    kept.setShows(kept.shows() << eventNamed(QStringLiteral("Saved Here")));
    kept.save();
    root.reset();

    LVAppRoot &r = makeRoot();
    // The same user is restored as last time, so the local events are merged here, not cleared as
    // they are for another user.
    runTask(r.start());
    QStringList shown;
    for (const ConcertShow &show : r.lifecycle().events().shows())
        shown << show.eventName;
    // The cloud's event comes first and appears once, and the one saved here follows it.
    EXPECT_EQ(shown, (QStringList{"Cloud Night", "Saved Here"}));
    const QString pushed = QString::fromUtf8(QJsonDocument(cloud->databaseAt("users/" + uid + "/events").toArray()).toJson());
    EXPECT_TRUE(pushed.contains("Saved Here")) << pushed.toStdString();
}

TEST_F(AppRootTest, ARefreshStartedForOneAccountNeverWritesIntoTheNext)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    QSignalSpy refreshed(&r.lifecycle(), &SessionLifecycle::refreshEnded);
    ASSERT_TRUE(signIn());
    // The demo user's refresh waits for its first answer while the user
    // switches to another account.
    runTask(r.auth().signOut());
    signInAs(QJsonObject{{QStringLiteral("uid"), QStringLiteral("uid-bob")},
                         {QStringLiteral("email"), QStringLiteral("bob@example.com")},
                         {QStringLiteral("name"), QStringLiteral("Bob Baker")}});
    ASSERT_TRUE(signIn());
    // Two ends are awaited, the demo user's abandoned refresh and Bob's. Checking after Bob's
    // alone could miss a late write by the first.
    ASSERT_TRUE(waitUntil([&] { return refreshed.size() == 2; }));
    EXPECT_EQ(r.auth().userEmail(), u"bob@example.com");
    EXPECT_TRUE(r.archives().allArchives().isEmpty());
    // Bob owns nothing, so a list under his uid could only have come from the demo user's refresh.
    EXPECT_FALSE(cloud->databaseAt("users/uid-bob/ownedArchives").isArray());
}

TEST_F(AppRootTest, SignOutCommandClearsTheUsersLocalState)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    r.commands().post(QStringLiteral("signout"));
    ASSERT_TRUE(waitUntil([&] { return !r.auth().isSignedIn(); }));
    EXPECT_TRUE(r.archives().allArchives().isEmpty());
    EXPECT_FALSE(defaults.defaults().contains(SessionLifecycle::lastUidKey));
    EXPECT_FALSE(r.account().uid());
}

TEST_F(AppRootTest, AStartRemovesTheTemporaryCopiesOfAKilledRunButNotARunningOnes)
{
    // The suffix keeps copies of this test running side by side apart.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(6);
    const QDir temp(QDir::tempPath());
    // No process has this number (it is past the system's largest).
    const QString killed = temp.filePath(PrivateTempFolder::namePrefix(2147483600) + suffix);
    // Process 1 runs as long as the system does, so this folder counts as belonging to a live
    // program.
    const QString running = temp.filePath(PrivateTempFolder::namePrefix(1) + suffix);
    for (const QString &folder : {killed, running}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        // The file makes the folder non-empty, so removing it has to take its contents too.
        QFile copy(folder + QStringLiteral("/shrunk.jpg"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }

    // Building the root is enough for the removal; start() isn't called here.
    makeRoot();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/shrunk.jpg")));
    // The start kept this folder, so the test takes it away itself.
    QDir(running).removeRecursively();
}

TEST_F(AppRootTest, FilesAKilledRunLeftUnconfirmedAreToldToTheOwnerAtTheNextStartOnce)
{
    LVAppRoot &first = makeRoot();
    ASSERT_TRUE(startSignedIn());
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = QStringLiteral("Opening Night");
    show.date = QDateTime(QDate(2024, 6, 7), QTime(16, 0), Qt::UTC);
    // The folder is made through a real root first, because the journal entries below refer to it
    // and the later start puts its manifest on the Drive.
    const QString eventFolder = runTask(first.drive().ensureEventFolder(show, std::nullopt));
    root.reset();

    // The journal a run killed after two files reached the user's Drive
    // leaves, and another user's, which this user's start leaves alone.
    const QString uid = demo["uid"].toString();
    // Opened on the directory the roots use, after the first root is gone, so the next one finds
    // the entries as a previous run's.
    ArrivalJournal killed(memory.path());
    BatchDelivery batch;
    batch.batchId = QUuid::createUuid();
    batch.event = show;
    batch.uploaderEmail = demo["email"].toString();
    batch.uploaderUid = uid;
    batch.folderId = eventFolder;
    batch.destinationKey = QStringLiteral("own-drive");
    // Killed before the run recorded them in the upload history, too.
    for (const QString &name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")})
        ASSERT_TRUE(killed.noteArrival(batch, QJsonObject{{QStringLiteral("fileName"), name},
                                                          {QStringLiteral("assetId"), QStringLiteral("file:") + name}}));
    // Bob's batch differs in the uploader's uid alone, so the uid has to decide whose journal an
    // entry goes into.
    BatchDelivery bobs = batch;
    bobs.uploaderUid = QStringLiteral("uid-bob");
    ASSERT_TRUE(killed.noteArrival(bobs, QJsonObject{{QStringLiteral("fileName"), QStringLiteral("c.jpg")}}));
    const QByteArray bobsJournal = contentOf(killed.filePath(QStringLiteral("uid-bob")));

    // One whole launch: build, restore, wait for the refresh, and drop the root so that the next
    // call starts from the stores again.
    const auto start = [&] {
        LVAppRoot &r = makeRoot();
        QSignalSpy refreshed(&r, &LVAppRoot::launchRefreshed);
        runTask(r.start());
        EXPECT_TRUE(r.auth().isSignedIn());
        EXPECT_TRUE(waitFor(refreshed));
        root.reset();
    };
    const QString ledgerPath = QStringLiteral("manifest_ledger/personal_demo_loomvale_test");
    const auto manifestFiles = [] {
        int count = 0;
        for (const QJsonValue &file : cloud->driveFiles())
            count += file[u"name"].toString().startsWith(u"_loomvale_manifest_") ? 1 : 0;
        return count;
    };
    start();
    const QJsonObject ledger = cloud->databaseAt(ledgerPath).toObject();
    // Two files of one batch make one record, not two. The check also makes reading the first
    // record below valid.
    ASSERT_EQ(ledger.size(), 1);
    QStringList names;
    for (const QJsonValue &record : ledger.begin().value()[u"files"].toArray())
        names.append(record[u"fileName"].toString());
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.jpg"}));
    // The user's own ledger files the record under the same key as the owner's.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("user_ledger/") + uid).toObject().keys(), ledger.keys());
    EXPECT_EQ(manifestFiles(), 1);
    // Once told, the user's journal is gone, while Bob's must be unchanged to the byte.
    EXPECT_FALSE(QFileInfo::exists(killed.filePath(uid)));
    EXPECT_EQ(contentOf(killed.filePath(QStringLiteral("uid-bob"))), bobsJournal);
    // This root is never started, so the history it shows is what the run before saved.
    const QSet<QString> history = makeRoot().uploadHistory().uploadedSet();
    root.reset();
    // A key is the asset id, two colons and the destination: "file:a.jpg" and "own-drive" give
    // "file:a.jpg::own-drive".
    EXPECT_EQ(history, (QSet<QString>{"file:a.jpg::own-drive", "file:b.jpg::own-drive"}));

    // A second start finds nothing left to tell.
    clock.advance(60);
    start();
    // The journal went with the first telling, so a minute later the record is still the same one
    // and no second manifest appears.
    EXPECT_EQ(cloud->databaseAt(ledgerPath).toObject().keys(), ledger.keys());
    EXPECT_EQ(manifestFiles(), 1);
}

// Bob's friend request and his tag arrive while the user is elsewhere: the
// sign-in reads what waits, and the window coming back to the front reads
// what came since, once within a minute however often it comes back.
TEST_F(AppRootTest, ASignInAndTheWindowComingBackReadFriendRequestsAndNotices)
{
    const QString uid = demo[u"uid"].toString();
    const auto arrive = [&](const QString &bob, const QString &notice) {
        // Starts from the whole current tree, so what arrived in an earlier call is still there
        // after the new seed.
        QJsonObject tree = cloud->database().toObject();
        tree = withValueAt(tree, {"users", uid, "friend_requests", "incoming", bob},
                           QJsonObject{{"username", bob}, {"email", bob + "@example.com"}, {"sentAt", "2026-06-01T11:00:00Z"}});
        tree = withValueAt(tree, {"notification_ledger", uid, notice},
                           QJsonObject{{"id", notice}, {"type", "friend_tagged"}, {"message", "Tagged"},
                                       {"createdAt", "2026-06-01T11:00:00Z"}, {"status", "unread"}});
        cloud->seed(tree);
    };
    const auto ledgerReads = [] {
        int reads = 0;
        for (const QJsonValue &request : cloud->requests())
            reads += request[u"path"].toString().startsWith(u"/notification_ledger");
        return reads;
    };

    arrive(QStringLiteral("bob"), QStringLiteral("tag-1"));
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return r.friends().incomingRequests().size() == 1 && r.ledger().unreadCount() == 1; }));

    arrive(QStringLiteral("bea"), QStringLiteral("tag-2"));
    // Drops the sign-in's own reads, so the counts below belong to the window's returns.
    cloud->clearRequests();
    r.windowActivated();
    // There is no signal for a read that must not happen, so the test gives it 300 ms to show
    // itself. The test clock still stands at the sign-in, so the minute isn't over.
    QTest::qWait(300);
    EXPECT_EQ(ledgerReads(), 0);
    EXPECT_EQ(r.friends().incomingRequests().size(), 1);

    // At 60 seconds the limit has passed: the first return reads, and the second, at the same
    // clock time, falls into the new minute. That gives two requests, two notices and one ledger
    // read.
    clock.advance(60);
    r.windowActivated();
    r.windowActivated();
    ASSERT_TRUE(waitUntil([&] { return r.friends().incomingRequests().size() == 2 && r.ledger().unreadCount() == 2; }));
    EXPECT_EQ(ledgerReads(), 1);
}
