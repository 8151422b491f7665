// An archive's detail page with 2,000 events (a touring archive over ten
// years) on the offscreen platform: building the page and drawing its first
// frame, and the next frame after the archive manager publishes one changed
// event (what a merged remote change costs while the page is open).
#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "account/username_service.h"
#include "gates/contributor_seats.h"
#include "gates/gate_records.h"
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "gates/seat_requests.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/account_session.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/function_client.h"
#include "platform/http_client.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/archive/archive_detail_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Fills an archive manager with one generated archive, opens its detail page over a full set of
// services, and measures two moments in the page's life. One benchmark creates a new page in each
// iteration; the other keeps a single page open and republishes the archive with one name changed.
// In both, the surroundings are declared before the page, so the page is destroyed first and the
// services outlast it. Frames are rendered into an image in memory.
constexpr int kEvents = 2000;
// A loopback URL, so a request made to it stays on this machine.
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9/"));

Archive touringArchive()
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = QStringLiteral("Ten Years on the Road");
    archive.ownerEmail = QStringLiteral("bench@example.com");
    archive.driveFolderId = QStringLiteral("1AbCdEfGhIjKlMnOp");
    archive.isOwner = true;
    archive.inviteCode = QStringLiteral("TAVR-TENY-2024");
    archive.archiveEvents.reserve(kEvents);
    const QDateTime first(QDate(2015, 1, 3), QTime(20, 0), Qt::UTC);
    for (int i = 0; i < kEvents; ++i) {
        ArchiveEvent event;
        event.id = QUuid::createUuid();
        event.eventName = QStringLiteral("Night %1").arg(i + 1);
        event.venue = QStringLiteral("Hall %1").arg(i % 97);
        // Steps of 36 hours alternate between 20:00 and 08:00 and carry the 2,000 events from
        // January 2015 to March 2023. The i % 5 term adds zero to four minutes: i = 3 gives 4.5
        // days and 3 minutes, which is 8 January at 08:03.
        event.date = first.addSecs(qint64(i) * 36 * 3600 + (i % 5) * 60);
        // True for eight events, i = 0 to i = 1750.
        event.allTime = i % 250 == 0;
        archive.archiveEvents.append(event);
    }
    return archive;
}

// A signed-in user whose email equals the archive's ownerEmail, but who has no access token:
// validAccessToken() yields nullopt without waiting on anything.
class DetailBenchSession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-bench"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("bench@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override { co_return std::nullopt; }
};

// What the page's services need, with nothing answering anywhere.
struct DetailSurroundings {
    // Members are initialised in the order written, and later ones are built from earlier ones:
    // defaults needs the directory's path, archives needs defaults and invites, friends needs
    // usernames and ledger among others. A new service has to go below everything it takes.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, kNowhere};
    FunctionClient functions{http, kNowhere};
    DetailBenchSession session;
    SystemClock clock;
    AppConfig config;
    UIApplication application{std::make_unique<ScreenSaverInhibitor>()};
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{defaults, invites};
    UserAccountService account{database, session, clock};
    EventStore events{defaults};
    GoogleDriveService drive{http, functions, application, config};
    SafetyCalls safety{http, kNowhere, session};
    GateRecords gateRecords{database};
    ContributorSeats seats{gateRecords, {}};
    SeatRequests seatRequests{gateRecords};
    Telemetry telemetry{database, QStringLiteral("1"), QStringLiteral("1.0"), clock};
    LVBlockList blocks;
    UsernameService usernames{database, session, defaults, clock};
    NotificationLedger ledger{database, session, blocks, clock};
    FriendsService friends{database, session, usernames, ledger, blocks, defaults, clock};

    ArchiveDetailServices services()
    {
        // Filled by position, so the order must follow the fields of ArchiveDetailServices. The
        // event store isn't among them; the view takes it as a separate argument.
        return {archives, invites,      account,   drive,   safety,    application, QUrl(),
                clock,    seats,        seatRequests, telemetry, friends, usernames, config};
    }
};

void paint(QWidget &widget)
{
    // Created once, with the size of the first widget painted, and reused by later calls. This
    // works because both benchmarks resize the view to 1100 × 820 before painting.
    static QImage frame(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&frame);
}

// Building the page for the archive and drawing its first frame.
void BM_OpenAndFirstPaint(benchmark::State &state)
{
    DetailSurroundings surroundings;
    const Archive archive = touringArchive();
    surroundings.archives.setMyArchives({archive});
    for (auto _ : state) {
        ArchiveDetailView view(surroundings.services(), surroundings.events, archive);
        view.resize(1100, 820);
        view.show();
        paint(view);
        // Hiding the page is left out of the measured time.
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    state.counters["events"] = kEvents;
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond);

// One event renamed in the manager while the page is open, and the next frame.
void BM_PublishedChangeAndPaint(benchmark::State &state)
{
    DetailSurroundings surroundings;
    Archive archive = touringArchive();
    surroundings.archives.setMyArchives({archive});
    ArchiveDetailView view(surroundings.services(), surroundings.events, archive);
    view.resize(1100, 820);
    view.show();
    paint(view);
    int round = 0;
    for (auto _ : state) {
        // The index wraps after 2,000 rounds but the number in the name doesn't, so each round is
        // a real change: round 2000 turns event 0 from "Renamed 0" into "Renamed 2000".
        archive.archiveEvents[round % kEvents].eventName = QStringLiteral("Renamed %1").arg(round);
        ++round;
        // The manager is given the whole archive again, not the single event, so the time covers
        // taking in a list of 2,000 events.
        surroundings.archives.setMyArchives({archive});
        // Delivers the events the change has posted, such as layout requests, before the frame is
        // drawn.
        QCoreApplication::sendPostedEvents();
        paint(view);
    }
}
BENCHMARK(BM_PublishedChangeAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
