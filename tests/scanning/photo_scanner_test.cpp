/*
 * Runs a PhotoScanner over a library held in memory and checks what it publishes: states, matches,
 * partials, event groups, timings and its keep-awake hold. The library is read off the test's
 * thread, so tests call startScan and then pump the event loop with waitUntil until a state or a
 * read count is reached. ScannerHarness holds what both sides share and has to outlive the
 * scanner. The selection tests fill the scanner by its setters or by a scan, then count published
 * changes with ChangeCounter.
 */
#include "scanner_fixtures.h"

#include "scanning/photo_scanner.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace scanfix;

namespace {

const QString runId = QStringLiteral("{0b5f7a52-3c1e-4d7e-9a65-5f1a0c2b7d11}");
const QString rideId = QStringLiteral("{7d3c1e2a-9b4f-4c6d-8e5a-1f2b3c4d5e6f}");

// A scanner over a library held in memory, with its own keep-awake.
struct ScannerHarness {
    // Declared ahead of the application, whose inhibitor keeps a pointer to this flag: members are
    // destroyed in reverse order, so the flag is still there for a last release.
    bool awake = false;
    UIApplication application{std::make_unique<CountingInhibitor>(&awake)};
    ManualClock clock;
    PictureLibrary::Authorization access = PictureLibrary::Authorization::authorized;
    QList<LibraryAsset> library;
    QString folder = QStringLiteral("/home/ada/Pictures");
    // When set, a read waits here until its run is stopped.
    bool holdReads = false;
    std::mutex lock;
    int reads = 0;

    // The callbacks capture the harness by pointer, so a later change to access, library or
    // holdReads reaches a scanner already built. For the same reason the harness must not move or
    // go away while a scanner can still call it.
    PhotoScanner::Dependencies dependencies()
    {
        return {
            .access = [this] { return access; },
            .readLibrary = [this](std::stop_token stop) {
                std::unique_lock guard(lock);
                ++reads;
                if (holdReads) {
                    std::condition_variable_any stopped;
                    // The predicate never holds, so a stop request is what ends this wait. The
                    // lock is given up meanwhile; otherwise readCount and a second read would
                    // block behind the held one.
                    stopped.wait(guard, stop, [] { return false; });
                }
                return library;
            },
            .application = application,
            .clock = clock,
            .libraryFolder = folder,
        };
    }

    int readCount()
    {
        std::lock_guard guard(lock);
        return reads;
    }
};

QStringList ids(const QList<MatchedPhoto> &photos)
{
    QStringList out;
    for (const MatchedPhoto &photo : photos)
        out << photo.id;
    return out;
}

// Builds the id the scanner gives an entry: asset id, a bar, then the event's UUID in upper case
// without braces, as in early|0B5F7A52-3C1E-4D7E-9A65-5F1A0C2B7D11. The event part keeps the
// entries of one asset apart when it fits several events.
QString matchId(const QString &asset, const QString &event)
{
    return asset + QLatin1Char('|') + QUuid::fromString(event).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

TEST(PhotoScanner, ScansSplitsFiltersSortsAndGroups)
{
    ScannerHarness harness;
    // Listed out of time order so that sorting shows: late is taken at 21:00 yet comes first. With
    // a circle of 1 km, 0.1 and 0.2 km match, 3 km is near enough for a partial, and 40 km gives
    // nothing.
    harness.library = {
        asset(QStringLiteral("late"), 21, 0, 0.2),
        asset(QStringLiteral("early"), 19, 0, 0.1),
        asset(QStringLiteral("nogps"), 20, 0, std::nullopt),
        asset(QStringLiteral("far"), 18, 0, 3.0),
        asset(QStringLiteral("shot"), 20, 30, std::nullopt, QStringLiteral("Screenshot 2026-06-10.png")),
        asset(QStringLiteral("elsewhere"), 20, 0, 40.0),
    };
    LibraryAsset undated = asset(QStringLiteral("undated"), 20, 0, 0.1);
    undated.creationDate.reset();
    harness.library.append(undated);

    PhotoScanner scanner(harness.dependencies(), {show(runId), show(rideId, QStringLiteral("Ride"))});
    QList<ScanState> states;
    QObject::connect(&scanner, &PhotoScanner::scanStateChanged, [&] { states.append(scanner.scanState()); });
    scanner.startScan();
    // Checked before the event loop runs: the hold has to be taken within startScan itself.
    EXPECT_TRUE(harness.awake);
    ASSERT_TRUE(waitUntil([&] { return scanner.scanState().phase == ScanState::Phase::complete; }));

    // An item fitting both events is matched once for each, in event order.
    EXPECT_EQ(ids(scanner.matchedPhotos()),
              (QStringList{matchId("early", runId), matchId("early", rideId), matchId("late", runId),
                           matchId("late", rideId)}));
    EXPECT_EQ(scanner.scanState(), ScanState::complete(4));
    EXPECT_EQ(scanner.selectedCount(), 4);
    // The screenshot is no camera original; each asset is one partial at most.
    EXPECT_EQ(ids(scanner.partialPhotos()), (QStringList{matchId("far", runId), matchId("nogps", runId)}));
    EXPECT_EQ(scanner.partialPhotos()[1].partialReason, QStringLiteral("no_gps"));
    EXPECT_EQ(ids(scanner.showMatches().value(QUuid::fromString(rideId))),
              (QStringList{matchId("early", rideId), matchId("late", rideId)}));
    EXPECT_EQ(ids(scanner.showPartials().value(QUuid::fromString(runId))), ids(scanner.partialPhotos()));
    EXPECT_FALSE(scanner.showPartials().contains(QUuid::fromString(rideId)));

    const QMap<QString, QString> timings = scanner.lastScanTimings();
    EXPECT_EQ(timings.keys(), (QStringList{"partial_candidates", "photos", "t_fetch_s", "t_floor_s", "t_loop_s",
                                           "t_total_s"}));
    // All seven assets count, the undated one too. The three candidates exceed the two partials
    // kept above, so that figure isn't the length of the final list.
    EXPECT_EQ(timings["photos"], "7");
    EXPECT_EQ(timings["partial_candidates"], "3");
    // The scanner gets the manual clock, which this test leaves alone, so no time passes.
    EXPECT_EQ(timings["t_total_s"], "0.0");

    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states[0], ScanState::requestingPermission());
    EXPECT_EQ(states[1], ScanState::scanning(0, 7));
    EXPECT_FALSE(harness.awake);
    EXPECT_FALSE(scanner.holdsKeepAwake());
}

TEST(PhotoScanner, PostsProgressEveryHundredItemsAndAtTheLast)
{
    ScannerHarness harness;
    for (int i = 0; i < 250; ++i)
        harness.library.append(asset(QStringLiteral("a%1").arg(i), 9, 0, 100.0));
    harness.library[100].creationDate.reset(); // skipped: no post at its index
    PhotoScanner scanner(harness.dependencies(), {show(runId)});
    QList<double> progress;
    QObject::connect(&scanner, &PhotoScanner::scanStateChanged, [&] {
        if (scanner.scanState().phase == ScanState::Phase::scanning) {
            EXPECT_EQ(scanner.scanState().total, 250);
            progress.append(scanner.scanState().progress);
        }
    });
    scanner.startScan();
    ASSERT_TRUE(waitUntil([&] { return scanner.scanState().phase == ScanState::Phase::complete; }));
    // Posts follow the index, not the number of items handled: index 0 gives 1/250, index 100 is
    // undated and gives none, index 200 gives 201/250, and the last, 249, gives 250/250. The
    // leading 0 is the state announced before the first item.
    EXPECT_EQ(progress, (QList<double>{0, 1.0 / 250, 201.0 / 250, 1.0}));
    EXPECT_EQ(scanner.scanState(), ScanState::complete(0));
}

TEST(PhotoScanner, RefusedAccessEndsInAnErrorAndReleasesOnlyItsOwnHold)
{
    ScannerHarness harness;
    harness.access = PictureLibrary::Authorization::denied;
    const UIBackgroundTaskIdentifier upload = harness.application.beginBackgroundTask();
    PhotoScanner scanner(harness.dependencies(), {show(runId)});
    scanner.setMatchedPhotos({MatchedPhoto{.id = QStringLiteral("kept")}});
    scanner.startScan();
    ASSERT_TRUE(waitUntil([&] { return scanner.scanState().phase == ScanState::Phase::error; }));
    EXPECT_EQ(scanner.scanState().message,
              QStringLiteral("Loomvale can't read your pictures folder, /home/ada/Pictures. Check that it exists and "
                             "that you may open it, or choose another one with \"Choose Folder…\" in Settings."));
    EXPECT_EQ(ids(scanner.matchedPhotos()), QStringList{"kept"});
    // Access is settled before the library is touched, so a refusal means no read.
    EXPECT_EQ(harness.readCount(), 0);
    // The upload's hold outlives the scan's end.
    EXPECT_TRUE(harness.awake);
    harness.application.endBackgroundTask(upload);
    EXPECT_FALSE(harness.awake);
}

// Covers the path where a scan runs to its end: finishing must end the scan's own task, and the
// flag drops when the upload ends its own.
TEST(PhotoScanner, AScanAmongAnUploadLeavesTheUploadsHold)
{
    ScannerHarness harness;
    harness.library = {asset(QStringLiteral("a"), 20, 0, 0.1)};
    const UIBackgroundTaskIdentifier upload = harness.application.beginBackgroundTask();
    PhotoScanner scanner(harness.dependencies(), {show(runId)});
    scanner.startScan();
    ASSERT_TRUE(waitUntil([&] { return scanner.scanState().phase == ScanState::Phase::complete; }));
    EXPECT_TRUE(harness.awake);
    harness.application.endBackgroundTask(upload);
    EXPECT_FALSE(harness.awake);
}

TEST(PhotoScanner, ARestartReplacesTheRunningScanWithTheEventsOfItsStart)
{
    ScannerHarness harness;
    harness.library = {asset(QStringLiteral("a"), 20, 0, 0.1)};
    harness.holdReads = true;
    PhotoScanner scanner(harness.dependencies(), {show(runId)});
    int completions = 0;
    QObject::connect(&scanner, &PhotoScanner::scanStateChanged, [&] {
        completions += scanner.scanState().phase == ScanState::Phase::complete;
    });
    scanner.startScan();
    // The first run has to be inside its read before the restart. Stopped earlier, it might not
    // read at all, and the count of two below would fail.
    ASSERT_TRUE(waitUntil([&] { return harness.readCount() == 1; }));

    {
        // Opens the way for the next read alone: the held one has already passed its check of the
        // flag and still waits for its stop.
        std::lock_guard guard(harness.lock);
        harness.holdReads = false;
    }
    scanner.shows = {show(rideId)};
    scanner.startScan(); // stops the held run, which then publishes nothing
    scanner.shows = {}; // too late to reach the new run
    ASSERT_TRUE(waitUntil([&] { return scanner.scanState().phase == ScanState::Phase::complete; }));
    // Delivers anything the stopped run may have posted late, so that a second completion would be
    // counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(scanner.matchedPhotos()), QStringList{matchId("a", rideId)});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(harness.readCount(), 2);
    // Clear only if no hold of the replaced run is left over.
    EXPECT_FALSE(harness.awake);
}

TEST(PhotoScanner, DestroyingTheScannerStopsItsRunAndReleasesItsHold)
{
    ScannerHarness harness;
    harness.holdReads = true;
    // On the heap so that the test can destroy it mid-run, while the harness its callbacks use
    // lives on.
    auto scanner = std::make_unique<PhotoScanner>(harness.dependencies(), QList<ConcertShow>{show(runId)});
    bool published = false;
    QObject::connect(scanner.get(), &PhotoScanner::matchedPhotosChanged, [&] { published = true; });
    scanner->startScan();
    ASSERT_TRUE(waitUntil([&] { return harness.readCount() == 1; }));
    // The held read waits for nothing but a stop, so destruction has to request one. The events
    // delivered next would reveal a late publication.
    scanner.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(published);
    EXPECT_FALSE(harness.awake);
}

namespace {

MatchedPhoto item(const QString &id, const QString &event, bool partial)
{
    MatchedPhoto photo;
    photo.id = id;
    photo.show.id = QUuid::fromString(event);
    photo.partial = partial;
    photo.isSelected = !partial;
    return photo;
}

// Counts each published change of the result collections.
struct ChangeCounter {
    int matched = 0, partials = 0, showMatches = 0, showPartials = 0;
    // Counts from here on, so tests build it after filling the scanner or finishing a scan. The
    // lambdas hold this object's address, so it must stay where it was built.
    explicit ChangeCounter(PhotoScanner &scanner)
    {
        QObject::connect(&scanner, &PhotoScanner::matchedPhotosChanged, [this] { ++matched; });
        QObject::connect(&scanner, &PhotoScanner::partialPhotosChanged, [this] { ++partials; });
        QObject::connect(&scanner, &PhotoScanner::showMatchesChanged, [this] { ++showMatches; });
        QObject::connect(&scanner, &PhotoScanner::showPartialsChanged, [this] { ++showPartials; });
    }
    int total() const { return matched + partials + showMatches + showPartials; }
};

} // namespace

TEST(PhotoScanner, SelectionOperations)
{
    ScannerHarness harness;
    PhotoScanner scanner(harness.dependencies());
    // The desktop send step fills a scanner that never scans.
    scanner.setMatchedPhotos({item("m1", runId, false), item("m2", runId, false)});
    scanner.setPartialPhotos({item("p1", runId, true), item("p2", rideId, true)});
    ChangeCounter changes(scanner);

    // An unknown id and an empty set change nothing, so nothing may be published.
    scanner.toggleSelection(QStringLiteral("nowhere"));
    scanner.setSelected({}, true);
    EXPECT_EQ(changes.total(), 0);

    scanner.toggleSelection(QStringLiteral("p2"));
    EXPECT_EQ(ids(scanner.selectedPhotos()), (QStringList{"m1", "m2", "p2"}));
    EXPECT_EQ(changes.partials, 1);
    EXPECT_EQ(changes.matched, 0);

    // p2 is selected already; p1 flips, so the partials publish once more, while the matches,
    // which hold neither id, stay quiet.
    scanner.setSelected({QStringLiteral("p1"), QStringLiteral("p2")}, true);
    EXPECT_EQ(scanner.selectedCount(), 4);
    EXPECT_EQ(changes.matched, 0);
    EXPECT_EQ(changes.partials, 2);

    scanner.setSelected({QStringLiteral("m1"), QStringLiteral("p1")}, false);
    EXPECT_EQ(ids(scanner.selectedPhotos()), (QStringList{"m2", "p2"}));

    scanner.clearResults();
    EXPECT_TRUE(scanner.matchedPhotos().isEmpty());
    EXPECT_TRUE(scanner.partialPhotos().isEmpty());
    EXPECT_EQ(scanner.scanState(), ScanState::idle());
    EXPECT_FALSE(harness.awake);
}

TEST(PhotoScanner, SelectionKeepsTheEventGroupsInStep)
{
    ScannerHarness harness;
    harness.library = {asset(QStringLiteral("a"), 20, 0, 0.1), asset(QStringLiteral("b"), 20, 5, std::nullopt)};
    PhotoScanner scanner(harness.dependencies(), {show(runId), show(rideId)});
    scanner.startScan();
    ASSERT_TRUE(waitUntil([&] { return scanner.scanState().phase == ScanState::Phase::complete; }));
    // Built after the scan so that the scan's own publications aren't counted.
    ChangeCounter changes(scanner);

    // The same asset fits both events: its two entries are separate items.
    scanner.toggleSelection(matchId("a", rideId));
    EXPECT_EQ(ids(scanner.selectedPhotos()), QStringList{matchId("a", runId)});
    EXPECT_FALSE(scanner.showMatches()[QUuid::fromString(rideId)][0].isSelected);
    EXPECT_TRUE(scanner.showMatches()[QUuid::fromString(runId)][0].isSelected);

    const QString partial = scanner.partialPhotos()[0].id;
    scanner.setSelected({partial}, true);
    EXPECT_TRUE(scanner.showPartials()[scanner.partialPhotos()[0].show.id][0].isSelected);
    EXPECT_EQ(changes.showMatches, 1);
    EXPECT_EQ(changes.showPartials, 1);
    EXPECT_EQ(changes.matched, 1);
}

TEST(PhotoScanner, SelectingTenThousandItemsIsOnePublishedChange)
{
    ScannerHarness harness;
    PhotoScanner scanner(harness.dependencies());
    QList<MatchedPhoto> photos;
    QSet<QString> all;
    for (int i = 0; i < 10000; ++i) {
        photos.append(item(QStringLiteral("p%1").arg(i), runId, true));
        all.insert(photos.back().id);
    }
    scanner.setPartialPhotos(photos);
    ChangeCounter changes(scanner);
    scanner.setSelected(all, true);
    EXPECT_EQ(changes.partials, 1);
    // Publishing per item would make listeners redo their work 10,000 times. A total of one also
    // rules out a change of the matches or event groups alongside.
    EXPECT_EQ(changes.total(), 1);
    EXPECT_EQ(scanner.selectedCount(), 10000);
}
