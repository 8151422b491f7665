// Gallery pages of the several-races road: the join sheet looking, with the
// races found (two left out) and with none taking photos; the contribution
// screen choosing among three races and among 20 archives of 200 events,
// scanning, with results for two races and with 5,000 matches, with no
// match, and its preview; the phone hand-off card as an offer and a plan.
// Records come from a store held in memory; nothing is sent.
#include "gallery_registry.h"

#include "multi_race_scene.h"
#include "account/phone_setup.h"
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "gates/safety_calls.h"
#include "invites/firebase_invite_service.h"
#include "invites/invite_error.h"
#include "media/thumbnail_loader.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/multi_race/multi_contribute_view.h"
#include "screens/multi_race/multi_race_join_view.h"
#include "screens/home/scan_phone_too_card.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

// Each page here is a namespace-scope GalleryPage holding a name, a size and a function that
// builds the widget. A builder makes a RaceGalleryFixture of services over a temporary folder and
// in-memory invite records, fills in the records or archives, hands the services to the screen and
// ties the fixture's life to the widget's. It then drives the screen's controller to the wanted
// state, with settle() running the event loop where a result must arrive first. Records and
// archives have to be in place before the look-up or scan starts. The card pages need no fixture,
// since the card is given plain data.
const QSize raceSheetSize(900, 820);

// Looks signed in, with an id and an email, but yields no access token, so a call that asks for
// one gets nullopt.
class RaceGallerySession final : public AccountSession {
public:
    std::optional<QString> userId() const override { return QStringLiteral("uid-gallery"); }
    std::optional<QString> userEmail() const override { return QStringLiteral("gallery@example.com"); }
    quint64 sessionNumber() const override { return 1; }
    QCoro::Task<std::optional<QString>> validAccessToken() override { co_return std::nullopt; }
};

// Time stands still at noon UTC on 1 December 2026, so wording that depends on the date comes out
// the same on every run.
class RaceGalleryClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC); }
    // Two readings are equal, so a duration measured with this clock is zero. The waits in
    // settle() use their own timer instead.
    SteadyTime steadyNow() const override { return {}; }
};

// Both calls are empty, so a scan run for a page leaves the machine's sleep behaviour alone.
class NoSleep final : public SleepInhibitor {
public:
    void acquire(const QString &) override {}
    void release() override {}
};

// Invite records by code; any other code is not found.
class RaceGalleryStore final : public InviteRecordStore {
public:
    // Filled by the page before the look-up starts; the key must be exactly the code handed to the
    // join view.
    QHash<QString, ArchiveInvite> records;
    QCoro::Task<ArchiveInvite> lookupInvite(QString code) override
    {
        // Thrown inside a coroutine, so the error reaches whoever awaits the task rather than the
        // caller of lookupInvite. TAVR-NONE-4004 takes this path.
        if (!records.contains(code))
            throw InviteError(InviteError::Code::codeNotFound);
        co_return records.value(code);
    }
    // Accepts an edit and drops it, so `records` stays as the page filled it.
    QCoro::Task<> updateEvents(QString, RecordEdits) override { co_return; }
};

// Everything the two screens take, nothing of it reaching a server.
struct RaceGalleryFixture {
    // Members are built in this order and destroyed in reverse, and the later ones take the
    // earlier ones. The folder comes first because the settings file lies in it, and is removed
    // last.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    HttpClient http;
    DatabaseClient database{http, QUrl()};
    RaceGallerySession session;
    RaceGalleryClock clock;
    RaceGalleryStore store;
    FirebaseInviteService invites{database, clock};
    SafetyCalls safety{http, QUrl(), session};
    // Takes the in-memory store, not `invites`, so the records it looks up or edits are those of
    // RaceGalleryStore.
    ArchiveManager archives{defaults, store};
    UserAccountService account{database, session, clock};
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
    UploadHistory history{defaults};
    PhoneSetup phone{http, QUrl(), session};
    UIApplication application{std::make_unique<NoSleep>()};
};

// A template so that the caller gets the concrete view type back and can go on to its controller.
template <typename View>
View *keep(View *view, std::shared_ptr<RaceGalleryFixture> fixture)
{
    // The slot does nothing; its captured pointer is the point. The connection holds the fixture
    // until the view's QObject part is torn down, by when the view's own destructor has finished
    // with the services.
    QObject::connect(view, &QObject::destroyed, [fixture] {});
    return view;
}

// Runs the event loop in slices of up to 20 ms until `done` holds, or for 20 seconds at most. It
// doesn't report which of the two ended it, so the page is then drawn in whatever state it has
// reached.
void settle(const std::function<bool()> &done)
{
    QDeadlineTimer bound(std::chrono::seconds(20));
    while (!done() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

ArchiveInvite raceInvite(const Archive &archive, const QString &code)
{
    ArchiveInvite invite;
    invite.code = code;
    invite.archiveName = archive.name;
    invite.ownerEmail = QStringLiteral("owner@example.com");
    // Derived from the code to give each race a folder of its own: TAVR-PARK-1001 gets
    // TAVR-PARK-1001-folder.
    invite.driveFolderId = code + QStringLiteral("-folder");
    invite.category = archive.category;
    invite.archiveEvents = archive.archiveEvents;
    return invite;
}

enum class Join { looking, found, nothing };
QWidget *joinPage(Join state)
{
    auto fixture = std::make_shared<RaceGalleryFixture>();
    const QList<Archive> races = MultiRaceScene::archives(3, 3);
    fixture->store.records.insert(QStringLiteral("TAVR-PARK-1001"), raceInvite(races[0], QStringLiteral("TAVR-PARK-1001")));
    fixture->store.records.insert(QStringLiteral("TAVR-LAKE-2002"), raceInvite(races[1], QStringLiteral("TAVR-LAKE-2002")));
    ArchiveInvite paused = raceInvite(races[2], QStringLiteral("TAVR-HILL-3003"));
    // This record exists but takes no photos, unlike TAVR-NONE-4004, which has no record at all.
    // The found page thus leaves out two of its four codes for different reasons.
    paused.submissionsPaused = true;
    fixture->store.records.insert(paused.code, paused);
    const QStringList codes = state == Join::nothing
        ? QStringList{QStringLiteral("TAVR-HILL-3003")}
        : QStringList{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002"),
                      QStringLiteral("TAVR-HILL-3003"), QStringLiteral("TAVR-NONE-4004")};
    auto *view = keep(new MultiRaceJoinView({fixture->store, fixture->safety, fixture->archives, fixture->account,
                                             fixture->telemetry, fixture->session},
                                            codes),
                      fixture);
    // The looking page starts no look-up here and shows the sheet as it was built.
    if (state != Join::looking) {
        // The task starts running at this call, so settle() below has something to wait for. The
        // view is the context, so the callback is dropped if the view goes first.
        QCoro::connect(view->controller().lookUpCodes(), view, [] {});
        settle([view] { return !view->controller().isLooking(); });
    }
    return view;
}

enum class Contribute { pick, pickLarge, scanning, results, resultsLarge, noMatch, preview };
QWidget *contributePage(Contribute state)
{
    auto fixture = std::make_shared<RaceGalleryFixture>();
    const bool large = state == Contribute::pickLarge || state == Contribute::resultsLarge;
    // The large pages get 20 × 200 = 4,000 events, the others 3 × 4 = 12.
    const QList<Archive> races = MultiRaceScene::archives(large ? 20 : 3, large ? 200 : 4);
    // Joined before the view is built, because the view is handed only the ids of these archives.
    fixture->archives.setJoinedArchives(races);
    QList<QUuid> ids;
    for (const Archive &archive : races)
        ids.append(archive.id);
    // The library holds pictures of the first two races' first events.
    QList<ConcertShow> taken{races[0].archiveEvents[0].asConcertShow(), races[1].archiveEvents[1].asConcertShow()};
    // The no-match page scans an empty library and so still ends in the results phase, with
    // nothing found.
    const int items = state == Contribute::resultsLarge ? 5000 : state == Contribute::noMatch ? 0 : 14;
    auto *view = keep(new MultiContributeView(
                          {fixture->archives, fixture->invites, fixture->history, fixture->telemetry, fixture->session,
                           fixture->phone, fixture->application, fixture->clock},
                          {}, ids, 1, false,
                          MultiRaceScene::inMemory(MultiRaceScene::libraryAt(taken, items), fixture->application,
                                                   fixture->clock),
                          ThumbnailLoader::shared()),
                      fixture);
    MultiContributeController &controller = view->controller();
    // Runs before the early returns, so the two pick pages also show the default selection.
    controller.applyDefaultSelection();
    if (state == Contribute::pick || state == Contribute::pickLarge)
        return view;
    // Returns right after the start without running the event loop, which leaves the scan under
    // way in the drawing.
    if (state == Contribute::scanning) {
        controller.startScan();
        return view;
    }
    // The library's pictures are made from these two events, so both must be selected before the
    // scan starts, whatever the default selection chose.
    controller.setEventsSelected({taken[0].id, taken[1].id}, true);
    controller.startScan();
    settle([&controller] { return controller.phase() == MultiContributeText::Phase::results; });
    if (state == Contribute::preview) {
        view->resize(raceSheetSize);
        // Possible only once the results phase is reached, since the preview takes the photos the
        // scanner matched.
        view->openPreview(controller.scanner().matchedPhotos(), 2);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        settleVideoPages(view);
    }
    return view;
}

QWidget *cardPage(bool plan)
{
    auto *page = new QWidget;
    auto *card = new ScanPhoneTooCard(page);
    // Codes and names are parallel lists, so the first name belongs to the first code. The last
    // field is what tells a plan from an offer.
    card->setOffer(plan ? PhoneSetup::Offer{{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002"),
                                             QStringLiteral("TAVR-HILL-3003")},
                                            {QStringLiteral("Park Run"), QStringLiteral("Lake Swim"),
                                             QStringLiteral("Hill Climb")},
                                            true}
                        : PhoneSetup::Offer{{QStringLiteral("TAVR-PARK-1001"), QStringLiteral("TAVR-LAKE-2002")},
                                            {QStringLiteral("Park Run"), QStringLiteral("Lake Swim")},
                                            false});
    // heightForWidth() gives -1 for a widget whose height doesn't depend on its width, and 190 is
    // used then. This also sets the width of 380 before the size hint is read for the final
    // height.
    card->setGeometry(20, 20, 380, card->heightForWidth(380) > 0 ? card->heightForWidth(380) : 190);
    card->resize(380, card->sizeHint().height());
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, QColor(0xF7, 0xF3, 0xEA));
    page->setPalette(paper);
    return page;
}

// Widgets are built inside the lambdas because these objects are constructed before main() runs,
// when there is no QApplication yet.
const GalleryPage joinLooking("multi_race/join-looking", QSize(620, 560), [] { return joinPage(Join::looking); });
const GalleryPage joinFound("multi_race/join-found", QSize(620, 760), [] { return joinPage(Join::found); });
const GalleryPage joinNothing("multi_race/join-nothing", QSize(620, 560), [] { return joinPage(Join::nothing); });
const GalleryPage pick("multi_race/contribute-pick", raceSheetSize, [] { return contributePage(Contribute::pick); });
const GalleryPage pickLarge("multi_race/contribute-pick-20x200", raceSheetSize,
                            [] { return contributePage(Contribute::pickLarge); });
const GalleryPage scanning("multi_race/contribute-scanning", raceSheetSize,
                           [] { return contributePage(Contribute::scanning); });
const GalleryPage results("multi_race/contribute-results", raceSheetSize,
                          [] { return contributePage(Contribute::results); });
const GalleryPage resultsLarge("multi_race/contribute-results-5000", raceSheetSize,
                               [] { return contributePage(Contribute::resultsLarge); });
const GalleryPage noMatch("multi_race/contribute-no-match", raceSheetSize,
                          [] { return contributePage(Contribute::noMatch); });
const GalleryPage preview("multi_race/review-preview", raceSheetSize, [] { return contributePage(Contribute::preview); });
const GalleryPage offerCard("multi_race/handoff-card", QSize(420, 240), [] { return cardPage(false); });
const GalleryPage planCard("multi_race/handoff-card-plan", QSize(420, 240), [] { return cardPage(true); });

} // namespace
