// Gallery pages of an archive's detail page: the owner's (its record says
// the gallery is on, a festival, a few events), the owner's with tagged
// friends and its seats checking, counted, full with the request sent, and
// with a request that couldn't be sent, the contributor's (a long
// touring list folded into years), an owner's archive without events after
// a deletion that couldn't reach the server, the "Delete Archive?"
// confirmation, and the report sheet a contributor opens for the archive.
#include "canned_server.h"
#include "gallery_registry.h"
#include "gallery_root.h"

#include "account/user_account_service.h"
#include "gates/contributor_seats.h"
#include "gates/gate_records.h"
#include "gates/seat_requests.h"
#include "invites/firebase_invite_service.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/archive/archive_seats_controller.h"
#include "screens/safety/lv_report_sheet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

namespace {
const QSize kDetailPageSize(1100, 1500);

class DetailGalleryClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC); }
    SteadyTime steadyNow() const override { return {}; }
};

// The page's reads go to a server that answers every request with `reply`
// (the gallery flag, the seat reads and the seat request read it), or,
// without one, to no server at all; a silent server takes the requests and
// never answers.
struct DetailFixture {
    explicit DetailFixture(std::optional<QByteArray> reply, bool silent = false)
        : server(reply)
        , database(http, reply || silent ? server.url() : QUrl())
    {
    }

    GalleryRoot root{true};
    CannedServer server;
    HttpClient http;
    DatabaseClient database;
    DetailGalleryClock clock;
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{root.defaults, invites};
    UserAccountService account{database, root.root->auth(), clock};
    EventStore events{root.defaults};
    GateRecords gateRecords{database};
    ContributorSeats seats{gateRecords, {}};
    SeatRequests seatRequests{gateRecords};

    ArchiveDetailServices services()
    {
        LVAppRoot &r = *root.root;
        // The host can open the editor and the tour import, so an owner's
        // page offers "Add Event" and "Import Tour History".
        return {archives,      invites,    account,      r.drive(),     r.safety(),   r.application(),
                QUrl(),        clock,      seats,        seatRequests,  r.telemetry(), r.friends(),
                r.usernames(), r.config(), [](QWidget *, const QUuid &) {}, [](QWidget *, const Archive &) {}};
    }
};

Archive detailArchive(bool owner, int events, int years)
{
    Archive archive = GalleryRoot::archive(owner ? QStringLiteral("Demo Summer Series")
                                                 : QStringLiteral("Harbour Lights Weekend"),
                                           events, owner);
    for (qsizetype i = 0; i < archive.archiveEvents.size(); ++i)
        archive.archiveEvents[i].date = archive.archiveEvents[i].date.addYears(-int(i % years));
    archive.ownerEmail = QStringLiteral("demo@loomvale.test");
    archive.driveFolderId = QStringLiteral("1AbCdEfGhIjKlMnOpQrStUvWxYz0123456789");
    archive.inviteCode = QStringLiteral("TAVR-DEMO-2024");
    archive.festivalName = owner ? std::optional(QStringLiteral("Demo Festival")) : std::nullopt;
    return archive;
}

void settle(const std::function<bool()> &done)
{
    QDeadlineTimer bound(std::chrono::seconds(5));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

ArchiveDetailView *detailPage(std::shared_ptr<DetailFixture> fixture, const Archive &archive)
{
    fixture->archives.setMyArchives(archive.isOwner ? QList<Archive>{archive} : QList<Archive>{});
    fixture->archives.setJoinedArchives(archive.isOwner ? QList<Archive>{} : QList<Archive>{archive});
    auto *view = new ArchiveDetailView(fixture->services(), fixture->events, archive);
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    return view;
}

const GalleryPage owner("archive/detail-owner", kDetailPageSize, [] {
    auto fixture = std::make_shared<DetailFixture>(QByteArrayLiteral("true"));
    ArchiveDetailView *view = detailPage(fixture, detailArchive(true, 3, 2));
    view->controller().start();
    settle([view] { return view->controller().galleryEnabled(); });
    return view;
});

// A ledger reply of `count` contributors, each after an upload's stamp; as
// the answer to every read it also leaves the cap at its default of 10.
QByteArray ledgerReply(int count)
{
    QJsonObject ledger;
    for (int i = 0; i < count; ++i)
        ledger.insert(QStringLiteral("20240601_1200%1_friend%1_loomvale_test").arg(i, 2, 10, QLatin1Char('0')), 1);
    return QJsonDocument(ledger).toJson(QJsonDocument::Compact);
}

Archive taggedArchive(int friends)
{
    Archive archive = detailArchive(true, 2, 1);
    const QStringList names{QStringLiteral("mara"), QStringLiteral("jonas_k"), QStringLiteral("priya.live")};
    QList<TaggedFriend> tagged;
    for (int i = 0; i < friends; ++i)
        tagged.append({QStringLiteral("uid-%1").arg(i), names[i % names.size()],
                       names[i % names.size()] + QStringLiteral("@loomvale.test")});
    archive.taggedFriends = tagged;
    return archive;
}

ArchiveDetailView *countedPage(std::optional<QByteArray> reply, const Archive &archive)
{
    auto fixture = std::make_shared<DetailFixture>(std::move(reply));
    ArchiveDetailView *view = detailPage(fixture, archive);
    QCoro::connect(view->seatsController().loadSeats(), view, [] {});
    settle([view] { return view->seatsController().seatsUsed().has_value(); });
    return view;
}

const QSize kOwnerPageSize(1100, 2000);

const GalleryPage seatsUsed("archive/detail-owner-seats-used", kOwnerPageSize, [] {
    return countedPage(ledgerReply(3), taggedArchive(3));
});

const GalleryPage seatsFull("archive/detail-owner-seats-full-request-sent", kOwnerPageSize, [] {
    ArchiveDetailView *view = countedPage(ledgerReply(10), taggedArchive(1));
    view->seatsController().requestMoreSeats();
    settle([view] { return view->seatsController().request() == ArchiveSeatsController::Request::sent; });
    return view;
});

const GalleryPage seatsChecking("archive/detail-owner-checking-seats", kOwnerPageSize, [] {
    auto fixture = std::make_shared<DetailFixture>(std::nullopt, true);
    Archive archive = taggedArchive(0);
    archive.inviteCode.reset();
    ArchiveDetailView *view = detailPage(fixture, archive);
    QCoro::connect(view->seatsController().loadSeats(), view, [] {});
    return view;
});

const GalleryPage seatsFailed("archive/detail-owner-seat-request-failed", kOwnerPageSize, [] {
    // Without a server nothing is read or stored: 0 seats of the default cap.
    ArchiveDetailView *view = countedPage(std::nullopt, taggedArchive(2));
    view->seatsController().requestMoreSeats();
    settle([view] { return view->seatsController().request() != ArchiveSeatsController::Request::sending; });
    return view;
});

const GalleryPage contributor("archive/detail-contributor", kDetailPageSize, [] {
    auto fixture = std::make_shared<DetailFixture>(QByteArrayLiteral("null"));
    return detailPage(fixture, detailArchive(false, 14, 4));
});

const GalleryPage contributorWindow("archive/detail-contributor-window", QSize(1100, 820), [] {
    auto fixture = std::make_shared<DetailFixture>(QByteArrayLiteral("null"));
    return detailPage(fixture, detailArchive(false, 2, 1));
});

const GalleryPage deleteFailed("archive/detail-delete-failed", kDetailPageSize, [] {
    auto fixture = std::make_shared<DetailFixture>(std::nullopt);
    ArchiveDetailView *view = detailPage(fixture, detailArchive(true, 0, 1));
    view->controller().confirmDelete();
    settle([view] { return view->controller().deleteError().has_value(); });
    return view;
});

const GalleryPage deleteAsking("archive/delete-confirmation", QSize(), [] {
    auto fixture = std::make_shared<DetailFixture>(QByteArrayLiteral("null"));
    ArchiveDetailView *view = detailPage(fixture, detailArchive(true, 3, 1));
    view->findChild<QPushButton *>(QStringLiteral("archiveDetailDelete"))->click();
    auto *alert = view->findChild<QMessageBox *>(QStringLiteral("archiveDeleteAlert"));
    // Drawn on its own; the page it asks over goes with it.
    alert->setParent(nullptr);
    QObject::connect(alert, &QObject::destroyed, view, [view] { delete view; });
    return alert;
});

const GalleryPage reportArchive("archive/report", LVSheetFrame::minimumSheetSize, [] {
    auto fixture = std::make_shared<DetailFixture>(QByteArrayLiteral("null"));
    ArchiveDetailView *view = detailPage(fixture, detailArchive(false, 2, 1));
    auto *sheet = new LVReportSheet(fixture->root.root->safety(), view->controller().reportTarget());
    QObject::connect(sheet, &QObject::destroyed, view, [view] { delete view; });
    return sheet;
});

} // namespace
