#include "root_fixture.h"

#include "platform/private_temp_folder.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<Archive> &archives)
{
    QStringList out;
    for (const Archive &archive : archives)
        out << archive.name;
    return out;
}

Archive localArchive(const QString &name)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.isOwner = true;
    archive.ownerEmail = QStringLiteral("other@example.com");
    return archive;
}

} // namespace

class AppRootTest : public RootFixture {};

TEST_F(AppRootTest, StartWithoutSavedSignInDoesNothingButLinkDrive)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    cloud->clearRequests();
    runTask(r.start());
    EXPECT_FALSE(r.auth().isSignedIn());
    EXPECT_FALSE(defaults.defaults().contains(LVAppRoot::lastUidKey));
    EXPECT_TRUE(r.archives().allArchives().isEmpty());
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(AppRootTest, SigningInRestoresTheUsersArchivesAndRecordsTheUser)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    EXPECT_EQ(names(r.archives().myArchives()), QStringList{"Demo Summer Series"});
    EXPECT_EQ(defaults.defaults().string(LVAppRoot::lastUidKey), demo["uid"].toString());
    // The snapshot pushed back names the restored archive.
    EXPECT_TRUE(cloud->databaseAt("users/100000000000000000001/ownedArchives").isArray());
}

TEST_F(AppRootTest, ARestoredUserOtherThanTheLastOneStartsFromEmptyLocalState)
{
    seedDemoArchive();
    {
        makeRoot();
        ASSERT_TRUE(startSignedIn());
    }
    // The machine's stores still hold another user's archive and history, as
    // after that user's session ended without a sign-out.
    LVAppRoot &before = makeRoot();
    ASSERT_TRUE(waitUntil([&] { return before.archives().isLoaded(); }));
    before.archives().setMyArchives({localArchive("Someone Else's")});
    before.archives().save();
    before.uploadHistory().setUploadedSet({QStringLiteral("file:abc|other")});
    before.uploadHistory().save();
    defaults.defaults().setString(LVAppRoot::lastUidKey, QStringLiteral("uid-someone-else"));
    root.reset();

    LVAppRoot &r = makeRoot();
    QSignalSpy refreshed(&r, &LVAppRoot::launchRefreshed);
    runTask(r.start());
    ASSERT_TRUE(r.auth().isSignedIn());
    ASSERT_FALSE(refreshed.isEmpty());
    EXPECT_EQ(names(r.archives().myArchives()), QStringList{"Demo Summer Series"});
    EXPECT_TRUE(r.uploadHistory().uploadedSet().isEmpty());
    EXPECT_EQ(defaults.defaults().string(LVAppRoot::lastUidKey), demo["uid"].toString());
    const QString pushed = QString::fromUtf8(QJsonDocument(cloud->databaseAt("users/100000000000000000001").toObject()).toJson());
    EXPECT_FALSE(pushed.contains("Someone Else")) << pushed.toStdString();
    EXPECT_FALSE(pushed.contains("file:abc")) << pushed.toStdString();
}

TEST_F(AppRootTest, ARefreshStartedForOneAccountNeverWritesIntoTheNext)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    QSignalSpy refreshed(&r, &LVAppRoot::launchRefreshed);
    ASSERT_TRUE(signIn());
    // The demo user's refresh waits for its first answer while the user
    // switches to another account.
    runTask(r.auth().signOut());
    signInAs(QJsonObject{{QStringLiteral("uid"), QStringLiteral("uid-bob")},
                         {QStringLiteral("email"), QStringLiteral("bob@example.com")},
                         {QStringLiteral("name"), QStringLiteral("Bob Baker")}});
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitUntil([&] { return refreshed.size() == 2; }));
    EXPECT_EQ(r.auth().userEmail(), u"bob@example.com");
    EXPECT_TRUE(r.archives().allArchives().isEmpty());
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
    EXPECT_FALSE(defaults.defaults().contains(LVAppRoot::lastUidKey));
    EXPECT_FALSE(r.account().uid());
}

TEST_F(AppRootTest, AStartRemovesTheTemporaryCopiesOfAKilledRunButNotARunningOnes)
{
    // The suffix keeps copies of this test running side by side apart.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(6);
    const QDir temp(QDir::tempPath());
    // No process has this number (it is past the system's largest).
    const QString killed = temp.filePath(PrivateTempFolder::namePrefix(2147483600) + suffix);
    const QString running = temp.filePath(PrivateTempFolder::namePrefix(1) + suffix);
    for (const QString &folder : {killed, running}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile copy(folder + QStringLiteral("/shrunk.jpg"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }

    makeRoot();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/shrunk.jpg")));
    QDir(running).removeRecursively();
}
