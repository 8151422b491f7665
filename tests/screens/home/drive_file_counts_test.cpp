// The home list's Drive file counts against the stand-in's Drive: a count
// that failed reads as unknown (never as an empty folder), at most four
// counts run at once, a folder is counted once per session until this user's
// own send into it ends, and only rows in view ask for their count.
#include "app/root_fixture.h"

#include "google/google_drive_service.h"
#include "kit/symbols.h"
#include "model/archive_manager.h"
#include "screens/home/drive_file_counts.h"
#include "screens/home/home_archive_cards.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"
#include "send/upload_manager.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Photos come first and videos second, in the order of MediaCount's fields.
DriveCount counted(int photos, int videos)
{
    return {.state = DriveCount::State::counted, .media = {photos, videos}};
}

} // namespace

TEST(HomeText, MediaCountTexts)
{
    using Kind = HomeText::MediaCountText::Kind;
    struct Case {
        DriveCount count;
        HomeText::MediaCountText text;
    };
    // A count that was not asked for has the default, empty text. A kind of media with 0 items
    // gets no text, the singular is used at 1, and 1234 is written without a separator.
    const Case cases[] = {
        {{}, {}},
        {{.state = DriveCount::State::counting}, {.kind = Kind::loading}},
        {{.state = DriveCount::State::failed}, {.kind = Kind::unknown}},
        {counted(0, 0), {.kind = Kind::empty}},
        {counted(1, 0), {.kind = Kind::counted, .photos = QStringLiteral("1 photo")}},
        {counted(0, 2), {.kind = Kind::counted, .videos = QStringLiteral("2 videos")}},
        {counted(5, 1), {.kind = Kind::counted, .photos = QStringLiteral("5 photos"), .videos = QStringLiteral("1 video")}},
        {counted(1234, 0), {.kind = Kind::counted, .photos = QStringLiteral("1234 photos")}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(HomeText::mediaCountText(c.count) == c.text) << int(c.count.state) << ' ' << c.count.media.photos;
}

TEST(HomeText, ArchiveListWords)
{
    EXPECT_EQ(HomeText::archivesCount(0), u"(0)");
    // Two archives need no button and three do, which agrees with the card test below, where two
    // of three archives get a row.
    EXPECT_EQ(HomeText::seeAllArchives(2), std::nullopt);
    EXPECT_EQ(HomeText::seeAllArchives(3), QStringLiteral("See all 3 archives →"));
    EXPECT_EQ(HomeText::contributorTitle(1), u"Your Archive");
    EXPECT_EQ(HomeText::contributorTitle(2), u"Your Archives");
    // True when the first number is 0 and the second is not: having neither kind is not the same
    // as being a contributor.
    EXPECT_TRUE(HomeText::isContributorOnly(0, 1));
    EXPECT_FALSE(HomeText::isContributorOnly(1, 1));
    EXPECT_FALSE(HomeText::isContributorOnly(0, 0));
}

class DriveFileCountsTest : public RootFixture {
protected:
    // Each test starts with a root that is signed in, so the tests don't call makeRoot()
    // themselves. The base class has to be set up first.
    void SetUp() override
    {
        RootFixture::SetUp();
        makeRoot();
        ASSERT_TRUE(startSignedIn());
    }

    // A folder holding `photos` pictures and `videos` films, uploaded as the demo user.
    QString folderWith(int photos, int videos)
    {
        GoogleDriveService &drive = root->drive();
        // The folders all have the same name, so tests tell them apart by the returned id.
        const QString folder = runTask(drive.createFolder(QStringLiteral("Counted"), std::nullopt));
        const QString path = files.filePath(QStringLiteral("item.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.close();
        // One small file is sent each time and the MIME type alone makes it a photo or a video.
        // For 2 photos and 1 video, items 0 and 1 go up as JPEG and item 2 as MP4.
        for (int i = 0; i < photos + videos; ++i)
            runTask(drive.uploads().uploadMultipart(path, i < photos ? QStringLiteral("image/jpeg") : QStringLiteral("video/mp4"),
                                                    folder, QStringLiteral("item"), QString()));
        return folder;
    }

    // Counts the listings logged since the last clearRequests(). The method is checked as well as
    // the path, because creating a file uses the same path with POST.
    static qsizetype driveListings()
    {
        qsizetype count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[u"method"].toString() == u"GET" && entry[u"path"].toString() == u"/drive/v3/files";
        return count;
    }

    // A count is running as soon as request() returns, so this can be called right after it
    // without missing the start.
    bool settled(const DriveFileCounts &counts)
    {
        return waitUntil([&] { return counts.running() == 0; });
    }

    TempDir files;
};

TEST_F(DriveFileCountsTest, AFailedCountIsUnknownAndKeptForTheSession)
{
    DriveFileCounts &counts = root->home().fileCounts();
    // One failure is an error status, the other a 200 whose body cannot be read as a listing. Both
    // must end as failed.
    const Fault failures[] = {Fault::reply(QStringLiteral("/drive/v3/files"), 500),
                              Fault::reply(QStringLiteral("/drive/v3/files"), 200, QStringLiteral("not a listing"))};
    for (const Fault &failure : failures) {
        SCOPED_TRACE(failure.body.toStdString());
        // The folder is filled before the fault is set, so that the fault meets the count's
        // listing and not the creation of the folder. It really holds three items, so a wrong
        // "empty" would be noticed.
        const QString folder = folderWith(2, 1);
        cloud->injectFault(failure);
        counts.request(folder);
        EXPECT_EQ(counts.count(folder).state, DriveCount::State::counting);
        ASSERT_TRUE(settled(counts));
        EXPECT_EQ(counts.count(folder).state, DriveCount::State::failed);
        EXPECT_EQ(HomeText::mediaCountText(counts.count(folder)).kind, HomeText::MediaCountText::Kind::unknown);

        // Asked again in the session: no new listing.
        cloud->clearRequests();
        counts.request(folder);
        EXPECT_EQ(driveListings(), 0);
    }

    // A failure is kept for its own folder: another folder is still counted as usual.
    const QString other = folderWith(2, 1);
    counts.request(other);
    ASSERT_TRUE(settled(counts));
    EXPECT_EQ(counts.count(other).state, DriveCount::State::counted);
    EXPECT_EQ(counts.count(other).media, (MediaCount{2, 1}));
    cloud->clearRequests();
    counts.request(other);
    EXPECT_EQ(driveListings(), 0);
}

TEST_F(DriveFileCountsTest, AtMostFourCountsRunAtOnce)
{
    DriveFileCounts &counts = root->home().fileCounts();
    QStringList folders;
    // Folder i holds i photos, so a result stored under the wrong folder would show at the end.
    for (int i = 0; i < 6; ++i)
        folders << folderWith(i, 0);
    int most = 0;
    // Notes the highest number of running counts at each change, including the moments when a
    // waiting folder takes a free place.
    QObject::connect(&counts, &DriveFileCounts::countChanged, &counts, [&] { most = std::max(most, counts.running()); });
    for (const QString &folder : folders)
        counts.request(folder);
    // Of six folders asked for, four run and two wait. The waiting ones read as counting too, so a
    // row need not know about the queue.
    EXPECT_EQ(counts.running(), DriveFileCounts::mostAtOnce);
    for (const QString &folder : folders)
        EXPECT_EQ(counts.count(folder).state, DriveCount::State::counting);
    ASSERT_TRUE(settled(counts));
    EXPECT_LE(most, DriveFileCounts::mostAtOnce);
    for (int i = 0; i < folders.size(); ++i)
        EXPECT_EQ(counts.count(folders[i]).media, (MediaCount{i, 0})) << i;
}

TEST_F(DriveFileCountsTest, OnlyRowsInViewAskForTheirCount)
{
    QList<Archive> owned;
    for (int i = 0; i < 3; ++i) {
        Archive archive;
        archive.id = QUuid::createUuid();
        archive.name = QStringLiteral("Archive %1").arg(i);
        archive.isOwner = true;
        // Folder i holds i photos and one video, so none is empty and each has a count of its own.
        archive.driveFolderId = folderWith(i, 1);
        owned << archive;
    }
    root->archives().setMyArchives(owned);
    HomeController &home = root->home();
    DriveFileCounts &counts = home.fileCounts();

    home.toggleArchivesExpanded(); // folded before it shows
    HomeArchivesCard card(home);
    card.resize(600, 800);
    card.show();
    QTest::qWait(0);
    // grab() paints the card on the spot, which gives the rows in view their chance to ask without
    // waiting for the window system.
    card.grab();
    // The archives are known to the card, but with the list folded no row is in view, so no folder
    // is asked for.
    for (const Archive &archive : owned)
        EXPECT_EQ(counts.count(archive.driveFolderId).state, DriveCount::State::notAsked);

    home.toggleArchivesExpanded();
    card.grab();
    ASSERT_TRUE(settled(counts));
    EXPECT_EQ(counts.count(owned[0].driveFolderId).media, (MediaCount{0, 1}));
    EXPECT_EQ(counts.count(owned[1].driveFolderId).media, (MediaCount{1, 1}));
    // The third archive has no row here, only the "See all" button.
    EXPECT_EQ(counts.count(owned[2].driveFolderId).state, DriveCount::State::notAsked);
}

TEST_F(DriveFileCountsTest, ASendThatEndsCountsItsArchivesFolderAgain)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = QStringLiteral("Harbour Nights");
    archive.isOwner = true;
    archive.ownerEmail = demo[u"email"].toString();
    // Starts empty, so the first count is 0 and 0 and any change after the send comes from the
    // uploaded photo.
    archive.driveFolderId = folderWith(0, 0);
    root->archives().setMyArchives({archive});
    HomeController &home = root->home();
    DriveFileCounts &counts = home.fileCounts();
    HomeArchivesCard card(home);
    card.resize(600, 800);
    card.show();
    QTest::qWait(0);
    card.grab();
    ASSERT_TRUE(settled(counts));
    EXPECT_EQ(counts.count(archive.driveFolderId).media, (MediaCount{0, 0}));

    // The owner sends one photo into the archive.
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = QStringLiteral("Opening");
    show.date = QDateTime(QDate(2024, 6, 7), QTime(20, 0), Qt::UTC);
    MatchedPhoto photo;
    photo.id = QStringLiteral("pier.jpg");
    photo.show = show;
    photo.isSelected = true;
    photo.dateTaken = show.date;
    LVFileSource source;
    source.path = QFile::encodeName(files.writeFile(QStringLiteral("pier.jpg"), QByteArray(100, 'x')));
    source.originalName = QStringLiteral("pier.jpg");
    source.sha256 = QStringLiteral("pier");
    photo.file = source;
    UploadManager::Destination destination;
    destination.key = HomeText::archiveIdText(archive);
    // The same folder id the row shows its count for. It is what links the end of this send to the
    // count that has to be made again.
    destination.archiveFolderId = archive.driveFolderId;
    destination.label = archive.name;
    destination.isOwner = true;
    destination.ownerEmail = archive.ownerEmail;
    UploadManager &uploads = root->uploads();
    uploads.startUpload({photo}, {destination}, 0, archive.ownerEmail, UploadQuality::original);
    ASSERT_TRUE(waitUntil([&] { return !uploads.isUploading(); }));
    // An upload that failed also stops uploading, so the phase is checked before the new count is
    // waited for.
    ASSERT_EQ(uploads.phase().kind, UploadManager::Phase::Kind::complete) << uploads.phase().failureText.toStdString();

    // The row in view asks again, without the user doing anything.
    ASSERT_TRUE(waitUntil([&] {
        // Each round paints the card again, so the row in view can ask. The old 0 and 0 was a
        // finished count as well, so the wait relies on that result having been dropped when the
        // send ended.
        card.grab();
        return counts.count(archive.driveFolderId).state == DriveCount::State::counted;
    }));
    EXPECT_EQ(counts.count(archive.driveFolderId).media, (MediaCount{1, 0}));
    // The row's label must show the new number too, not just the stored count.
    EXPECT_EQ(card.findChild<SymbolLabel *>(QStringLiteral("driveCountPhotos"))->text(), u"1 photo");
}
