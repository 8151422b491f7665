// Gallery pages of an archive's search screen: loading, refused, a failed
// schedule read, event picking flat and by year, where to search, and a
// search listing folders and checking files.
#include "canned_server.h"
#include "gallery_registry.h"

#include "app/app_root.h"
#include "google/session_storage.h"
#include "kit/brand_color.h"
#include "kit/year_grouped_list.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "screens/archive_search/search_progress_panel.h"
#include "model/capture_calendar.h"
#include "platform/app_config.h"
#include "platform/keychain.h"
#include "platform/picture_library.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "search/mac_photo_search.h"
#include "sources/mac_file_info.h"
#include "support/media_fixtures.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVBoxLayout>

#include <QCoroTask>

#include <condition_variable>
#include <mutex>

namespace {
using MediaFixtures::venueLat;
using MediaFixtures::venueLon;
// Draws the archive search screen in its various states by running the real view and controller
// over a throw-away root. A PageSetup chooses the folders and what the server answers, PageRoot
// turns it into settings, a stored session, picture sources and an LVAppRoot, and screen() shows
// the view and runs the event loop until its start-up ends. A page then picks events or presses
// the search button and pumps events until the wanted phase is reached. The view works on services
// of the root, so holding() ties the root's life to the widget. The listing page alone does
// without a root.
const QSize screenSize(1100, 860);

// Moves a second on at every steady reading, from any thread, and tells the
// same time as an instant, so a running search has an elapsed time and an
// estimate to show.
class TickingClock final : public Clock {
public:
    // Reading the date doesn't move time on; steadyNow() does. After 95 steady readings this
    // returns 12:01:35 UTC.
    QDateTime now() const override
    {
        std::scoped_lock lock(m_lock);
        return QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc()).addSecs(m_ticks);
    }
    SteadyTime steadyNow() const override
    {
        std::scoped_lock lock(m_lock);
        // Counts up before returning, so no two steady readings are equal, whichever threads take
        // them, and the first is one second.
        return SteadyTime(std::chrono::seconds(++m_ticks));
    }

private:
    mutable std::mutex m_lock;
    mutable qint64 m_ticks = 0;
};

// The pages fill this with designated initialisers, which must follow the order of declaration, so
// moving a field breaks them. Left at its defaults it means no server, a readable picture library
// and no folders.
struct PageSetup {
    std::optional<QByteArray> reply;    // with a server: what it answers, or never
    bool withServer = false;
    bool libraryReadable = true;
    QStringList folders;
    bool holdFileReads = false;         // reads after the first four chunks wait until the search stops
};

// A root over throw-away settings, signed in, whose cloud (when there is
// one) is a canned server.
struct PageRoot {
    // The order of the members matters. defaults opens a file in dir, so dir comes first; root is
    // declared last and so destroyed first, while the clock, the server, the settings and the
    // counter it works with still exist.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    MemoryKeychain keychain;
    AppConfig config;
    TickingClock clock;
    std::unique_ptr<CannedServer> server;
    std::atomic<int> m_chunksRead = 0;
    std::unique_ptr<LVAppRoot> root;

    explicit PageRoot(const PageSetup &setup)
    {
        if (setup.withServer) {
            server = std::make_unique<CannedServer>(setup.reply);
            // Both addresses lead to the same server, so the single canned reply answers database
            // reads and function calls alike. Without a server they keep the defaults of
            // AppConfig.
            config.databaseUrl = server->url();
            config.functionsUrl = server->url();
        }
        config.webAppUrl = QUrl(QStringLiteral("https://app.loomvale.test/"));
        const QString library = dir.filePath(QStringLiteral("Pictures"));
        if (setup.libraryReadable) {
            QDir().mkpath(library);
            for (int i = 0; i < 3; ++i)
                MediaFixtures::writeFile(QDir(library).filePath(QStringLiteral("IMG_%1.JPG").arg(i)),
                                         MediaFixtures::tinyJpeg());
        }
        // The setting is written even when the folder wasn't created, and that is how a page gets
        // an unreadable library: the path leads nowhere.
        defaults.setString(PictureLibrary::folderKey, library);
        SessionStorage storage(keychain, defaults);
        StoredSession session;
        session.accessToken = QStringLiteral("gallery-token");
        // Measured on the page's own clock, not the real one, so the session counts as unexpired
        // whenever the gallery is run.
        session.tokenExpiry = clock.now().addYears(1);
        session.userEmail = QStringLiteral("demo@loomvale.test");
        session.userId = QStringLiteral("100000000000000000001");
        // The session has to be stored before restoreSession() runs below, since that is how the
        // root comes to be signed in.
        QCoro::waitFor(storage.save(session, SessionStorage::AbsentValues::remove));
        ScanSetup scan;
        scan.clock = &clock;
        scan.wideLanes = 1;
        if (setup.holdFileReads) {
            scan.readChunk = [this](const QList<MacFileEntry> &entries, std::stop_token stop) {
                // fetch_add() returns the count before adding, so calls 0 to 3 read their files
                // and the fifth is the first to wait. That leaves some files checked and the
                // search still running.
                if (m_chunksRead.fetch_add(1) >= 4) {
                    std::mutex lock;
                    std::condition_variable_any stopped;
                    std::unique_lock held(lock);
                    // The predicate is never true and nobody notifies, so only a stop request ends
                    // the wait. The mutex and the condition can be local because nothing is shared
                    // between the waiting calls.
                    stopped.wait(held, stop, [] { return false; });
                }
                return MacFileInfo::readChunk(entries, stop);
            };
        }
        MacSources::Dependencies sources{
            .defaults = defaults,
            .memoryBaseDir = dir.filePath(QStringLiteral("memory")),
            .clock = clock,
            .pickFolders = [] { return QStringList(); },
            .scan = scan,
        };
        root = std::make_unique<LVAppRoot>(
            RootPlatform{defaults, keychain, config, UIApplication::shared(), clock, sources});
        QCoro::waitFor(root->auth().restoreSession());
        // The folders are added once the session is restored. Waiting for the jobs and then
        // delivering the events they posted means a page starts from settled sources, not from
        // whatever a background thread has finished by then.
        root->sources().addFolders(setup.folders);
        root->sources().waitForJobs();
        QCoreApplication::sendPostedEvents();
    }
};

MacEvent event(const QString &name, const QString &venue, QDate day, bool allTime = false)
{
    MacEvent e;
    // The id is computed from the name and the day, so it is the same in every run. Two events
    // with the same name and day would share an id, even at different venues.
    e.id = QUuid::createUuidV5(QUuid(), name + day.toString()).toString(QUuid::WithoutBraces).toUpper();
    e.name = name;
    e.venue = venue;
    e.date = QDateTime(day, QTime(20, 0), QTimeZone("America/New_York"));
    e.allTime = allTime;
    // The same coordinates showFolder() writes into its pictures, so with a radius of 1 km the
    // place fits and the date decides the match.
    e.latitude = venueLat;
    e.longitude = venueLon;
    e.radiusKm = 1;
    return e;
}

MacArchive archive(QList<MacEvent> events, bool owner = true, std::optional<QString> code = std::nullopt)
{
    MacArchive a;
    a.id = QStringLiteral("5B0C1E2D-3F4A-4B5C-8D6E-7F8091A2B3C4");
    a.name = QStringLiteral("Harbour Lights Summer Series");
    a.isOwner = owner;
    a.inviteCode = code;
    // The pages pick events by index from the returned archive, so those indexes follow this order
    // and not that of the list passed in.
    std::stable_sort(events.begin(), events.end(), MacEvent::newestFirst);
    a.events = events;
    return a;
}

QList<MacEvent> summerShows()
{
    return {event(QStringLiteral("Opening Night"), QStringLiteral("Pier 40"), QDate(2025, 6, 7)),
            event(QStringLiteral("Midsummer Lanterns"), QStringLiteral("Brooklyn Bridge Park"), QDate(2025, 6, 21)),
            event(QStringLiteral(""), QStringLiteral("Governors Island"), QDate(2025, 7, 12)),
            event(QStringLiteral("Fireworks Cruise"), QStringLiteral("Pier 83"), QDate(2025, 7, 4)),
            event(QStringLiteral("Closing Night"), QStringLiteral("Pier 40"), QDate(2024, 9, 1)),
            event(QStringLiteral("Harbour Swim"), QStringLiteral("Coney Island"), QDate(2024, 8, 10))};
}

QList<MacEvent> yearsOfShows()
{
    const QStringList venues{QStringLiteral("Pier 40"), QStringLiteral("Brooklyn Bridge Park"),
                             QStringLiteral("Governors Island"), QStringLiteral("Pier 83")};
    QList<MacEvent> events;
    for (int year = 2022; year <= 2025; ++year) {
        // Six shows a year, two in each month from June to August: i = 3 gives month 7 and day 15.
        // Four years of them and the all-time event below make 25.
        for (int i = 0; i < 6; ++i)
            events << event(QStringLiteral("Summer Night %1").arg(i + 1), venues[i % 4], QDate(year, 6 + i / 2, 3 + 4 * i));
    }
    events << event(QStringLiteral("Harbour Lights, any night"), QStringLiteral("New York Harbor"), QDate(2023, 1, 1), true);
    return events;
}

// Keeps the root alive as long as the page.
QWidget *holding(std::shared_ptr<PageRoot> root, QWidget *widget)
{
    // The empty lambda owns a copy of the root. The connection is dropped in the widget's QObject
    // destructor, after the view's own destructor has run, so the root's services outlast the view
    // that uses them.
    QObject::connect(widget, &QObject::destroyed, [root] {});
    return widget;
}

template<typename Done>
void pumpUntil(Done done)
{
    // A bound, so that a state that is not reached can't hang the gallery. Running out isn't
    // reported: the caller goes on and the page shows whatever state it got to.
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The screen for the archive, shown, with its start-up run as far as it gets.
MacArchiveView *screen(const std::shared_ptr<PageRoot> &root, const MacArchive &shown, bool waitForStartUp = true)
{
    auto *view = new MacArchiveView(shown, root->root->newPhotoSearch(), root->root->archiveScreenServices());
    // The view goes through a real show, with its layout and show events, but no window appears on
    // the desktop.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(screenSize);
    bool ended = false;
    // Connected before show(), so an end of start-up reported during it isn't missed.
    const QMetaObject::Connection ending =
        QObject::connect(&view->controller(), &MacArchiveController::startUpEnded, view, [&ended] { ended = true; });
    view->show();
    if (waitForStartUp)
        pumpUntil([&] { return ended; });
    // The handler writes to a local variable by reference, so it must be gone before this function
    // returns; the loading page gets here without start-up having ended.
    QObject::disconnect(ending);
    holding(root, view);
    return view;
}

QString showFolder(int pictures)
{
    // Shared by all pages and removed when the program exits. Folders are named after their number
    // of pictures and reused when they exist, so a page must not change the files in one.
    static QTemporaryDir base;
    const QString folder = QDir(base.path()).filePath(QStringLiteral("Camera Roll %1").arg(pictures));
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    for (int i = 0; i < pictures; ++i) {
        const int day = i % 2 == 0 ? 7 : 8; // every other one taken the day after the show
        // Picture 5 gets 2025:06:08 21:05:00. The minutes wrap at 60, so the larger folders
        // contain pictures with equal times.
        MediaFixtures::ExifTags tags{
            {"Exif.Photo.DateTimeOriginal", QStringLiteral("2025:06:%1 21:%2:00").arg(day, 2, 10, QLatin1Char('0'))
                                                .arg(i % 60, 2, 10, QLatin1Char('0')).toStdString()},
        };
        tags.append(MediaFixtures::gpsTags(venueLat, venueLon));
        MediaFixtures::writeFile(QDir(folder).filePath(QStringLiteral("DSC_%1.JPG").arg(i, 4, 10, QLatin1Char('0'))),
                                 MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags));
    }
    return folder;
}

const GalleryPage loading("screens/archive_search/loading", screenSize, [] {
    // The contribute check never comes back.
    auto root = std::make_shared<PageRoot>(PageSetup{.reply = std::nullopt, .withServer = true});
    // Start-up can't end while the check is unanswered, so waiting for it would only use up the
    // whole time limit of pumpUntil().
    return screen(root, archive(summerShows(), false, QStringLiteral("TAVR-HARB-2025")), false);
});

const GalleryPage refused("screens/archive_search/refused", QSize(1100, 420), [] {
    auto root = std::make_shared<PageRoot>(
        PageSetup{.reply = QByteArray(R"({"ok": true, "allowed": false})"), .withServer = true});
    return screen(root, archive(summerShows(), false, QStringLiteral("TAVR-HARB-2025")));
});

const GalleryPage readFailed("screens/archive_search/schedule-read-failed", screenSize, [] {
    // The record read answers something that is no record.
    auto root = std::make_shared<PageRoot>(PageSetup{.reply = QByteArray("null"), .withServer = true});
    return screen(root, archive(summerShows(), true, QStringLiteral("TAVR-HARB-2025")));
});

const GalleryPage pickingFlat("screens/archive_search/event-picking", QSize(1100, 1180), [] {
    auto root = std::make_shared<PageRoot>(PageSetup{.folders = {showFolder(12)}});
    const MacArchive shown = archive(summerShows());
    MacArchiveView *view = screen(root, shown);
    // Indexes into the sorted events: newest first, 2 is Midsummer Lanterns and 5 is Harbour Swim,
    // one pick from each year.
    view->controller().togglePick(shown.events.value(2).id);
    view->controller().togglePick(shown.events.value(5).id);
    return view;
});

const GalleryPage pickingYears("screens/archive_search/event-picking-years", QSize(1100, 1100), [] {
    auto root = std::make_shared<PageRoot>(PageSetup{});
    const MacArchive shown = archive(yearsOfShows());
    MacArchiveView *view = screen(root, shown);
    // The list is found by its object name and used without a check, so renaming it in the view
    // breaks this page.
    view->findChild<YearGroupedList *>(QStringLiteral("pickerList"))->toggleSection(QStringLiteral("2025"));
    view->controller().togglePick(shown.events.value(0).id);
    view->controller().togglePick(shown.events.value(1).id);
    // 2025 has six shows, so index 8 lies beyond them and the picks are spread over two years.
    view->controller().togglePick(shown.events.value(8).id);
    return view;
});

const GalleryPage whereToSearch("screens/archive_search/where-to-search", QSize(1100, 1080), [] {
    auto root = std::make_shared<PageRoot>(
        PageSetup{.libraryReadable = false, .folders = {showFolder(12), showFolder(40)}});
    MacSources &sources = root->root->sources();
    // The second folder is prepared and toggled before the view exists, and the jobs are waited
    // for in between, so the screen opens on the final state of both folders.
    sources.startPrep(sources.folders().value(1).id);
    sources.waitForJobs();
    sources.toggleFolder(sources.folders().value(1).id);
    QCoreApplication::sendPostedEvents();
    return screen(root, archive(summerShows().mid(0, 3)));
});

// An archive someone named with ten thousand letters, and an event named
// with a right-to-left override: the header cuts the name, the override
// stays inside the event's name.
const GalleryPage longName("screens/archive_search/long-name", QSize(1100, 1080), [] {
    auto root = std::make_shared<PageRoot>(PageSetup{.folders = {showFolder(12)}});
    QList<MacEvent> events = summerShows().mid(0, 3);
    // U+202E makes the letters after it run right to left, so they read "Opening Night.png". The
    // id was made from the earlier name and stays as it was.
    events[0].name = QStringLiteral("\u202Egnp.thgiN gninepO");
    MacArchive shown = archive(events);
    shown.name = QStringLiteral("Harbour Lights ") + QString(10'000, u'W');
    return screen(root, shown);
});

const GalleryPage searching("screens/archive_search/searching", QSize(1100, 420), [] {
    auto root = std::make_shared<PageRoot>(PageSetup{.folders = {showFolder(400)}, .holdFileReads = true});
    root->root->sources().setPhotosOn(false);
    MacArchiveView *view = screen(root, archive(summerShows()));
    view->findChild<QAbstractButton *>(QStringLiteral("searchButton"))->click();
    // An estimate exists only after some files are checked, so the picture waits for both. The
    // held reads keep the search from finishing before it is taken.
    pumpUntil([&] {
        const SearchPhase phase = view->controller().search().phase();
        return phase.kind == SearchPhase::Kind::searching && phase.checked > 0 && view->controller().search().secondsLeft();
    });
    return view;
});

const GalleryPage done("screens/archive_search/done", QSize(1100, 860), [] {
    auto root = std::make_shared<PageRoot>(PageSetup{.folders = {showFolder(12)}});
    root->root->sources().setPhotosOn(false);
    MacArchiveView *view = screen(root, archive(summerShows()));
    view->findChild<QAbstractButton *>(QStringLiteral("searchButton"))->click();
    pumpUntil([&] { return view->controller().search().phase().kind == SearchPhase::Kind::done; });
    return view;
});

// Listing a large drive is over too quickly here to be caught in a picture,
// so the panel is drawn on its own, as wide as on the screen.
const GalleryPage listing("screens/archive_search/listing", QSize(1100, 220), [] {
    // Static because the panel is given this clock and lives on after the lambda has returned.
    static TickingClock clock;
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, BrandColor::paper());
    page->setPalette(paper);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 28, 28, 28);
    auto *panel = new SearchProgressPanel(clock);
    const QDateTime now = clock.now();
    // The last value lies 95 seconds before the clock's present time, which gives the panel an
    // elapsed time without a search having run.
    panel->setProgress({SearchPhase::listing(48213), 0, std::nullopt, now.addSecs(-95)});
    column->addWidget(panel);
    column->addStretch();
    return page;
});

} // namespace
