// Gallery pages of an archive's detail page: the owner's (its record says
// the gallery is on, a festival, a few events), the contributor's (a long
// touring list folded into years), an owner's archive without events after
// a deletion that couldn't reach the server, the "Delete Archive?"
// confirmation, and the report sheet a contributor opens for the archive.
#include "canned_server.h"
#include "gallery_registry.h"
#include "gallery_root.h"

#include "account/user_account_service.h"
#include "invites/firebase_invite_service.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/safety/lv_report_sheet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
// (the gallery flag reads it), or, without one, to no server at all.
struct DetailFixture {
    explicit DetailFixture(std::optional<QByteArray> reply)
        : server(reply)
        , database(http, reply ? server.url() : QUrl())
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

    ArchiveDetailServices services()
    {
        LVAppRoot &r = *root.root;
        // The host can open the editor, so an owner's page offers "Add Event".
        return {archives, invites, account, r.drive(), r.safety(), r.application(), QUrl(), clock,
                [](QWidget *, const QUuid &) {}};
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
    auto *view = new ArchiveDetailView(fixture->services(), archive);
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
