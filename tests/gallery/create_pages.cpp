// Gallery pages of the join sheet: the entry empty, looking up (the reply
// never comes), a found archive of 2,000 events over several years, a code
// without a record, a retired archive, one paused while its owner renews, and
// the confirmation. The invite records come from a local server with one
// canned reply.
#include "gallery_registry.h"

#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "canned_server.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/user_defaults.h"
#include "screens/create/join_archive_view.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

namespace {

const QSize joinSheetSize(620, 760);

// Signed in with fixed values; the session number never changes, so nothing looks like a switch of
// account during a page.
class JoinGallerySession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-gallery"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("gallery@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override
    {
        co_return std::optional<QString>(QStringLiteral("token"));
    }
};

// A fixed moment keeps anything worked out from the date the same on every run. The steady time
// never advances, so an interval measured with it is zero.
class JoinGalleryClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC); }
    SteadyTime steadyNow() const override { return {}; }
};

// An invite record with `events` shows, spread over the years before 2026.
QByteArray joinRecord(int events, const QString &status = {})
{
    const char *const venues[] = {"Prospect Park", "Madison Square Garden", "The Fillmore", "Red Rocks"};
    QJsonArray list;
    for (int i = 0; i < events; ++i) {
        // Evaluated as (i * 3) % 2900. Show 0 falls on 5 January 2018, i = 966 is 2898 days later,
        // and i = 967 wraps to one day after the start. As 3 and 2900 share no factor, 2,000 shows
        // get 2,000 different days, the last being 13 December 2025.
        const QDateTime when = QDateTime(QDate(2018, 1, 5), QTime(20, 0), Qt::UTC).addDays(i * 3 % 2900);
        // A version 5 UUID is computed from its input, so show i has the same id on every run and
        // no two indexes share one.
        const QUuid id = QUuid::createUuidV5(QUuid(), QByteArray::number(i));
        list.append(QJsonObject{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                                {QStringLiteral("name"), QStringLiteral("Show %1").arg(i + 1)},
                                {QStringLiteral("venue"), QString::fromLatin1(venues[i % 4])},
                                {QStringLiteral("latitude"), 40.66},
                                {QStringLiteral("longitude"), -73.97},
                                {QStringLiteral("radiusKm"), 1},
                                {QStringLiteral("dateISO"), when.toString(Qt::ISODate)},
                                {QStringLiteral("allTime"), false},
                                {QStringLiteral("isEnabled"), true}});
    }
    QJsonObject record{{QStringLiteral("code"), QStringLiteral("TAVR-DEMO-2024")},
                       {QStringLiteral("archiveName"), QStringLiteral("Demo Summer Series")},
                       {QStringLiteral("ownerEmail"), QStringLiteral("demo@loomvale.test")},
                       {QStringLiteral("driveFolderId"), QStringLiteral("demo-archive-folder")},
                       {QStringLiteral("contributorPermission"), QStringLiteral("Upload Only")},
                       {QStringLiteral("festivalName"), QStringLiteral("Demo Festival")},
                       {QStringLiteral("createdAt"), QStringLiteral("2024-05-01T12:00:00Z")},
                       {QStringLiteral("category"), QStringLiteral("music")},
                       {QStringLiteral("events"), list}};
    // Without a status the key is left out altogether, so the record reads as one that never had
    // it and not as one with a blank value.
    if (!status.isEmpty())
        record.insert(QStringLiteral("status"), status);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// Declaration order is build order: the server must listen before the database takes its URL, and
// the services follow the database, session and clock that they are given.
struct JoinFixture {
    explicit JoinFixture(std::optional<QByteArray> reply)
        : server(std::move(reply))
    {
    }

    CannedServer server;
    // Gives each page its own empty settings file, so no page sees the user's settings or another
    // page's joined archives. Declared before defaults, it is removed only after defaults is gone.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, server.url()};
    JoinGallerySession session;
    JoinGalleryClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{defaults, invites};
    UserAccountService account{database, session, clock};
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
};

enum class Join { empty, lookingUp, found, notFound, retired, paused, joined };
// Picks the reply, builds the sheet over its own server, then drives the real controller as far as
// the state needs. A page can therefore fail to reach its state if the lookup changes.
QWidget *joinPage(Join state)
{
    std::optional<QByteArray> reply;
    switch (state) {
    case Join::empty:
    // Neither state sets a reply. The server then accepts connections and stays silent, which
    // holds the lookup open.
    case Join::lookingUp:
        break;
    case Join::found:
        reply = joinRecord(2000);
        break;
    case Join::notFound:
        // The database answers null, with status 200, for a path that holds no record.
        reply = QByteArrayLiteral("null");
        break;
    case Join::retired:
        reply = joinRecord(2, QStringLiteral("retired"));
        break;
    case Join::paused:
        reply = joinRecord(2, QStringLiteral("lapsed"));
        break;
    case Join::joined:
        reply = joinRecord(2);
        break;
    }
    auto fixture = std::make_shared<JoinFixture>(reply);
    auto *view = new JoinArchiveView({fixture->invites, fixture->archives, fixture->account, fixture->telemetry,
                                      fixture->session, fixture->database, fixture->clock});
    // The capture ties the fixture to the view: the sheet uses these services until it is
    // destroyed, long after this function returns.
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    if (state == Join::empty)
        return view;
    JoinArchiveController &controller = view->controller();
    controller.setInviteCode(state == Join::notFound ? QStringLiteral("TAVR-NONE-0000")
                                                     : QStringLiteral("TAVR-DEMO-2024"));
    // Starts the lookup, which goes on only while events are processed; its outcome is read from
    // the controller, so the callback does nothing.
    QCoro::connect(controller.lookUpCode(), view, [] {});
    // Must come before the loop below: with no reply on its way, that loop would use up its whole
    // ten seconds.
    if (state == Join::lookingUp)
        return view;
    QDeadlineTimer bound(std::chrono::seconds(10));
    // Relies on isLooking() being true as soon as lookUpCode() has started. If the bound runs out,
    // the page is drawn still looking instead of hanging the gallery.
    while (controller.isLooking() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Joining needs the archive that the lookup found, so it can only follow the loop.
    if (state == Join::joined)
        controller.joinArchive();
    // Delivers what the last change queued, such as layout requests, before the page is handed
    // over.
    QCoreApplication::sendPostedEvents();
    return view;
}

const GalleryPage joinEmpty("create/join-empty", joinSheetSize, [] { return joinPage(Join::empty); });
const GalleryPage joinLookingUp("create/join-looking-up", joinSheetSize, [] { return joinPage(Join::lookingUp); });
const GalleryPage joinFound("create/join-found-2000-events", joinSheetSize, [] { return joinPage(Join::found); });
const GalleryPage joinNotFound("create/join-not-found", joinSheetSize, [] { return joinPage(Join::notFound); });
const GalleryPage joinRetired("create/join-retired", joinSheetSize, [] { return joinPage(Join::retired); });
const GalleryPage joinPaused("create/join-paused", joinSheetSize, [] { return joinPage(Join::paused); });
const GalleryPage joinJoined("create/join-joined", joinSheetSize, [] { return joinPage(Join::joined); });

} // namespace
