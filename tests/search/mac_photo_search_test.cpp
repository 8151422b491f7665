/*
 * Runs MacPhotoSearch against real files in a temporary folder and checks its phases, matches,
 * selection and memory, then checks ProgressGate by itself. Pictures get their time and place from
 * Exif tags, and showOn builds the events they should match. A test calls start, then settle,
 * which waits for the jobs and delivers what they posted, and only then reads the results.
 * ManualClock moves only when told to, while TickingClock makes every progress update due.
 */
#include "model/capture_calendar.h"
#include "search/mac_photo_search.h"
#include "search/progress_gate.h"
#include "sources/mac_drive_memory.h"

#include "support/manual_clock.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <condition_variable>
#include <mutex>

namespace {
constexpr double venueLat = 40.7505;
constexpr double venueLon = -73.9934;

// A camera JPEG taken on June `day` 2024 at `time` ("21:15:00"), at the venue
// or `kmNorth` km north of it, or without a location.
QByteArray photo(int day, const char *time, std::optional<double> kmNorth = 0.0)
{
    // Exif dates have fixed width, so the day is padded to two digits: day 5 becomes 2024:06:05.
    MediaFixtures::ExifTags tags{{"Exif.Photo.DateTimeOriginal", QStringLiteral("2024:06:%1 %2")
                                                                     .arg(day, 2, 10, QLatin1Char('0'))
                                                                     .arg(QLatin1String(time))
                                                                     .toStdString()}};
    if (kmNorth) {
        // Whole arc-seconds of latitude, about 31 m each.
        const double lat = venueLat + *kmNorth / 111.195;
        tags.append(MediaFixtures::gpsTags(lat, venueLon));
    }
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
}

MacEvent showOn(int day, const QString &id = QStringLiteral("SHOW"))
{
    MacEvent event;
    event.id = id;
    event.name = id;
    event.date = CaptureCalendar::instant(2024, 6, day, 0, 0, 0);
    event.latitude = venueLat;
    event.longitude = venueLon;
    // With a radius of one kilometre, a picture taken at the venue is inside and one taken 3 km
    // north is outside.
    event.radiusKm = 1;
    return event;
}

// Advances one second at every steady reading, so every progress update is due.
class TickingClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC); }
    SteadyTime steadyNow() const override
    {
        // The lock keeps each step whole when several threads read the clock, so no two readings
        // are equal. It is mutable because steadyNow is const.
        std::scoped_lock lock(m_lock);
        m_steady += std::chrono::seconds(1);
        return m_steady;
    }

private:
    mutable std::mutex m_lock;
    mutable SteadyTime m_steady;
};

// Each test gets a fresh fixture, so the library, the folders and the search memory inside m_dir
// never carry over between tests.
class MacPhotoSearchTest : public ::testing::Test {
protected:
    QString library() const { return m_dir.filePath(QStringLiteral("Pictures")); }
    QString folder(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(MediaFixtures::writeFile(path, bytes)); }

    // Tests that need to hold a folder read at a chosen point pass their own ScanSetup; the others
    // keep the default one.
    std::unique_ptr<MacPhotoSearch> engine(Clock &clock, ScanSetup scan = {})
    {
        return std::make_unique<MacPhotoSearch>(MacPhotoSearch::Dependencies{
            PictureLibrary(library()), m_dir.filePath(QStringLiteral("memory")), clock, std::move(scan)});
    }

    // No event loop runs in these tests, so whatever the jobs post to this thread arrives only
    // here. The wait must come first, or updates posted after the events are processed would be
    // missed.
    static void settle(MacPhotoSearch &search)
    {
        search.waitForJobs();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static QStringList ids(const QList<MacMatch> &matches)
    {
        QStringList out;
        for (const MacMatch &match : matches)
            out.append(match.id);
        return out;
    }

    TempDir m_dir;
    ManualClock m_clock;
};
} // namespace

TEST_F(MacPhotoSearchTest, StartsThatHaveNothingToSearchChangeNothing)
{
    // The library folder has to exist, so that the cases marked readable fail to start for their
    // own reason and not for want of a library.
    QDir().mkpath(library());
    const struct Case {
        const char *what;
        QList<MacEvent> events;
        bool photosOn;
        bool libraryReadable;
        QList<MacPhotoSearch::Folder> folders;
    } cases[] = {
        {"no events", {}, true, true, {{folder(QStringLiteral("f")), std::nullopt}}},
        {"no readable library and no folders", {showOn(10)}, true, false, {}},
        {"library off and no folders", {showOn(10)}, false, true, {}},
    };
    for (const Case &c : cases) {
        // A new search per case keeps one case's state out of the next. An unreadable library is
        // made by pointing at a folder that was never created.
        auto search = std::make_unique<MacPhotoSearch>(MacPhotoSearch::Dependencies{
            PictureLibrary(c.libraryReadable ? library() : folder(QStringLiteral("missing"))), folder("memory"),
            m_clock});
        QSignalSpy phases(search.get(), &MacPhotoSearch::phaseChanged);
        QSignalSpy started(search.get(), &MacPhotoSearch::startedAtChanged);
        search->start(c.events, c.photosOn, c.folders);
        settle(*search);
        EXPECT_EQ(search->phase(), SearchPhase::idle()) << c.what;
        // The phase being idle is not enough: a start that went to searching and back would also
        // end there, so the signals are counted too.
        EXPECT_EQ(phases.count(), 0) << c.what;
        EXPECT_EQ(started.count(), 0) << c.what;
    }
}

TEST_F(MacPhotoSearchTest, FindsFullAndPartialMatchesInTheLibraryAndFolders)
{
    // Five pictures go into the library, but the one under Shared Albums is not counted, which
    // leaves 4. The card adds 3, and this gives the later total of 7.
    write(library() + QStringLiteral("/2024/IMG_0002.JPG"), photo(10, "21:30:00"));
    write(library() + QStringLiteral("/2024/IMG_0003.JPG"), photo(10, "21:10:00", 3.0));            // too far
    write(library() + QStringLiteral("/2024/Screenshot_1.jpg"), photo(10, "21:40:00", std::nullopt)); // dropped partial
    write(library() + QStringLiteral("/2024/IMG_0009.JPG"), photo(11, "21:00:00"));                 // another day
    write(library() + QStringLiteral("/Shared Albums/Tour/IMG_0010.JPG"), photo(10, "21:05:00"));  // someone else's
    write(folder(QStringLiteral("Card/DCIM/IMG_0001.JPG")), photo(10, "21:00:00"));
    write(folder(QStringLiteral("Card/DCIM/Screenshot_2.jpg")), photo(10, "21:50:00"));              // full: kept
    write(folder(QStringLiteral("Card/DCIM/IMG_0004.JPG")), photo(10, "21:20:00", std::nullopt));    // no location

    auto search = engine(m_clock);
    // Refreshing access first makes the library count known, so start can show 4 at once. Without
    // it the first phase would carry a total of 0, as in the test with 2500 pictures.
    search->refreshAccess();
    settle(*search);
    EXPECT_EQ(search->libraryCount(), 4);

    QList<std::pair<QUrl, int>> listed;
    QList<SearchPhase> phases;
    QObject::connect(search.get(), &MacPhotoSearch::phaseChanged, [&] { phases.append(search->phase()); });
    search->start({showOn(10)}, true, {{folder(QStringLiteral("Card")), std::nullopt}},
                  [&](const QUrl &url, const QList<MacFileEntry> &entries) { listed.append({url, int(entries.size())}); });
    // This is read before settle, so it checks what start sets by itself, before any job result
    // has been delivered.
    EXPECT_EQ(search->phase(), SearchPhase::searching(0, 4));
    EXPECT_EQ(search->startedAt(), m_clock.now());
    settle(*search);

    ASSERT_EQ(search->phase(), SearchPhase::done());
    const QString card = folder(QStringLiteral("Card/DCIM/"));
    // Library matches are looked up by original file name, because their ids are not built from a
    // path the test knows. Card ids are simply the path, a bar and the event id.
    const auto libraryId = [&](const char *name) {
        for (const MacMatch &match : search->matches() + search->partials()) {
            if (match.item->asset && match.item->asset->originalFilename == QLatin1String(name))
                return match.id;
        }
        return QString();
    };
    // Library and card results are merged by capture time: 21:00 from the card, 21:30 from the
    // library, 21:50 from the card.
    EXPECT_EQ(ids(search->matches()), (QStringList{card + QStringLiteral("IMG_0001.JPG|SHOW"),
                                                   libraryId("IMG_0002.JPG"),
                                                   card + QStringLiteral("Screenshot_2.jpg|SHOW")}));
    EXPECT_EQ(ids(search->partials()), (QStringList{libraryId("IMG_0003.JPG"), card + QStringLiteral("IMG_0004.JPG|SHOW")}));
    EXPECT_EQ(search->partials()[0].partialReason, QStringLiteral("too_far"));
    EXPECT_EQ(search->partials()[1].partialReason, QStringLiteral("no_gps"));
    const QStringList fullIds = ids(search->matches());
    EXPECT_EQ(search->selected(), QSet<QString>(fullIds.begin(), fullIds.end()));
    // The running count covers full matches only; the two partials are not in it.
    EXPECT_EQ(search->foundSoFar(), 3);
    EXPECT_EQ(search->secondsLeft(), std::nullopt);
    // The callback receives the whole listing of the folder, 3 entries, including the picture
    // without a location that ends up as a partial.
    EXPECT_EQ(listed, (QList<std::pair<QUrl, int>>{{QUrl::fromLocalFile(folder(QStringLiteral("Card"))), 3}}));
    EXPECT_TRUE(phases.contains(SearchPhase::listing(0)));
    EXPECT_TRUE(phases.contains(SearchPhase::searching(0, 7)));

    // Searched again, the folder is known in full from its memory: no time left.
    QList<std::optional<double>> left;
    QObject::connect(search.get(), &MacPhotoSearch::secondsLeftChanged, [&] { left.append(search->secondsLeft()); });
    search->start({showOn(10)}, true, {{folder(QStringLiteral("Card")), std::nullopt}});
    settle(*search);
    EXPECT_EQ(left, (QList<std::optional<double>>{0.0, std::nullopt}));
    EXPECT_EQ(search->matches().size(), 3);

    // Choosing a partial adds it; results clear on reset, the duration stays.
    search->toggleSelection(search->partials()[0].id);
    EXPECT_TRUE(search->selected().contains(search->partials()[0].id));
    // Choosing or unchoosing a list leaves every other choice as it is.
    search->deselect(ids(search->matches()));
    EXPECT_EQ(search->selected(), QSet<QString>{search->partials()[0].id});
    search->select({fullIds[1]});
    EXPECT_EQ(search->selected(), (QSet<QString>{search->partials()[0].id, fullIds[1]}));
    search->reset();
    EXPECT_TRUE(search->matches().isEmpty());
    EXPECT_EQ(search->startedAt(), std::nullopt);
    // The count describes the library and not one search, so reset leaves it in place.
    EXPECT_EQ(search->libraryCount(), 4);
}

TEST_F(MacPhotoSearchTest, AStoppedOrReplacedSearchNeverPublishes)
{
    // The first search's folder reader waits until the second search is done.
    write(folder(QStringLiteral("Old/IMG_0001.JPG")), photo(10, "21:00:00"));
    write(folder(QStringLiteral("New/IMG_0002.JPG")), photo(12, "21:00:00"));
    // The mutex guards both flags. The reader sets oldReading to say that it is inside the read,
    // and the test sets release to let it go on.
    std::mutex lock;
    std::condition_variable changed;
    bool oldReading = false;
    bool release = false;
    ScanSetup scan;
    // The lambda captures the flags by reference. They are declared before the search and so are
    // destroyed after it, which keeps them valid for as long as a job can call the reader.
    scan.readChunk = [&](const QList<MacFileEntry> &entries, std::stop_token stop) {
        if (entries[0].path.contains("/Old/")) {
            // Only reads under Old are held, so the second search runs freely. This wait watches
            // release and not the stop token, so every round must set release before settle, or
            // the old job would never end.
            std::unique_lock held(lock);
            oldReading = true;
            changed.notify_all();
            changed.wait(held, [&] { return release; });
        }
        return MacFileInfo::readChunk(entries, std::move(stop));
    };
    // Every progress update is due, so the old job does send some late.
    TickingClock clock;
    auto search = engine(clock, scan);

    // The first round replaces the running search by starting another; the second stops it
    // explicitly before the new start.
    for (const bool stopFirst : {false, true}) {
        {
            std::scoped_lock held(lock);
            // After the first round release is true. Left so, the reader would pass straight
            // through and the old job could finish before it is replaced.
            oldReading = release = false;
        }
        // An earlier round may have left a memory of this folder. With the folder known, its file
        // might not be read again, and the wait for oldReading below would then hang. When there
        // is no such file, remove just returns false.
        QFile::remove(MacDriveMemory::filePath(folder(QStringLiteral("Old")), folder(QStringLiteral("memory"))));
        search->start({showOn(10, QStringLiteral("OLD"))}, false, {{folder(QStringLiteral("Old")), std::nullopt}});
        {
            std::unique_lock held(lock);
            // Waiting here makes sure that the old job is in the middle of its read when it is
            // stopped or replaced.
            changed.wait(held, [&] { return oldReading; });
        }
        if (stopFirst)
            search->stop();
        search->start({showOn(12, QStringLiteral("NEW"))}, false, {{folder(QStringLiteral("New")), std::nullopt}});
        QList<QStringList> published;
        const QMetaObject::Connection watching = QObject::connect(
            search.get(), &MacPhotoSearch::matchesChanged, [&] { published.append(ids(search->matches())); });
        {
            std::scoped_lock held(lock);
            release = true;
        }
        changed.notify_all();
        settle(*search);
        // The lambda refers to published, which ends with this round, so the connection must not
        // outlive it.
        QObject::disconnect(watching);

        // The exact list is compared: one publication, holding only the new search's match.
        // Anything from the old job would add an entry.
        EXPECT_EQ(published, (QList<QStringList>{{folder(QStringLiteral("New/IMG_0002.JPG|NEW"))}})) << stopFirst;
        EXPECT_EQ(search->phase(), SearchPhase::done());
    }

    // Stopped while the old job still runs: nothing of it arrives afterwards.
    {
        std::scoped_lock held(lock);
        oldReading = release = false;
    }
    QFile::remove(MacDriveMemory::filePath(folder(QStringLiteral("Old")), folder(QStringLiteral("memory"))));
    search->start({showOn(10, QStringLiteral("OLD"))}, false, {{folder(QStringLiteral("Old")), std::nullopt}});
    {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return oldReading; });
    }
    search->stop();
    // The spies are created after stop, so the phase change that stop itself may cause is not
    // counted, only what arrives later.
    QSignalSpy phases(search.get(), &MacPhotoSearch::phaseChanged);
    QSignalSpy found(search.get(), &MacPhotoSearch::foundSoFarChanged);
    {
        std::scoped_lock held(lock);
        release = true;
    }
    changed.notify_all();
    settle(*search);
    EXPECT_EQ(search->phase(), SearchPhase::idle());
    EXPECT_EQ(phases.count(), 0);
    EXPECT_EQ(found.count(), 0);
    EXPECT_TRUE(search->matches().isEmpty());
}

// The clock lets every update through, so the gaps between phases come from the step of 1000
// assets. The last 500 fill no step and lead straight to done.
TEST_F(MacPhotoSearchTest, LibraryProgressEveryThousandAssets)
{
    // Undated pictures: examined and counted, never matched.
    for (int i = 0; i < 2500; ++i)
        write(library() + QStringLiteral("/IMG_%1.JPG").arg(i), MediaFixtures::tinyJpeg());
    TickingClock clock;
    auto search = engine(clock);
    QList<SearchPhase> phases;
    QObject::connect(search.get(), &MacPhotoSearch::phaseChanged, [&] { phases.append(search->phase()); });
    search->start({showOn(10)}, true, {});
    settle(*search);
    // The first total is 0 because access was not refreshed before the start, so the library had
    // not been counted yet.
    EXPECT_EQ(phases, (QList<SearchPhase>{SearchPhase::searching(0, 0), SearchPhase::searching(0, 2500),
                                          SearchPhase::searching(1000, 2500), SearchPhase::searching(2000, 2500),
                                          SearchPhase::done()}));
    EXPECT_TRUE(search->matches().isEmpty());
}

TEST(ProgressGate, LetsThroughAtMostThirtyASecond)
{
    ManualClock clock;
    ProgressGate gate(clock, 30);
    // The first pass succeeds without the clock having moved; the second, at the same instant, is
    // refused.
    EXPECT_TRUE(gate.pass());
    EXPECT_FALSE(gate.pass());
    int passed = 0;
    // The clock stands still during the loop, so a thousand further tries let nothing through: the
    // gate depends on elapsed time, not on the number of calls.
    for (int ms = 0; ms < 1000; ++ms) {
        // ManualClock moves in whole seconds; a second passes the gate once.
        passed += gate.pass();
    }
    EXPECT_EQ(passed, 0);
    clock.advance(1);
    EXPECT_TRUE(gate.pass());
    EXPECT_FALSE(gate.pass());
}
