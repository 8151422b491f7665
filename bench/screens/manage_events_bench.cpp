// The manage-events sheet with 2,000 events (a touring archive over ten
// years, some race days locked by their saved copies) on the offscreen
// platform: building the sheet and drawing its first frame.
#include "account/user_account_service.h"
#include "invites/firebase_invite_service.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/user_defaults.h"
#include "screens/archive/manage_events_sheet.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Generates one archive and the saved race days that belong to it, puts them in the archive
// manager and the event store, then repeatedly builds the events view over both and renders it to
// an image. Archive and race days are tied by shared ids, so one pass makes them together. Both
// stores are filled before the first view is built, and the benchmark doesn't set them again while
// it measures.
constexpr int kManagedEvents = 2000;

struct ManageBenchArchive {
    Archive archive;
    // One entry for every tenth event, 200 in all, in the order of the events.
    QList<ConcertShow> raceDays;
};

ManageBenchArchive touringArchive()
{
    ManageBenchArchive made;
    Archive &archive = made.archive;
    archive.id = QUuid::createUuid();
    archive.name = QStringLiteral("Ten Years on the Road");
    archive.isOwner = true;
    archive.archiveEvents.reserve(kManagedEvents);
    const QDateTime first(QDate(2015, 1, 3), QTime(20, 0), Qt::UTC);
    for (int i = 0; i < kManagedEvents; ++i) {
        ArchiveEvent event;
        event.id = QUuid::createUuid();
        event.eventName = QStringLiteral("Night %1").arg(i + 1);
        event.venue = QStringLiteral("Hall %1").arg(i % 97);
        // The last event, i = 1999, lies 2,998.5 days after the first, in March 2023, so the list
        // touches nine calendar years.
        event.date = first.addSecs(qint64(i) * 36 * 3600);
        event.allTime = i % 250 == 0;
        // True for fifty events. As 40 is a multiple of 10, each of them also gets a race day
        // below, and so do the eight all-time ones.
        event.submissionsPaused = i % 40 == 0;
        archive.archiveEvents.append(event);
        archive.eventIds.append(event.id);
        if (i % 10 == 0) {
            ConcertShow raceDay;
            // The event's own id ties the saved copy to it. The archiveId set below needs
            // archive.id, which is why that is assigned before the loop.
            raceDay.id = event.id;
            raceDay.fromCourse = QStringLiteral("Harbour Marathon");
            raceDay.locked = true;
            raceDay.archiveId = archive.id;
            made.raceDays.append(raceDay);
        }
    }
    return made;
}

// Nobody is signed in: user id, email and token are all absent.
class ManageBenchSession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return std::nullopt; }
    std::optional<QString> userEmail() const override { return std::nullopt; }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override { co_return std::nullopt; }
};

struct ManageSurroundings {
    QTemporaryDir dir;
    // Settings live in the temporary directory, so dir has to be declared first; the file goes
    // when the directory is removed.
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, QUrl()};
    ManageBenchSession session;
    SystemClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{defaults, invites};
    EventStore events{defaults};
    UserAccountService account{database, session, clock};
};

// Building the sheet for the archive and drawing its first frame (the year
// sections closed, as every opening starts).
void BM_ManageEventsOpenAndFirstPaint(benchmark::State &state)
{
    ManageSurroundings surroundings;
    const ManageBenchArchive made = touringArchive();
    surroundings.archives.setMyArchives({made.archive});
    surroundings.events.setShows(made.raceDays);
    // Allocated before the loop, so its cost isn't measured. The view is resized to the same size
    // and fits it exactly.
    QImage frame(LVSheetFrame::idealSheetSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ArchiveEventsView view(surroundings.archives, surroundings.events, surroundings.account, made.archive);
        view.resize(LVSheetFrame::idealSheetSize);
        view.show();
        view.render(&frame);
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    state.counters["events"] = kManagedEvents;
}
BENCHMARK(BM_ManageEventsOpenAndFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
