/*
 * Checks the list of photo sources: how it is loaded from and saved to the defaults, how folders
 * are added, switched, removed and found missing, and how the job that gets a folder ready runs,
 * ends or is stopped. Each test sets up a fixture, and often stored JSON, before it creates the
 * sources, because loading happens at construction. Counting and reading run in the background and
 * hand their results back through the event loop, so tests wait for a condition instead of reading
 * a result at once. A gate holds the reading where a test must act in the middle of a job.
 */
#include "sources/mac_sources.h"

#include "sources/folder_bookmark.h"
#include "support/manual_clock.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// A missing or unparsable value gives an empty object, so a test sees "nothing stored" instead of
// a crash.
QJsonObject storedSources(UserDefaults &defaults)
{
    return QJsonDocument::fromJson(defaults.data(MacSources::key).value_or(QByteArray())).object();
}

// Keeps the stored order, which the tests compare along with the ids themselves.
QStringList storedIds(UserDefaults &defaults)
{
    QStringList ids;
    for (const QJsonValue &folder : storedSources(defaults).value(QStringLiteral("folders")).toArray())
        ids.append(folder.toObject().value(QStringLiteral("id")).toString());
    return ids;
}

// The photos are 18 bytes of plain text each. They count as files by their extension but hold no
// facts to read.
QString makeFolder(const TempDir &dir, const QString &name, int photos = 0)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    for (int i = 0; i < photos; ++i)
        MediaFixtures::writeFile(path + QStringLiteral("/IMG_%1.JPG").arg(i), "not really a photo");
    return path;
}

// Leaves out "on", "name" and "readyAt" unless they are passed in extra, so a test can check what
// loading assumes for them. A key in extra replaces one set here.
QJsonObject storedFolder(const QString &id, const QByteArray &bookmark, const QJsonObject &extra = {})
{
    QJsonObject folder{{"id", id}, {"bookmark", QString::fromLatin1(bookmark.toBase64())}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        folder.insert(it.key(), it.value());
    return folder;
}

// Must run before the sources are created, since they read this value when they are constructed.
void store(UserDefaults &defaults, const QJsonObject &sources)
{
    defaults.setData(MacSources::key, QJsonDocument(sources).toJson(QJsonDocument::Compact));
}

// A chunk reader that waits at a gate, so a test can act while a job runs.
class Gate {
public:
    // Counts arrivals and never goes down. A value of 2 therefore means that a second read has
    // started, even while the first still waits.
    std::atomic<int> waiting{0};

    // The gate stays open afterwards, so a reader that arrives later passes straight through.
    void open()
    {
        {
            std::scoped_lock lock(m_mutex);
            m_open = true;
        }
        // Notified after the lock is released, so woken readers need not wait for it, and all of
        // them are woken because two jobs may be at the gate at once.
        m_opened.notify_all();
    }

    // The returned reader keeps a pointer to this gate, so the gate must outlive the jobs. The
    // tests declare it before the sources, which are therefore destroyed first.
    ChunkReader reader()
    {
        // A stop request does not end the wait. A stopped job stays here until the gate opens, and
        // then the real reader sees the token and returns nothing.
        return [this](const QList<MacFileEntry> &entries, std::stop_token stop) {
            ++waiting;
            {
                // Bounded only so that a test that fails before opening ends
                // instead of hanging in the sources' destructor.
                std::unique_lock lock(m_mutex);
                // The predicate covers both a gate opened before this wait began and a wake-up
                // without cause.
                m_opened.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
            }
            return MacFileInfo::readChunk(entries, stop);
        };
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// Must outlive the sources made from it, because the picker reads its list later. The scan setup
// has to be filled in before make() is called.
struct Fixture {
    IsolatedDefaults defaults;
    TempDir data;
    ManualClock clock;
    QStringList picked;
    ScanSetup scan;

    std::unique_ptr<MacSources> make()
    {
        // The picker looks up the chosen paths at each call, so a test can change them after the
        // sources exist.
        return std::make_unique<MacSources>(MacSources::Dependencies{
            defaults.defaults(), data.path(), clock, [this] { return picked; }, scan});
    }
};

// Runs the event loop while it waits, which lets results from background jobs arrive. It gives up
// after 10 seconds and returns false.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Lets every background job end, then runs the steps they handed back.
void settle(MacSources &sources)
{
    // The order matters: a job still running could post its last step after the events were
    // delivered, and that step would be missed.
    sources.waitForJobs();
    QCoreApplication::sendPostedEvents(&sources);
}
} // namespace

TEST(MacSources, StartsWithThePhotosLibraryAndNoFolders)
{
    Fixture fixture;
    const auto sources = fixture.make();
    EXPECT_TRUE(sources->photosOn());
    EXPECT_TRUE(sources->folders().isEmpty());
}

TEST(MacSources, LoadsStoredFoldersByTheirBookmarks)
{
    Fixture fixture;
    const TempDir disk;
    const QString present = makeFolder(disk, QStringLiteral("Pictures"), 3);
    const QString unplugged = makeFolder(disk, QStringLiteral("Unplugged"));
    // The bookmark has to be made while the folder exists. Removing the folder afterwards leaves a
    // valid bookmark to something that is gone, as with an unplugged drive.
    const QByteArray unpluggedBookmark = FolderBookmark::make(unplugged)->toData();
    QDir(unplugged).removeRecursively();
    // Six entries, of which three are kept: a present folder, an absent one, and one whose
    // bookmark cannot be read. The others are dropped for lacking a bookmark, lacking an id, or
    // not being an object.
    store(fixture.defaults.defaults(),
          {{"photosOn", false},
           {"folders", QJsonArray{
                storedFolder(present, FolderBookmark::make(present)->toData(), {{"readyAt", 1700000000.125}}),
                storedFolder(unplugged, unpluggedBookmark, {{"on", true}, {"name", "Travel"}, {"isDrive", true}}),
                storedFolder(QStringLiteral("/gone/for/good"), "not a bookmark", {{"on", true}}),
                QJsonObject{{"id", "/no/bookmark"}},
                QJsonObject{{"bookmark", "AAAA"}},
                QJsonValue("not a folder entry")}}});

    const QByteArray original = *fixture.defaults.defaults().data(MacSources::key);
    const auto sources = fixture.make();
    EXPECT_FALSE(sources->photosOn());
    const QList<MacFolderSource> folders = sources->folders();
    ASSERT_EQ(folders.size(), 3);
    // The dropped entries are kept aside before the next save leaves them out.
    EXPECT_EQ(fixture.defaults.defaults().data(MacSources::key + QStringLiteral("_Unreadable")), original);

    EXPECT_EQ(folders[0].name, QStringLiteral("Pictures"));   // no stored name: the last path component
    EXPECT_TRUE(folders[0].on);                                // no stored "on": switched on
    EXPECT_TRUE(folders[0].connected);
    // Stored as seconds with a fraction: 1700000000.125 s is 1700000000125 ms.
    EXPECT_EQ(folders[0].readyAt, QDateTime::fromMSecsSinceEpoch(1700000000125, Qt::UTC));

    EXPECT_EQ(folders[1].name, QStringLiteral("Travel"));
    EXPECT_TRUE(folders[1].isDrive);
    EXPECT_TRUE(folders[1].on);
    // Absent but with a readable bookmark: it stays switched on and merely counts as not
    // connected.
    EXPECT_FALSE(folders[1].connected);

    EXPECT_EQ(folders[2].url, QUrl::fromLocalFile(QStringLiteral("/gone/for/good")));
    EXPECT_EQ(folders[2].name, QStringLiteral("/gone/for/good"));
    // Stored as on, but loaded as off, because its bookmark cannot be read. Its id still supplies
    // the address and the name.
    EXPECT_FALSE(folders[2].on);
    EXPECT_FALSE(folders[2].connected);

    // The absent folder is switched on too, but a folder must also be connected to be active.
    EXPECT_EQ(sources->activeFolders().size(), 1);
    EXPECT_TRUE(waitFor([&] { return sources->folders()[0].fileCount == 3; }));
    EXPECT_FALSE(sources->folders()[1].fileCount);

    // Neither call has any effect: the folder with the unreadable bookmark cannot be switched on,
    // and the absent one cannot be got ready.
    sources->toggleFolder(QStringLiteral("/gone/for/good"));
    sources->startPrep(unplugged);
    EXPECT_FALSE(sources->folders()[2].on);
    EXPECT_TRUE(sources->prep().isEmpty());

    sources->save();
    // Folders that are not connected are saved as well, so they are still listed when their drive
    // returns.
    EXPECT_EQ(storedIds(fixture.defaults.defaults()), QStringList({present, unplugged, "/gone/for/good"}));
    const QJsonArray stored = storedSources(fixture.defaults.defaults()).value("folders").toArray();
    // The fallback is true, so this passes when "on" is really stored as false and fails when it
    // is left out.
    EXPECT_FALSE(stored[2].toObject().value("on").toBool(true));
    EXPECT_EQ(stored[0].toObject().value("readyAt").toDouble(), 1700000000.125);
    EXPECT_FALSE(stored[1].toObject().contains("readyAt"));
}

TEST(MacSources, AnUnreadableStoredListIsKeptAsideBeforeTheNextSave)
{
    Fixture fixture;
    // Broken off in the middle, so it does not parse. The program starts as if nothing were
    // stored, but the raw bytes are kept under the second key.
    fixture.defaults.defaults().setData(MacSources::key, "{\"folders\": [ cut off");
    const auto sources = fixture.make();
    EXPECT_TRUE(sources->photosOn());
    EXPECT_TRUE(sources->folders().isEmpty());
    sources->save();
    EXPECT_EQ(fixture.defaults.defaults().data(MacSources::key + QStringLiteral("_Unreadable")),
              QByteArray("{\"folders\": [ cut off"));
}

TEST(MacSources, AStaleBookmarkIsRenewedAndStoredAtTheNextSave)
{
    Fixture fixture;
    const TempDir disk;
    const QString path = makeFolder(disk, QStringLiteral("Card"));
    const QByteArray old = FolderBookmark::make(path)->toData();
    // Another folder now stands at that path; keep the old one alive so its inode is not reused.
    const QString moved = disk.filePath(QStringLiteral("Card-old"));
    ASSERT_TRUE(QDir().rename(path, moved));
    makeFolder(disk, QStringLiteral("Card"));
    store(fixture.defaults.defaults(), {{"folders", QJsonArray{storedFolder(path, old)}}});

    const auto sources = fixture.make();
    const QByteArray renewed = sources->folders()[0].bookmark;
    EXPECT_NE(renewed, old);
    EXPECT_EQ(renewed, FolderBookmark::make(path)->toData());
    // Loading renews the bookmark in memory alone. The stored one stays as it was until save() is
    // called.
    EXPECT_EQ(storedSources(fixture.defaults.defaults()).value("folders").toArray()[0].toObject().value("bookmark").toString(),
              QString::fromLatin1(old.toBase64()));
    sources->save();
    EXPECT_EQ(storedSources(fixture.defaults.defaults()).value("folders").toArray()[0].toObject().value("bookmark").toString(),
              QString::fromLatin1(renewed.toBase64()));
}

TEST(MacSources, AddsChosenFoldersInOrderAndSavesOnce)
{
    Fixture fixture;
    const TempDir disk;
    const QString first = makeFolder(disk, QStringLiteral("One"), 2);
    const QString second = makeFolder(disk, QStringLiteral("Two"), 5);
    // Four choices give two folders: the missing one is skipped, and the last is the first again
    // with a trailing slash.
    fixture.picked = {first, disk.filePath(QStringLiteral("missing")), second, first + u'/'};
    const auto sources = fixture.make();
    sources->addFolder();
    const QList<MacFolderSource> folders = sources->folders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0].id, first);
    EXPECT_EQ(folders[0].name, QStringLiteral("One"));
    EXPECT_FALSE(folders[0].isDrive);
    EXPECT_TRUE(folders[0].on && folders[0].connected);
    EXPECT_FALSE(folders[0].readyAt);
    EXPECT_EQ(storedIds(fixture.defaults.defaults()), QStringList({first, second}));
    EXPECT_TRUE(waitFor([&] { return sources->folders()[0].fileCount == 2 && sources->folders()[1].fileCount == 5; }));

    // A known folder adds nothing but still saves; a cancelled picker saves nothing.
    fixture.defaults.defaults().remove(MacSources::key);
    fixture.picked = {first};
    sources->addFolder();
    EXPECT_EQ(storedIds(fixture.defaults.defaults()), QStringList({first, second}));
    fixture.defaults.defaults().remove(MacSources::key);
    fixture.picked = {};
    sources->addFolder();
    EXPECT_FALSE(fixture.defaults.defaults().contains(MacSources::key));

    sources->toggleFolder(first);
    EXPECT_FALSE(sources->folders()[0].on);
    EXPECT_EQ(sources->activeFolders().size(), 1);
    // A listing handed in from outside replaces the counted one: the 5 files found before become
    // 1.
    sources->storeListing(QUrl::fromLocalFile(second), {{QFile::encodeName(second + QStringLiteral("/a.jpg")), 1, 2}});
    EXPECT_EQ(sources->folders()[1].fileCount, 1);
    EXPECT_EQ(sources->listed(second).size(), 1);

    // A folder inside one already added is added, and the overlap is told.
    QList<QList<FolderNesting>> told;
    // Connected after the first folders were added, so the only overlap told is the one from the
    // next step.
    QObject::connect(sources.get(), &MacSources::nestedFoldersAdded,
                     [&](const QList<FolderNesting> &nestings) { told.append(nestings); });
    fixture.picked = {makeFolder(disk, QStringLiteral("Two/Inner"), 1)};
    sources->addFolder();
    EXPECT_EQ(sources->folders().size(), 3);
    EXPECT_EQ(told, (QList<QList<FolderNesting>>{
                        {{FolderNesting::Kind::inside, QStringLiteral("Inner"), QStringLiteral("Two")}}}));
}

// A folder moved away while the program runs shows as not connected, with no
// count and out of the search; moved back, it is connected and counted again.
TEST(MacSources, AFolderMovedAwayOrBackIsSeenAtTheNextCheck)
{
    Fixture fixture;
    const TempDir disk;
    const QString path = makeFolder(disk, QStringLiteral("Trip"), 3);
    fixture.picked = {path};
    const auto sources = fixture.make();
    sources->addFolder();
    // value(0) gives a default folder when the list is empty, so the wait fails cleanly instead of
    // reading past the end.
    ASSERT_TRUE(waitFor([&] { return sources->folders().value(0).fileCount == 3; }));

    const QString away = disk.filePath(QStringLiteral("Elsewhere"));
    // Renamed rather than deleted, so the very same folder can come back to its old path.
    ASSERT_TRUE(QDir().rename(path, away));
    sources->checkConnections();
    MacFolderSource folder = sources->folders().value(0);
    EXPECT_FALSE(folder.connected);
    EXPECT_FALSE(folder.fileCount);
    EXPECT_TRUE(sources->listed(path).isEmpty());
    // It leaves the search although it is still switched on, because the connection counts as
    // well.
    EXPECT_TRUE(sources->activeFolders().isEmpty());
    EXPECT_TRUE(folder.on) << "the user's choice stays for its return";

    ASSERT_TRUE(QDir().rename(away, path));
    sources->checkConnections();
    EXPECT_TRUE(sources->folders().value(0).connected);
    EXPECT_EQ(sources->activeFolders().size(), 1);
    // The count was dropped with the listing, so it has to be made again in the background.
    EXPECT_TRUE(waitFor([&] { return sources->folders().value(0).fileCount == 3; }));
}

// The first value of the volume says whether the path is itself a mount point, the second is the
// label. A folder counts as a drive under /media or /mnt, or when it is a mount point, as
// /srv/archive is. The name joins the label and the last path part, but gives one alone when both
// are equal or the label is empty: "Travel 1" on "Travel" shows both.
TEST(MacSources, NamesDrivesByVolumeAndMountPoint)
{
    struct Case {
        const char *path;
        VolumeInfo::Description volume;
        bool isDrive;
        const char *name;
    } cases[] = {
        {"/media/someone/Travel/Photos", {false, "Travel"}, true, "Travel \u00B7 Photos"},
        {"/media/someone/Travel", {true, "Travel"}, true, "Travel"},
        {"/media/someone/Travel 1", {true, "Travel"}, true, "Travel \u00B7 Travel 1"},
        {"/mnt/Photos", {false, "root"}, true, "root \u00B7 Photos"}, // nothing mounted: the system disk's label
        {"/srv/archive", {true, ""}, true, "archive"},
        {"/home/someone/Pictures", {false, "root"}, false, "Pictures"},
    };
    for (const Case &c : cases) {
        const auto naming = MacFolderSource::nameFor(QString::fromUtf8(c.path), c.volume);
        EXPECT_EQ(naming.isDrive, c.isDrive) << c.path;
        EXPECT_EQ(naming.name, QString::fromUtf8(c.name)) << c.path;
    }
}

TEST(MacSources, GetReadyFillsTheDriveMemoryAndMarksTheFolderReady)
{
    Fixture fixture;
    const TempDir disk;
    const QString path = makeFolder(disk, QStringLiteral("Card"), 40);
    // The time has milliseconds, so the comparison after reloading would reveal a stored value
    // rounded to whole seconds.
    fixture.clock.set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC));
    auto sources = fixture.make();
    sources->addFolders({path});
    QList<MacSources::Prep> states;
    // The signal may also come once the folder has left the map. Without the check, value() would
    // then append a default state and spoil the last one compared below.
    QObject::connect(sources.get(), &MacSources::prepChanged, [&] {
        if (sources->prep().contains(path))
            states.append(sources->prep().value(path));
    });
    sources->startPrep(path);
    sources->startPrep(path); // already running: nothing more
    ASSERT_TRUE(waitFor([&] { return sources->folders()[0].readyAt.has_value(); }));
    EXPECT_TRUE(sources->prep().isEmpty());
    EXPECT_EQ(states.last(), MacSources::Prep::running(40, 40));
    // The moment comes from the clock of the fixture, which stands still, so it can be compared
    // exactly.
    EXPECT_EQ(sources->folders()[0].readyAt, fixture.clock.now());
    EXPECT_EQ(sources->folders()[0].fileCount, 40);
    EXPECT_TRUE(QFile::exists(MacDriveMemory::filePath(path, fixture.data.path())));
    // 18 is the real length of the text in each file. The lookup uses the listed size and time, so
    // this also shows that the listing and the memory agree.
    EXPECT_EQ(MacDriveMemory(path, fixture.data.path()).lookup(sources->listed(path)[0])->sizeBytes, 18);

    // Stored, and the same instant after loading again.
    sources.reset();
    const auto reloaded = fixture.make();
    EXPECT_EQ(reloaded->folders()[0].readyAt, fixture.clock.now());
}

TEST(MacSources, AStoppedJobLeavesANewerJobOfTheSameFolderRegistered)
{
    Fixture fixture;
    Gate gate;
    // Answered in advance, so the way the job reads does not depend on the disk under the
    // temporary folder.
    fixture.scan.isInternalVolume = [](const QString &) { return true; };
    fixture.scan.readChunk = gate.reader();
    const TempDir disk;
    const QString path = makeFolder(disk, QStringLiteral("Card"), 5);
    const auto sources = fixture.make();
    sources->addFolders({path});

    sources->startPrep(path);
    // The job is now inside the reader, so the cancel below meets it in mid-work and not before it
    // has begun.
    ASSERT_TRUE(waitFor([&] { return gate.waiting == 1; }));
    // The folder leaves the map at once, although its job still waits at the gate. That is what
    // allows a second one to start.
    sources->cancelPrep({path});
    EXPECT_TRUE(sources->prep().isEmpty());
    sources->startPrep(path);
    ASSERT_TRUE(waitFor([&] { return gate.waiting == 2; }));
    ASSERT_TRUE(sources->prep().contains(path));

    // The first job ends (stopped) while the second still runs.
    gate.open();
    // The stopped job sets no time, so this must come from the second one. Had the first removed
    // the newer entry when it ended, the second could not have finished as the current job.
    ASSERT_TRUE(waitFor([&] { return sources->folders()[0].readyAt.has_value(); }));
    EXPECT_TRUE(sources->prep().isEmpty());
}

TEST(MacSources, StoppingOrRemovingDuringGetReadyChangesNothingMore)
{
    // Both ways of ending a job run through the same steps, and differ in what must be left
    // afterwards.
    for (const bool remove : {false, true}) {
        Fixture fixture;
        Gate gate;
        fixture.scan.isInternalVolume = [](const QString &) { return true; };
        fixture.scan.readChunk = gate.reader();
        const TempDir disk;
        const QString path = makeFolder(disk, QStringLiteral("Card"), 5);
        // The same instant as the 1600000000.0 seconds stored below, written in milliseconds.
        const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC);
        store(fixture.defaults.defaults(),
              {{"folders", QJsonArray{storedFolder(path, FolderBookmark::make(path)->toData(), {{"readyAt", 1600000000.0}})}}});
        const auto sources = fixture.make();
        // The count is finished first, so that it cannot be mistaken for a change made by the job.
        ASSERT_TRUE(waitFor([&] { return sources->folders()[0].fileCount == 5; }));
        // Puts a memory file in place, so that its absence after the removal shows it was deleted
        // and not merely never written.
        MediaFixtures::writeFile(MacDriveMemory::filePath(path, fixture.data.path()), "{}");

        sources->startPrep(path);
        ASSERT_TRUE(waitFor([&] { return gate.waiting == 1; }));
        if (remove)
            sources->removeFolder(path);
        else
            sources->cancelPrep({path});
        EXPECT_TRUE(sources->prep().isEmpty());
        // Opened after the stop, so the job runs on to its end with the request already made, and
        // whatever it hands back is delivered before the checks.
        gate.open();
        settle(*sources);

        if (remove) {
            EXPECT_TRUE(sources->folders().isEmpty());
            EXPECT_TRUE(sources->listed(path).isEmpty());
            // The removal reaches the defaults without a call to save().
            EXPECT_TRUE(storedIds(fixture.defaults.defaults()).isEmpty());
            EXPECT_FALSE(QFile::exists(MacDriveMemory::filePath(path, fixture.data.path())));
        } else {
            // A stopped job leaves the time of the last complete run, neither clearing it nor
            // setting a new one.
            EXPECT_EQ(sources->folders()[0].readyAt, earlier);
            EXPECT_EQ(sources->folders()[0].fileCount, 5);
        }
        EXPECT_TRUE(sources->prep().isEmpty());
    }
}
