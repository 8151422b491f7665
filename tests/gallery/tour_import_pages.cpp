// Gallery pages of the tour import: the file choice, the preview of a
// spreadsheet with unreadable rows, the venue look-ups under way and near
// their end, the summary, and the import stopped by a sign-out. The geocoder
// is a local server that answers nothing found, or never answers; the cities
// are remembered from before.
#include "gallery_registry.h"

#include "account/telemetry.h"
#include "canned_server.h"
#include "invites/firebase_invite_service.h"
#include "invites/place_search.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"
#include "platform/user_defaults.h"
#include "screens/tour_import/tour_import_view.h"
#include "tour_import/venue_resolver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

const QSize tourSheetSize(620, 760);

// A signed-in account whose token is ready at once, so no request for one leaves the process. The
// session number is a public field so that a page can change it in the middle of an import.
class TourGallerySession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-gallery"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("gallery@example.com"); }
    quint64 sessionNumber() const override { return number; }
    QCoro::Task<std::optional<QString>> validAccessToken() override
    {
        co_return std::optional<QString>(QStringLiteral("token"));
    }
    quint64 number = 1; // a new number stands for a sign-out
};

// Five rows bring their own coordinates. Three readable ones do not and need a look-up: Blue Room
// twice and Old Club. The other three are incomplete: a month without a day, a date with no venue,
// and a date with no further columns.
const char tourSampleCsv[] = "Date,Venue,City,State,Time,Latitude,Longitude\n"
                             "2019-11-02,The Fillmore,San Francisco,CA,8 PM,37.7840,-122.4330\n"
                             "2019-10-28,Blue Room,Kansas City,MO,7:30 pm,,\n"
                             "2019-10-25,Union Transfer,Philadelphia,PA,,39.9611,-75.1549\n"
                             "October 2019,Somewhere,Boston,MA,,,\n"
                             "2019-10-20,,,,,,\n"
                             "2018-06-14,Red Rocks Amphitheatre,Morrison,CO,,39.6654,-105.2057\n"
                             "2018-06-12,Cain's Ballroom,Tulsa,OK,,36.1609,-95.9935\n"
                             "2018-06-10\n"
                             "2016-03-05,Blue Room,Kansas City,MO,,,\n"
                             "2016-03-04,9:30 Club,Washington,DC,,38.9179,-77.0237\n"
                             "2008-07-04,Old Club,Austin,TX,,,\n";

// The fields are built from top to bottom and each takes references to earlier ones: http goes
// into database, database into invites, invites into archives. Moving a field above one it uses
// would hand it an object not yet built.
struct TourFixture {
    explicit TourFixture(std::optional<QByteArray> geocoderReply)
        : geocoder(std::move(geocoderReply))
    {
        Archive archive;
        // A version 5 id is computed from its name, so the archive has the same id in every run.
        archive.id = QUuid::createUuidV5(QUuid(), QByteArrayLiteral("tour-archive"));
        archive.name = QStringLiteral("Demo Summer Series");
        archive.isOwner = true;
        archives.setMyArchives({archive});
        // The Blue Room rows have no coordinates and the geocoder finds nothing, so this is the
        // only position the fixture holds for them. Austin, the city of the Old Club row, is not
        // remembered.
        venueCache.rememberCity(QStringLiteral("kansas city, mo"), {39.0997, -94.5786, QStringLiteral("Kansas City")});
    }

    CannedServer geocoder;
    QTemporaryDir dir;
    // The defaults live in the temporary directory, which is removed with the fixture, so a run
    // neither reads nor changes the settings of a real user. The directory must be declared first.
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, QUrl()};
    TourGallerySession session;
    SystemClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{defaults, invites};
    EventStore events{defaults};
    // The lambda runs at once, while the later fields do not exist yet. It may read geocoder,
    // which is already built, but nothing declared below config.
    AppConfig config = [this] {
        AppConfig settings;
        settings.nominatimUrl = geocoder.url();
        settings.version = QStringLiteral("2.3");
        settings.contactEmail = QStringLiteral("dev@loomvale.test");
        return settings;
    }();
    // One millisecond keeps the pacing between requests from using up the short waits of
    // tourSettle.
    HostRequestPacer pacer{std::chrono::milliseconds(1)};
    PlaceSearch places{http, config, pacer};
    VenueLookupCache venueCache;
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
};

// The condition is tested before the first turn of the loop, and reaching the limit is not
// reported. The posted events are sent once more at the end, so that updates queued by the last
// turn are delivered before the page is returned.
void tourSettle(const std::function<bool()> &done, std::chrono::milliseconds most)
{
    QDeadlineTimer bound(most);
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents();
}

enum class Tour { empty, preview, resolving, nearlyDone, done, signedOut };
QWidget *tourPage(Tour state)
{
    // Without an answer the look-ups stay under way.
    const bool answers = state == Tour::done || state == Tour::signedOut;
    // The reply is an empty JSON array, which means nothing found.
    auto fixture = std::make_shared<TourFixture>(answers ? std::optional(QByteArrayLiteral("[]")) : std::nullopt);
    // The view is handed the fixture's own objects, so the connection below keeps the fixture
    // alive until the view is destroyed.
    auto *view = new TourImportView({fixture->events, fixture->places, fixture->venueCache, fixture->telemetry,
                                     fixture->session},
                                    {&fixture->archives, std::nullopt, {}});
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    if (state == Tour::empty)
        return view;
    TourImportController &controller = view->controller();
    controller.loadBytes(QByteArray(tourSampleCsv), QStringLiteral("tour.csv"));
    if (state == Tour::preview)
        return view;
    if (state == Tour::nearlyDone) {
        // The shows placed by the file go first; one look-up is left.
        controller.toggleRow(1);
        controller.toggleRow(3);
    }
    // The target is chosen before the import starts. Calling first() relies on the one archive set
    // by the fixture's constructor, as the list must not be empty.
    if (state == Tour::done)
        controller.setSelectedArchiveId(fixture->archives.myArchives().first().id);
    view->startImport();
    // The number changes after the start but before the event loop turns again. Replies arrive
    // only inside tourSettle, so the import begins in session 1 and finds session 2 when it goes
    // on. Raised before startImport, the number would show no change.
    if (state == Tour::signedOut)
        ++fixture->session.number;
    // With answers the import runs to its summary, the stopped one included. Without them no end
    // would come, so the condition is always false and the wait lasts its full 300 milliseconds.
    if (answers)
        tourSettle([&] { return controller.phase() == TourImportController::Phase::summary; }, std::chrono::seconds(10));
    else
        tourSettle([] { return false; }, std::chrono::milliseconds(300)); // the first look-up goes out
    return view;
}

const GalleryPage tourEmpty("tour_import/empty", tourSheetSize, [] { return tourPage(Tour::empty); });
const GalleryPage tourPreview("tour_import/preview-with-row-errors", tourSheetSize,
                              [] { return tourPage(Tour::preview); });
const GalleryPage tourResolving("tour_import/resolving", tourSheetSize, [] { return tourPage(Tour::resolving); });
const GalleryPage tourCommitting("tour_import/resolving-last-venue", tourSheetSize,
                                 [] { return tourPage(Tour::nearlyDone); });
const GalleryPage tourDone("tour_import/done", tourSheetSize, [] { return tourPage(Tour::done); });
const GalleryPage tourSignedOut("tour_import/stopped-by-sign-out", tourSheetSize,
                                [] { return tourPage(Tour::signedOut); });

} // namespace
