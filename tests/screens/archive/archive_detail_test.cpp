// The archive detail screen against the stand-in cloud: the gallery flag of
// the invite record, an owner's deletion (the record retired before anything
// goes here), a contributor's leaving and report, the Drive and gallery
// links, what each role is shown, and the way back.
#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "account/username_service.h"
#include "gates/contributor_seats.h"
#include "gates/gate_records.h"
#include "gates/lv_block_list.h"
#include "gates/seat_requests.h"
#include "gates/safety_calls.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "kit/brand_color.h"
#include "invites/place_search.h"
#include "kit/elided_label.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/symbols.h"
#include "kit/year_grouped_list.h"
#include "kit/year_list_delegate.h"
#include "kit/year_list_row.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "model/upload_history.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/function_client.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"
#include "platform/ui_application.h"
#include "screens/archive/archive_cards_text.h"
#include "screens/archive/archive_detail_text.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/archive/archive_seats_controller.h"
#include "screens/archive/event_edit_sheet.h"
#include "screens/event_editor/event_editor_view.h"
#include "screens/safety/lv_report_sheet.h"
#include "screens/safety/report_sheet_controller.h"
#include "screens/safety/safety_text.h"
#include "screens/tour_import/tour_import_view.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"
#include "tour_import/venue_resolver.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Swallows the keep-awake calls, so the tests don't hold the machine awake; nothing here checks
// them.
struct DetailNoInhibitor final : SleepInhibitor {
    void acquire(const QString &) override {}
    void release() override {}
};

// Stands in for the desktop's browser, so nothing is really launched.
class DetailOpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name, which is why this class needs Q_OBJECT, a slot called handle
    // and the moc include further down. Links of other schemes don't come here.
    DetailOpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "handle"); }
    // The handler is registered for the whole process. Left in place, it would point a later
    // test's https link at a destroyed object.
    ~DetailOpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void handle(const QUrl &url) { urls.append(url); }
};

// The record starts without galleryEnabled, status or retiredAt, so a test that finds one of them
// knows it was put there by itself or by the code under test. Its owner, folder and code agree
// with openAir below, while its single event is missing there.
const char *kDetailTree = R"({
  "invites": {
    "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
      "driveFolderId": "folder-open", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
      "events": [{"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Opening Night", "venue": "Prospect Park",
        "latitude": 40.66, "longitude": -73.97, "radiusKm": 1, "dateISO": "2024-06-07T16:00:00Z",
        "allTime": false, "isEnabled": true}]}
  }
})";

// The Drive and gallery tests compare opened links with these hosts, so the expected links there
// have to change along with them.
AppConfig detailConfig()
{
    AppConfig config;
    config.driveWebUrl = QUrl(QStringLiteral("https://drive.example.com"));
    config.driveAppUrl = QUrl(QStringLiteral("googledrive://drive.example.com"));
    config.photosAlbumsUrl = QUrl(QStringLiteral("https://photos.example.com/albums"));
    return config;
}

// The archive as this computer knows it. The owner argument sets just the local role; the stored
// record belongs to olga either way. No events are filled in, so those that turn up in a test
// without being set there were merged from the record.
Archive openAir(bool owner)
{
    Archive archive;
    archive.id = QUuid::fromString(QStringLiteral("0B8C2F4E-1D2A-4C3B-9E8F-7A6B5C4D3E21"));
    archive.name = QStringLiteral("Open Air");
    archive.ownerEmail = QStringLiteral("olga@loomvale.test");
    archive.driveFolderId = QStringLiteral("folder-open");
    archive.isOwner = owner;
    archive.inviteCode = QStringLiteral("TAVR-OPEN-0001");
    archive.festivalName = QStringLiteral("Summer Nights");
    return archive;
}

class ArchiveDetailTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // The session is asked at the time of the call, so a test that signs in as somebody else
        // in mid-fixture gets that user's token. Signed out, the provider yields an empty string.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        // Fixes the stamps the tests compare as text: retiredAt and requestedAt both come out as
        // 2026-12-18T03:04:05Z.
        clock.set(QDateTime(QDate(2026, 12, 18), QTime(3, 4, 5), Qt::UTC));
        cloud->seed(json(kDetailTree));
        signInAs(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test"));
        // Tests count requests, so whatever the setup caused is forgotten here.
        cloud->clearRequests();
    }
    // Requests still under way refer to the services below, which are destroyed right after this.
    // Waiting for zero keeps a late reply from reaching a member that is gone, or from showing up
    // in the next test's request list.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000)); }

    void signInAs(const QString &uid, const QString &email)
    {
        session.signIn(uid, email, cloud->mintToken(uid, email));
    }

    // The user's cloud record is read and merged, as at every start, so the
    // lists may be written back.
    void mergeCloudRecord()
    {
        const std::optional<CloudUserData> record = runTask(account.sync());
        // ASSERT leaves just this helper, not the calling test, which would carry on with an
        // unmerged account.
        ASSERT_TRUE(record);
        account.mergeCloudData(*record, archives, history);
        // The read made by the sync is dropped, so that later checks see what the screen itself
        // sends.
        cloud->clearRequests();
    }

    // The list is filled by position, so its order has to follow the fields of
    // ArchiveDetailServices. The addEvent and importTourHistory hooks stay unset; tests that need
    // them set them on their own copy.
    ArchiveDetailServices services()
    {
        return {archives, invites,  account,   drive,   safety,    application, config.photosAlbumsUrl,
                clock,    seats,    seatRequests, telemetry, friends, usernames, config};
    }

    // The requests the stand-in saw, as "METHOD /path".
    static QStringList requested(const QString &prefix)
    {
        QStringList seen;
        for (const QJsonValue &entry : cloud->requests()) {
            const QString path = entry[QStringLiteral("path")].toString();
            if (path.startsWith(prefix))
                seen.append(entry[QStringLiteral("method")].toString() + u' ' + path);
        }
        return seen;
    }

    // Members are built in the order written and later ones take references to earlier ones, so
    // moving a line can hand out a reference to something not yet built. All of this happens
    // before SetUp, so the cloud has to be running by then.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    FunctionClient functions{http, cloud->functionsUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    AppConfig config = detailConfig();
    UIApplication application{std::make_unique<DetailNoInhibitor>()};
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{local.defaults(), invites};
    UploadHistory history{local.defaults()};
    EventStore events{local.defaults()};
    UserAccountService account{database, session, clock};
    GoogleDriveService drive{http, functions, application, config};
    SafetyCalls safety{http, cloud->functionsUrl(), session};
    GateRecords gateRecords{database};
    ContributorSeats seats{gateRecords, {}};
    SeatRequests seatRequests{gateRecords};
    Telemetry telemetry{database, QStringLiteral("1"), QStringLiteral("1.0"), clock};
    LVBlockList blocks;
    UsernameService usernames{database, session, local.defaults(), clock};
    NotificationLedger ledger{database, session, blocks, clock};
    FriendsService friends{database, session, usernames, ledger, blocks, local.defaults(), clock};
    // A gap of one millisecond keeps place lookups from slowing the tests.
    HostRequestPacer quickPacer{std::chrono::milliseconds(1)};
    AppConfig placesConfig = [] {
        AppConfig places;
        places.nominatimUrl = cloud->nominatimUrl();
        places.mapTilesUrl = QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png");
        places.version = QStringLiteral("1.0");
        places.contactEmail = QStringLiteral("dev@loomvale.test");
        return places;
    }();
    PlaceSearch places{http, placesConfig, quickPacer};
};

// Finds widgets by object name, so renaming one in the screen breaks the tests that use it. The
// default type is enough for visibility; reading a text or clicking needs the real class.
template<typename T = QWidget>
T *detailChild(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

// The flag is read under the code exactly as the archive keeps it; only a
// stored JSON true shows the gallery.
TEST_F(ArchiveDetailTest, OnlyAStoredTrueUnderTheCodeAsKeptShowsTheGallery)
{
    struct Case {
        const char *name;
        const char *flag; // the stored member, or null for none
        std::optional<QString> code;
        bool shown;
        bool read;
    };
    const Case cases[] = {
        {"the literal true", "true", QStringLiteral("TAVR-OPEN-0001"), true, true},
        {"the word true in quotes", R"("true")", QStringLiteral("TAVR-OPEN-0001"), false, true},
        {"false", "false", QStringLiteral("TAVR-OPEN-0001"), false, true},
        {"no flag", nullptr, QStringLiteral("TAVR-OPEN-0001"), false, true},
        // Kept in lower case, the code names no record: it isn't upper-cased
        // into the record that has the flag.
        {"a code kept in lower case", "true", QStringLiteral("tavr-open-0001"), false, false},
        {"no invite code", "true", std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonValue tree = json(kDetailTree);
        // QJsonObject hands out copies, so a change to the inner record reaches the tree only when
        // each level is put back into the one above. The flag is parsed as JSON, which keeps a
        // bare true apart from the quoted word.
        if (c.flag) {
            QJsonObject root = tree.toObject();
            QJsonObject all = root[u"invites"].toObject();
            QJsonObject record = all[u"TAVR-OPEN-0001"].toObject();
            record.insert(QStringLiteral("galleryEnabled"), json(c.flag));
            all.insert(QStringLiteral("TAVR-OPEN-0001"), record);
            root.insert(QStringLiteral("invites"), all);
            tree = root;
        }
        cloud->seed(tree);
        cloud->clearRequests();
        Archive archive = openAir(false);
        archive.inviteCode = c.code;
        ArchiveDetailController detail(services(), events, archive);
        // Runs the coroutine to its end, so the flag and the request log are final when checked.
        runTask(detail.readGalleryFlag());
        EXPECT_EQ(detail.galleryEnabled(), c.shown);
        // For the code in lower case and for no code the expected count is zero: no read goes out
        // at all, as opposed to a read that finds nothing. The path checked next shows that the
        // flag is fetched by itself, not with the whole record.
        EXPECT_EQ(requested(QStringLiteral("/invites")).size(), c.read ? 1 : 0);
        if (c.read) {
            EXPECT_EQ(requested(QStringLiteral("/invites")).first(),
                      u"GET /invites/TAVR-OPEN-0001/galleryEnabled.json");
        }
    }
}

TEST_F(ArchiveDetailTest, AnOwnersDeletionRetiresTheRecordBeforeTheArchiveGoes)
{
    const Archive archive = openAir(true);
    archives.setMyArchives({archive});
    // The merge has to come after the archive is set and before the deletion; it is what lets the
    // shortened list be written to the cloud at the end of this test.
    mergeCloudRecord();
    ArchiveDetailController detail(services(), events, archive);
    QSignalSpy closed(&detail, &ArchiveDetailController::closed);

    // Returns before the work is done; the closed signal marks the end of a successful deletion.
    detail.confirmDelete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closed.isEmpty(); }, 10000));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/status")), QJsonValue(QStringLiteral("retired")));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/retiredAt")),
              QJsonValue(QStringLiteral("2026-12-18T03:04:05Z")));
    // Name and events must survive: retiring adds its two members to the record and doesn't
    // replace it.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/archiveName")), QJsonValue(QStringLiteral("Open Air")));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/events/0/name")),
              QJsonValue(QStringLiteral("Opening Night")));
    EXPECT_TRUE(archives.myArchives().isEmpty());
    EXPECT_FALSE(detail.deleteError());
    // The cloud record loses the archive too.
    EXPECT_TRUE(QTest::qWaitFor([] { return !requested(QStringLiteral("/users/o1/ownedArchives")).isEmpty(); }, 10000));
}

TEST_F(ArchiveDetailTest, ARefusedRetirementKeepsTheArchiveAndSaysSoUntilTheNextTry)
{
    // Someone who isn't the record's owner: the stand-in refuses the write.
    signInAs(QStringLiteral("m1"), QStringLiteral("mallory@loomvale.test"));
    // The local role says owner although the signed-in user isn't the record's owner, so the
    // attempt gets past the screen and is turned down by the database.
    const Archive archive = openAir(true);
    archives.setMyArchives({archive});
    ArchiveDetailController detail(services(), events, archive);
    QSignalSpy closed(&detail, &ArchiveDetailController::closed);
    QList<std::optional<QString>> shown;
    QObject::connect(&detail, &ArchiveDetailController::deleteErrorChanged, &detail,
                     [&] { shown.append(detail.deleteError()); });

    detail.confirmDelete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail.deleteError().has_value(); }, 10000));
    EXPECT_EQ(*detail.deleteError(), ArchiveDetailText::deleteFailed);
    EXPECT_EQ(archives.myArchives().size(), 1);
    // A null value means that the status is absent: the refused write left nothing behind.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/status")), QJsonValue());

    // Confirming again clears the text first and shows it again on failure.
    detail.confirmDelete();
    // Three changes in all: the first failure, the clearing at the second try and the second
    // failure. The first try has no text to clear and so announces nothing before its failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3; }, 10000));
    EXPECT_EQ(shown, (QList<std::optional<QString>>{ArchiveDetailText::deleteFailed, std::nullopt,
                                                     ArchiveDetailText::deleteFailed}));
    EXPECT_TRUE(closed.isEmpty());
}

TEST_F(ArchiveDetailTest, AnArchiveWithoutACodeIsDeletedHereAloneAndSignedOutNothingIsPushed)
{
    session.signOut();
    Archive archive = openAir(true);
    // An empty string inside the optional, not an unset optional; it has to count as having no
    // code just the same.
    archive.inviteCode = QString();
    archives.setMyArchives({archive});
    ArchiveDetailController detail(services(), events, archive);
    QSignalSpy closed(&detail, &ArchiveDetailController::closed);

    // Awaits the deletion directly, so no wait for the signal is needed before the checks.
    runTask(detail.deleteArchive(detail.currentArchive()));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(archives.myArchives().isEmpty());
    EXPECT_TRUE(requested(QStringLiteral("/")).isEmpty());
}

TEST_F(ArchiveDetailTest, LeavingDropsTheJoinedArchiveAndRewritesTheContributionsOnly)
{
    signInAs(QStringLiteral("c1"), QStringLiteral("carl@loomvale.test"));
    const Archive archive = openAir(false);
    archives.setJoinedArchives({archive});
    // Comes after signing in as carl, so the record merged is his and the later write goes to his
    // contributions.
    mergeCloudRecord();
    ArchiveDetailController detail(services(), events, archive);
    QSignalSpy closed(&detail, &ArchiveDetailController::closed);

    // Leaving is done locally before the call returns, so closed and the joined list are checked
    // at once; just the cloud write is waited for.
    detail.leaveArchive();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(archives.joinedArchives().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !requested(QStringLiteral("/users/c1/contributions")).isEmpty(); }, 10000));
    // The shared record belongs to the owner, so a contributor's leaving must not touch it.
    EXPECT_TRUE(requested(QStringLiteral("/invites")).isEmpty());
    // Gone from the manager, the screen still has the archive it was given.
    EXPECT_EQ(detail.currentArchive().name, u"Open Air");
}

TEST_F(ArchiveDetailTest, EachReportNamesTheArchiveByWhatItHas)
{
    struct Case {
        std::optional<QString> code;
        QString name;
        QHash<QString, QString> fields;
    };
    // Empty text counts as missing: the last case has both an empty code and an empty name, and
    // its report carries no fields, not fields with empty values.
    const Case cases[] = {
        {QStringLiteral("TAVR-OPEN-0001"), QStringLiteral("Open Air"),
         {{QStringLiteral("code"), QStringLiteral("TAVR-OPEN-0001")}, {QStringLiteral("archiveName"), QStringLiteral("Open Air")}}},
        {std::nullopt, QStringLiteral("Open Air"), {{QStringLiteral("archiveName"), QStringLiteral("Open Air")}}},
        {QString(), QString(), {}},
    };
    for (const Case &c : cases) {
        Archive archive = openAir(false);
        archive.inviteCode = c.code;
        archive.name = c.name;
        ArchiveDetailController detail(services(), events, archive);
        const LVReportTarget first = detail.reportTarget();
        EXPECT_EQ(first.kind, LVReportTarget::Kind::archive);
        EXPECT_EQ(first.fields, c.fields);
        // Asking again for the same archive gives a target with a new id, so two reports can be
        // told apart.
        EXPECT_NE(detail.reportTarget().id, first.id);
    }
}

TEST_F(ArchiveDetailTest, TheDriveButtonOpensOnlyADriveIdAndTheGalleryOpensPhotos)
{
    // Built first so that the link handler is in place before a button can open anything, and
    // outlives both views.
    DetailOpenedUrls desktop;
    Archive archive = openAir(true);
    ArchiveDetailView view(services(), events, archive);
    view.show();
    detailChild<QPushButton>(view, "archiveDetailDrive")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktop.urls.isEmpty(); }, 5000));
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("https://drive.example.com/drive/folders/folder-open"))});

    desktop.urls.clear();
    // Pasted into the folder link, this text would climb out of the folders path and add a query.
    // It doesn't have the form of a folder id, so the click must open nothing.
    archive.driveFolderId = QStringLiteral("../search?q=x");
    ArchiveDetailView spliced(services(), events, archive);
    detailChild<QPushButton>(spliced, "archiveDetailDrive")->click();
    // Gives a delayed opening time to show up; an immediate check would pass even if the link
    // opened a moment later.
    QTest::qWait(50);
    EXPECT_TRUE(desktop.urls.isEmpty());

    // The view was never shown and the stored record has no gallery flag, but click() works on a
    // hidden button as long as it is enabled.
    detailChild<QPushButton>(spliced, "archiveDetailGalleryButton")->click();
    EXPECT_EQ(desktop.urls, QList<QUrl>{config.photosAlbumsUrl});
}

TEST_F(ArchiveDetailTest, EachRoleSeesItsOwnCardsAndActions)
{
    struct Case {
        bool owner;
        QString ownerLine;
        QString badge;
        QString symbol;
    };
    const Case cases[] = {
        {true, QStringLiteral("You own this archive"), QStringLiteral("Owner"), QStringLiteral("folder.circle.fill")},
        {false, QStringLiteral("Owned by olga@loomvale.test"), QStringLiteral("Contributor"),
         QStringLiteral("shared.with.you")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.owner ? "owner" : "contributor");
        // The archive isn't put into the manager here; the page falls back on the copy it was
        // given.
        ArchiveDetailView view(services(), events, openAir(c.owner));
        view.resize(800, 900);
        view.show();
        EXPECT_EQ(detailChild<QLabel>(view, "archiveDetailOwnerLine")->text(), c.ownerLine);
        // The name capsuleWord is used inside more than one capsule, such as the badge and the
        // event count, so the search starts from the badge.
        EXPECT_EQ(detailChild<QLabel>(*detailChild(view, "archiveDetailBadge"), "capsuleWord")->text(), c.badge);
        EXPECT_EQ(detailChild<SymbolView>(view, "archiveDetailSymbol")->symbol(), c.symbol);
        EXPECT_EQ(detailChild<QLabel>(view, "archiveDetailFestival")->text(), u"Summer Nights");
        // An elided label may shorten what it draws to fit its width, so the check uses the full
        // text.
        EXPECT_EQ(detailChild<ElidedLabel>(view, "archiveDetailFolder")->fullText(), u"folder-open");
        EXPECT_EQ(detailChild<ElidedLabel>(view, "archiveDetailPermission")->fullText(), u"Upload Only");
        // isVisible also depends on the parents, so these checks mean something only because the
        // view was shown above.
        EXPECT_EQ(detailChild(view, "archiveDetailDrive")->isVisible(), c.owner);
        EXPECT_EQ(detailChild(view, "archiveDetailDelete")->isVisible(), c.owner);
        EXPECT_EQ(detailChild(view, "archiveDetailLeave")->isVisible(), !c.owner);
        EXPECT_EQ(detailChild(view, "archiveDetailReport")->isVisible(), !c.owner);
        EXPECT_TRUE(detailChild(view, "archiveDetailScan")->isVisible());
        EXPECT_FALSE(detailChild(view, "archiveDetailGallery")->isVisible());
    }
}

// The screen follows the archive manager: merged remote events show without
// reopening, and the way back is Esc as well as the button.
TEST_F(ArchiveDetailTest, MergedEventsShowWhileOpenAndEscGoesBack)
{
    const Archive archive = openAir(true);
    // The manager has to know the archive, since merged events are stored there and the page
    // follows it.
    archives.setMyArchives({archive});
    ArchiveDetailView view(services(), events, archive);
    QSignalSpy back(&view, &ArchiveDetailView::backRequested);
    view.show();
    QApplication::setActiveWindow(&view);
    EXPECT_TRUE(detailChild(view, "archiveDetailNoEvents")->isVisible());
    // Nothing in the test asks for the merge: opening the page is enough to read the record and
    // add its one event to an archive that had none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return archives.myArchives().first().archiveEvents.size() == 1; }, 10000));
    EXPECT_FALSE(detailChild(view, "archiveDetailNoEvents")->isVisible());
    EXPECT_EQ(detailChild<QLabel>(view, "archiveDetailScanCaption")->text(), ArchiveDetailText::scanCaption(1));
    EXPECT_EQ(detailChild<QLabel>(*detailChild(view, "archiveDetailEventCount"), "capsuleWord")->text(), u"1");

    view.setFocus();
    // Esc is sent where a real key press would go. A test platform may report no focused widget,
    // and then the view gets the key itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Escape);
    EXPECT_EQ(back.size(), 1);
    detailChild<QPushButton>(view, "archiveDetailBack")->click();
    // The count goes from one to two: Esc and the button each ask to go back exactly once.
    EXPECT_EQ(back.size(), 2);
}

// An owner's row ends in a pencil and a remove button, a view-only race
// day's in a lock, a contributor's in nothing; one click runs one action.
TEST_F(ArchiveDetailTest, EachEventRowOffersItsRolesControls)
{
    // The values index the array of click points below, so both must keep the same order.
    enum Spot { pencil, remove, body };
    struct Case {
        const char *name;
        bool owner;
        bool locked;
        Spot spot;
        qsizetype editSheets;
        bool asksToRemove;
    };
    // The locked and contributor cases click where an owner's remove button would be, so they show
    // that the place itself does nothing, not just that the button isn't drawn.
    const Case cases[] = {
        {"an owner's pencil", true, false, pencil, 1, false},
        {"an owner's remove button", true, false, remove, 0, true},
        {"an owner's row itself", true, false, body, 1, false},
        {"a locked race day", true, true, remove, 0, false},
        {"a contributor's row", false, false, remove, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive = openAir(c.owner);
        archive.inviteCode.reset(); // no record to merge over the local events
        ArchiveEvent night;
        night.id = QUuid::createUuid();
        night.eventName = QStringLiteral("Opening Night");
        night.venue = QStringLiteral("Prospect Park");
        night.date = QDateTime(QDate(2024, 6, 7), QTime(16, 0), Qt::UTC);
        archive.archiveEvents = {night};
        archive.eventIds = {night.id};
        // The manager lives on from case to case, so both lists are set each time; otherwise the
        // archive of the case before, with another role, would still be there.
        archives.setMyArchives(c.owner ? QList<Archive>{archive} : QList<Archive>{});
        archives.setJoinedArchives(c.owner ? QList<Archive>{} : QList<Archive>{archive});
        // What locks the row is a show in the event store with the same id as the archive's event.
        // The event itself is the same in the locked and the unlocked cases.
        ConcertShow raceDay;
        raceDay.id = night.id;
        raceDay.fromCourse = QStringLiteral("Harbour Marathon");
        raceDay.locked = true;
        events.setShows(c.locked ? QList<ConcertShow>{raceDay} : QList<ConcertShow>{});

        ArchiveDetailView page(services(), events, archive);
        page.resize(800, 1400);
        page.show();
        // Row positions come from the finished layout, so the window has to be on screen before
        // they are measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        auto *list = detailChild<YearGroupedList>(page, "archiveDetailEventList");
        // The card's inset is 8 and its buttons 18 wide, 8 apart.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // A row's height includes the gap to the next card, which is taken off first so that the
        // click lands in the middle of the card.
        const int middle = row.top() + (row.height() - YearListDelegate::spacing) / 2;
        // From the right edge, 8 for the inset and 9 for half a button: with an edge at 700 the
        // remove button's centre is 683. The pencil's centre is one button and one gap, 18 + 8 =
        // 26, further left, at 657.
        const int removeX = row.right() - 8 - 9;
        const QPoint spots[] = {{removeX - 26, middle}, {removeX, middle}, {row.left() + 60, middle}};
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, spots[c.spot]);
        // Sheets and alerts are looked up as children of the page. The page is new in each case,
        // so whatever an earlier click opened isn't counted here.
        EXPECT_EQ(page.findChildren<ArchiveEventEditView *>().size(), c.editSheets);
        EXPECT_EQ(page.findChild<QMessageBox *>(QStringLiteral("removeEventAlert")) != nullptr, c.asksToRemove);
    }
}

TEST_F(ArchiveDetailTest, DeleteAsksFirstAndCancelSendsNothing)
{
    const Archive archive = openAir(true);
    archives.setMyArchives({archive});
    ArchiveDetailView view(services(), events, archive);
    view.show();
    // The question doesn't block: click() returns with the alert open, and the test can go on to
    // look for it.
    detailChild<QPushButton>(view, "archiveDetailDelete")->click();
    auto *alert = view.findChild<QMessageBox *>(QStringLiteral("archiveDeleteAlert"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), ArchiveDetailText::deleteQuestion + QStringLiteral("\n\n")
                                 + ArchiveDetailText::deleteMessage(QStringLiteral("Open Air")));
    detailChild<QPushButton>(*alert, "archiveDeleteCancel")->click();
    QTest::qWait(50);
    // The page reads the record on its own, so an empty request list can't be expected; the check
    // is for the one write that would retire the record.
    EXPECT_FALSE(requested(QStringLiteral("/invites")).contains(u"PATCH /invites/TAVR-OPEN-0001.json"));
    EXPECT_EQ(archives.myArchives().size(), 1);
}

TEST_F(ArchiveDetailTest, AContributorsReportGoesThroughTheReportSheet)
{
    // The report is sent as a contributor, the role that is offered the button.
    signInAs(QStringLiteral("c1"), QStringLiteral("carl@loomvale.test"));
    ArchiveDetailView view(services(), events, openAir(false));
    view.show();
    detailChild<QPushButton>(view, "archiveDetailReport")->click();
    LVReportSheet *sheet = nullptr;
    // The sheet may sit in a window of its own instead of under the view, so all top-level windows
    // are searched. Hidden sheets are passed over, as one could be left from elsewhere.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = top->findChild<LVReportSheet *>(); found && found->isVisible())
                sheet = found;
        return sheet != nullptr;
    }, 5000));
    ReportSheetController &report = sheet->controller();
    EXPECT_EQ(report.target().fields.value(QStringLiteral("code")), u"TAVR-OPEN-0001");
    report.chooseReason(SafetyText::reportReasons().first());
    // Calls the controller instead of pressing the button, which lets the test wait for the send
    // itself.
    runTask(report.send());
    EXPECT_EQ(report.phase(), ReportSheetController::Phase::sent);
    EXPECT_EQ(requested(QStringLiteral("/functions/reportContent")).size(), 1);
    // Closes the window that holds the sheet before the view behind it is destroyed.
    qobject_cast<QDialog *>(sheet->window())->reject();
}

TEST(ArchiveDetailTextTest, WordsOfTheScreen)
{
    // One is the only count here with a singular noun; zero takes the plural.
    EXPECT_EQ(ArchiveDetailText::scanCaption(0),
              u"Searches this computer for photos of this archive's 0 events and uploads matches here.");
    EXPECT_EQ(ArchiveDetailText::scanCaption(1),
              u"Searches this computer for photos of this archive's 1 event and uploads matches here.");
    EXPECT_EQ(ArchiveDetailText::scanCaption(12),
              u"Searches this computer for photos of this archive's 12 events and uploads matches here.");
    EXPECT_EQ(ArchiveDetailText::deleteMessage(QStringLiteral("Gala")),
              u"Delete \u201CGala\u201D? Contributors can no longer join it or upload to it. Photos already "
              u"delivered stay in your Google Drive and Google Photos.");
    EXPECT_EQ(ArchiveDetailText::contributorsCan(ContributorPermission::canAddEvents), u"Can Add Events");
    EXPECT_EQ(ArchiveDetailText::contributorsCan(ContributorPermission::uploadOnly), u"Upload Only");
    // An empty festival name gives no line at all, as opposed to an empty one taking up room.
    Archive noFestival = openAir(false);
    noFestival.festivalName = QString();
    EXPECT_FALSE(ArchiveDetailText::festivalLine(noFestival));

    // The row takes its title from the venue when the event has no name, and then leaves the venue
    // empty so that it doesn't appear twice. An event for all time has no day, so the row's date
    // is invalid.
    ArchiveEvent unnamed;
    unnamed.venue = QStringLiteral("Pier 4");
    unnamed.allTime = true;
    const YearListRow row = ArchiveDetailText::eventRow(unnamed);
    EXPECT_EQ(row.title, u"Pier 4");
    EXPECT_TRUE(row.venue.isEmpty());
    EXPECT_EQ(row.detail, u"All Time");
    EXPECT_FALSE(row.date.isValid());
}

#include "archive_detail_test.moc"

namespace {

// The stand-in's tree for the seat tests: the detail tree with the given
// members added at the top.
QJsonValue seatTree(const char *extra)
{
    // Members are added at the top level, and one with a name already in the tree replaces the old
    // one whole: an extra "invites" would wipe out the record instead of adding to it.
    QJsonObject tree = json(kDetailTree).toObject();
    const QJsonObject added = json(extra).toObject();
    for (auto it = added.begin(); it != added.end(); ++it)
        tree.insert(it.key(), it.value());
    return tree;
}

} // namespace

// The cap is the owner's seat limit or else the archive's; the seats are the
// ledger's contributors after their stamps, the owner not counted.
TEST_F(ArchiveDetailTest, SeatsAreCountedFromTheLedgerAgainstTheOwnersLimitOrTheArchivesCap)
{
    // A fragment without outer braces, spliced into each case at %1. The keys are a stamp followed
    // by the contributor: ann and ANN are one person uploading twice, olga is the owner and isn't
    // counted, so ann and bob make two seats.
    const char *ledger = R"("manifest_ledger": {"folder-open": {
        "20240601_120000_olga_loomvale_test": {"totalFiles": 3},
        "20240601_130000_ann_loomvale_test": {"totalFiles": 1},
        "20240602_090000_ANN_loomvale_test": {"totalFiles": 2},
        "20240602_100000_bob_loomvale_test": {"totalFiles": 1}}})";
    struct Case {
        const char *name;
        QString extra;
        qint64 cap;
        qint64 used;
        bool full;
    };
    // The first case shows the fallback of 10. At a cap of 2 the two contributors already fill it;
    // a cap of 0 is a real cap, not a missing one, so it is full as well.
    const Case cases[] = {
        {"no subscription and no cap", QStringLiteral("{%1}"), 10, 2, false},
        {"the archive's cap", QStringLiteral(R"({%1, "archive_config": {"folder-open": {"contributorCap": 2}}})"), 2, 2, true},
        {"the owner's seats before the archive's cap",
         QStringLiteral(R"({%1, "archive_config": {"folder-open": {"contributorCap": 2}},
                           "subscriptions": {"olga_loomvale_test": {"tier": "pro", "seats": 25}}})"), 25, 2, false},
        {"an unlimited tier", QStringLiteral(R"({%1, "subscriptions": {"olga_loomvale_test": {"tier": "unlimited"}}})"),
         ContributorSeats::noSeatLimit, 2, false},
        {"a cap of none", QStringLiteral(R"({%1, "archive_config": {"folder-open": {"contributorCap": 0}}})"), 0, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // constData points into a temporary that lives until the end of this statement. That is
        // long enough, because the tree is parsed and handed on before then.
        cloud->seed(seatTree(c.extra.arg(QString::fromLatin1(ledger)).toUtf8().constData()));
        const Archive archive = openAir(true);
        archives.setMyArchives({archive});
        ArchiveDetailView view(services(), events, archive);
        // The view isn't shown yet, so isVisible would be false whatever its state. isVisibleTo
        // asks whether the note would appear once the view does.
        EXPECT_TRUE(detailChild(view, "archiveSeatsChecking")->isVisibleTo(&view));
        view.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.seatsController().seatsUsed().has_value(); }, 10000));
        EXPECT_EQ(view.seatsController().seatCap(), c.cap);
        EXPECT_EQ(view.seatsController().seatsUsed(), c.used);
        auto *line = detailChild<QLabel>(view, "archiveSeatsLine");
        EXPECT_EQ(line->text(), QStringLiteral("%1 of %2 seats used").arg(c.used).arg(c.cap));
        // Compared with the case's flag in both directions: red when full, and not red when seats
        // are left.
        EXPECT_EQ(line->palette().color(QPalette::WindowText) == BrandColor::systemRed(), c.full);
        EXPECT_FALSE(detailChild(view, "archiveSeatsChecking")->isVisible());
    }
}

// The request is confirmed only once the database holds it; a refused one
// says so and leaves the button for another try.
TEST_F(ArchiveDetailTest, ASeatRequestIsConfirmedOnlyOnceStored)
{
    // One contributor and no cap set anywhere, which is where the 1 and the 10 in the stored
    // request come from.
    cloud->seed(seatTree(R"({"manifest_ledger": {"folder-open": {"20240601_130000_ann_loomvale_test": {"totalFiles": 1}}}})"));
    struct Case {
        const char *name;
        QString folder;
        QString key;
        bool stored;
    };
    // The key is the folder id with the dot turned into an underscore, as a database key can't
    // hold a dot: folder.elsewhere is looked up as folder_elsewhere.
    const Case cases[] = {
        {"the owner's archive", QStringLiteral("folder-open"), QStringLiteral("folder-open"), true},
        // No invite record names this folder, so the stand-in refuses the write.
        {"a folder no record names", QStringLiteral("folder.elsewhere"), QStringLiteral("folder_elsewhere"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive = openAir(true);
        archive.driveFolderId = c.folder;
        archives.setMyArchives({archive});
        ArchiveDetailView view(services(), events, archive);
        view.show();
        // The count has to be known first, since the request reports the number of contributors
        // and the cap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.seatsController().seatsUsed().has_value(); }, 10000));
        auto *request = detailChild<FillButton>(view, "archiveSeatsRequest");
        // No event is handled between the click and the next three checks, so they see the state
        // while sending: nothing confirmed yet, and the button busy and disabled so that a second
        // click can't send again.
        request->click();
        EXPECT_FALSE(detailChild(view, "archiveSeatsSent")->isVisible());
        EXPECT_TRUE(request->isBusy());
        EXPECT_FALSE(request->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return view.seatsController().request() != ArchiveSeatsController::Request::sending; }, 10000));
        EXPECT_EQ(detailChild(view, "archiveSeatsSent")->isVisible(), c.stored);
        EXPECT_EQ(request->isVisible(), !c.stored);
        EXPECT_EQ(detailChild(view, "archiveSeatsRequestNote")->isVisible(), !c.stored);
        const QJsonValue record = cloud->databaseAt(QStringLiteral("beta_config/seat_requests/") + c.key);
        // A refusal must leave no record behind, and the button comes back enabled for another
        // try.
        if (!c.stored) {
            EXPECT_TRUE(record.isNull() || record.isUndefined());
            EXPECT_TRUE(request->isEnabled());
            continue;
        }
        // Compares the whole object, so an added, renamed or missing member fails the test. The
        // time is that of the manual clock.
        EXPECT_EQ(record, json(R"({"archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
            "driveFolderId": "folder-open", "currentCap": 10, "contributors": 1,
            "requestedAt": "2026-12-18T03:04:05Z"})"));
    }
}

// Without a Drive folder there is no key: no ledger is read and no request
// can go out, so no other archive's request is touched.
TEST_F(ArchiveDetailTest, AnArchiveWithoutAFolderReadsNoLedgerAndAsksForNothing)
{
    Archive archive = openAir(true);
    archive.driveFolderId.clear();
    archives.setMyArchives({archive});
    ArchiveDetailView view(services(), events, archive);
    view.show();
    // The count still becomes known, as zero, so the card doesn't stay at checking when there is
    // nothing to read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.seatsController().seatsUsed().has_value(); }, 10000));
    EXPECT_EQ(view.seatsController().seatsUsed(), 0);
    EXPECT_EQ(view.seatsController().seatCap(), ContributorSeats::defaultContributorCap);
    EXPECT_TRUE(requested(QStringLiteral("/manifest_ledger")).isEmpty());
    EXPECT_TRUE(requested(QStringLiteral("/archive_config")).isEmpty());
    EXPECT_FALSE(detailChild(view, "archiveSeatsRequest")->isEnabled());
    EXPECT_EQ(detailChild<QLabel>(view, "archiveSeatsRequestNote")->text(), ArchiveCardsText::noFolderForSeats);
    view.seatsController().requestMoreSeats();
    QTest::qWait(50);
    EXPECT_TRUE(requested(QStringLiteral("/beta_config")).isEmpty());
    EXPECT_EQ(view.seatsController().request(), ArchiveSeatsController::Request::notSent);
}

// Tagged friends live on the archive in the manager, kept on this computer:
// the picker's choice adds each friend once, untagging drops every entry of
// the friend and leaves an empty list after the last.
TEST_F(ArchiveDetailTest, TaggedFriendsAreKeptOnTheArchive)
{
    const TaggedFriend ann{QStringLiteral("u-ann"), QStringLiteral("ann"), QStringLiteral("ann@x.com")};
    const TaggedFriend bob{QStringLiteral("u-bob"), QStringLiteral("bob"), QStringLiteral("bob@x.com")};
    Archive archive = openAir(true);
    // ann is on the list twice, so untagging her has to take out both entries and leave bob.
    archive.taggedFriends = QList<TaggedFriend>{ann, bob, ann};
    archives.setMyArchives({archive});
    ArchiveDetailController detail(services(), events, archive);

    detail.untagFriend(ann);
    EXPECT_EQ(archives.archive(archive.id)->taggedFriends, QList<TaggedFriend>{bob});
    // bob is already tagged and cy is offered twice in one go: of three records one is added, at
    // the end, and the list becomes bob, cy.
    detail.addTaggedFriends({FriendRecord{QStringLiteral("u-bob"), QStringLiteral("bob"), QStringLiteral("bob@x.com"), {}},
                             FriendRecord{QStringLiteral("u-cy"), QStringLiteral("cy"), QStringLiteral("cy@x.com"), {}},
                             FriendRecord{QStringLiteral("u-cy"), QStringLiteral("cy"), QStringLiteral("cy@x.com"), {}}});
    const TaggedFriend cy{QStringLiteral("u-cy"), QStringLiteral("cy"), QStringLiteral("cy@x.com")};
    EXPECT_EQ(archives.archive(archive.id)->taggedFriends, (QList<TaggedFriend>{bob, cy}));

    // A second manager over the same defaults sees only what was written there, so this shows that
    // the tags were saved and not just held in memory.
    ArchiveManager reloaded(local.defaults(), invites);
    reloaded.load();
    EXPECT_EQ(reloaded.archive(archive.id)->taggedFriends, (QList<TaggedFriend>{bob, cy}));

    detail.untagFriend(bob);
    detail.untagFriend(cy);
    // The field is optional: this equality holds for a list that is present and empty, and fails
    // if the list was dropped altogether.
    EXPECT_EQ(archives.archive(archive.id)->taggedFriends, QList<TaggedFriend>{});
}

// The friends card follows the manager; only the owner gets "Tag", the
// remove buttons and, with a code, the invitation to share.
TEST_F(ArchiveDetailTest, TheFriendsCardShowsEachRolesControls)
{
    const TaggedFriend ann{QStringLiteral("u-ann"), QStringLiteral("ann"), QStringLiteral("ann@x.com")};
    struct Case {
        const char *name;
        bool owner;
        std::optional<QString> code;
        bool share;
    };
    const Case cases[] = {
        {"owner", true, QStringLiteral("TAVR-OPEN-0001"), true},
        {"owner without a code", true, std::nullopt, false},
        {"contributor", false, QStringLiteral("TAVR-OPEN-0001"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive = openAir(c.owner);
        archive.inviteCode = c.code;
        // Both lists are set in each case, so the archive under test has one role and nothing
        // stays from the case before.
        archives.setMyArchives(c.owner ? QList<Archive>{archive} : QList<Archive>{});
        archives.setJoinedArchives(c.owner ? QList<Archive>{} : QList<Archive>{archive});
        ArchiveDetailView view(services(), events, archive);
        view.resize(800, 900);
        view.show();
        EXPECT_TRUE(detailChild(view, "archiveFriendsEmpty")->isVisible());
        // With nobody tagged there is nobody to share with, so even an owner with a code doesn't
        // get the invitation yet.
        EXPECT_FALSE(detailChild(view, "archiveFriendsShare")->isVisible());
        EXPECT_EQ(detailChild(view, "archiveFriendsTag")->isVisible(), c.owner);

        archive.taggedFriends = QList<TaggedFriend>{ann};
        // The change goes to the manager, not to the page. The checks follow without a wait, so
        // the page has to update while this call runs.
        archives.updateArchive(archive);
        EXPECT_FALSE(detailChild(view, "archiveFriendsEmpty")->isVisible());
        EXPECT_EQ(detailChild<QLabel>(view, "archiveFriendUsername")->text(), u"@ann");
        EXPECT_EQ(detailChild(view, "archiveFriendsShare")->isVisible(), c.share);
        auto *remove = detailChild<QPushButton>(view, "archiveFriendRemove");
        EXPECT_EQ(remove->isVisible(), c.owner);
        if (!c.owner)
            continue;
        // Gives a screen reader something to say for the remove button.
        EXPECT_FALSE(remove->accessibleName().isEmpty());
        remove->click();
        // The click has to change the archive in the manager; the card then returns to its empty
        // state and the invitation goes away again.
        EXPECT_EQ(archives.archive(archive.id)->taggedFriends, QList<TaggedFriend>{});
        EXPECT_TRUE(detailChild(view, "archiveFriendsEmpty")->isVisible());
        EXPECT_FALSE(detailChild(view, "archiveFriendsShare")->isVisible());
    }
}

// The owner's invite card shows the code as stored and copies it unchanged;
// without a code it says so and offers nothing. A contributor never sees it.
TEST_F(ArchiveDetailTest, TheInviteCardShowsAndCopiesTheCodeAsStored)
{
    struct Case {
        const char *name;
        bool owner;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {"a code in lower case", true, QStringLiteral("tavr-open-0001")},
        {"no code", true, std::nullopt},
        {"a contributor", false, QStringLiteral("TAVR-OPEN-0001")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Archive archive = openAir(c.owner);
        archive.inviteCode = c.code;
        ArchiveDetailView view(services(), events, archive);
        view.resize(800, 900);
        view.show();
        // The invite and seats cards are both for the owner; the code in the contributor's case
        // shows that the role hides them, not a missing code.
        EXPECT_EQ(detailChild(view, "archiveInvite")->isVisible(), c.owner);
        EXPECT_EQ(detailChild(view, "archiveSeats")->isVisible(), c.owner);
        if (!c.owner)
            continue;
        // The note and the copy button exclude each other: one appears without a code, the other
        // with one.
        EXPECT_EQ(detailChild(view, "archiveInviteNone")->isVisible(), !c.code);
        EXPECT_EQ(detailChild(view, "archiveInviteCopy")->isVisible(), c.code.has_value());
        if (!c.code)
            continue;
        // The lower-case code must come through as it is, both on the card and on the clipboard.
        // Upper-casing either would give out a code other than the stored one.
        EXPECT_EQ(detailChild<QLabel>(view, "archiveInviteCode")->text(), *c.code);
        detailChild<QPushButton>(view, "archiveInviteCopy")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), *c.code);
    }
}

TEST(ArchiveCardsTextTest, TheSeatLineAndBarFollowTheCountAndCap)
{
    struct Case {
        qint64 used;
        qint64 cap;
        const char *line;
        bool full;
        double filled;
    };
    // Full means that the used seats have reached the cap, so 0 of 0 is full although its bar is
    // empty: there is nothing to divide by. Above the cap the bar stops at 1.0, since 12 of 10
    // would be 1.2. With no limit the line still prints the largest 64-bit number and the bar
    // stays empty.
    const Case cases[] = {
        {3, 10, "3 of 10 seats used", false, 0.3},
        {10, 10, "10 of 10 seats used", true, 1.0},
        {12, 10, "12 of 10 seats used", true, 1.0},
        {0, 0, "0 of 0 seats used", true, 0.0},
        {3, ContributorSeats::noSeatLimit, "3 of 9223372036854775807 seats used", false, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ArchiveCardsText::seatsLine(c.used, c.cap), QString::fromUtf8(c.line));
        EXPECT_EQ(ArchiveCardsText::seatsFull(c.used, c.cap), c.full);
        // The tolerance covers rounding, as 3 / 10 has no exact binary value.
        EXPECT_NEAR(ArchiveCardsText::seatsFilled(c.used, c.cap), c.filled, 1e-9);
    }
}

// An owner adds an event from the page through the editor; it shows in the
// page's list and reaches the archive's shared record. A contributor is not
// offered the editor.
TEST_F(ArchiveDetailTest, AnOwnerAddsAnEventThroughTheEditorAndSeesItListed)
{
    const Archive archive = openAir(true);
    ArchiveDetailServices withEditor = services();
    // Becomes null by itself when the sheet is deleted, so the test can ask about the sheet after
    // saving without touching a dead object.
    QPointer<LVSheetFrame> sheet;
    withEditor.addEvent = [&](QWidget *parent, const QUuid &archiveId) {
        sheet = EventEditorView::present(parent, {events, &archives, places, telemetry, session,
                                                  placesConfig},
                                         archiveId);
    };
    {
        // In a scope of its own, so this page is gone before the owner's page opens. The hook is
        // set here too, which shows that the role hides the button.
        ArchiveDetailView contributorPage(withEditor, events, openAir(false));
        contributorPage.show();
        EXPECT_FALSE(detailChild(contributorPage, "archiveDetailAddEvent")->isVisible());
    }
    archives.setMyArchives({archive});
    ArchiveDetailView page(withEditor, events, archive);
    page.resize(800, 900);
    page.show();
    detailChild<QPushButton>(page, "archiveDetailAddEvent")->click();
    ASSERT_TRUE(sheet);
    auto *editor = sheet->findChild<EventEditorView *>();
    ASSERT_TRUE(editor);
    auto *field = editor->findChild<QLineEdit *>(QStringLiteral("venueSearch"));
    QTest::keyClicks(field, QStringLiteral("Madison Square Garden"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->controller().searchResults().isEmpty(); }, 10000));
    editor->findChild<QPushButton *>(QStringLiteral("venueResult"))->click();
    // The mode is switched to a range before the end date is set, and both times are turned on, so
    // that the saved event has its optional end date, start time and end time to check.
    editor->controller().setDateMode(EventEditorText::DateMode::range);
    editor->controller().setEndDate(editor->controller().dateFields().selectedDate.addDays(2));
    editor->controller().setHasStartTime(true);
    editor->controller().setHasEndTime(true);
    editor->findChild<QPushButton *>(QStringLiteral("save"))->click();

    // Once saved, the sheet may be hidden or already deleted; either counts as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.isNull() || !sheet->isVisible(); }, 5000));
    // The page has also merged the record's own event by now.
    const QList<ArchiveEvent> listed = archives.archive(archive.id)->archiveEvents;
    // Looked up by venue, since the list can also hold the record's event and its order isn't
    // relied on.
    const auto added = std::find_if(listed.begin(), listed.end(),
                                    [](const ArchiveEvent &event) { return event.venue == u"Madison Square Garden"; });
    ASSERT_NE(added, listed.end());
    EXPECT_TRUE(added->endDate && added->startTime && added->endTime);
    EXPECT_TRUE(detailChild(page, "archiveDetailEventList")->isVisible());
    EXPECT_FALSE(detailChild(page, "archiveDetailNoEvents")->isVisible());
    const QUuid id = added->id;
    // The event is on the local list before the shared record is written. The record is read only
    // after the manager reports no edit under way for this archive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !archives.recordEdits().isBusy(archive.id); }, 10000));
    QStringList recorded;
    // Ids are compared in upper case without braces, so a difference in letter case between the
    // record and the local id doesn't matter.
    for (const QJsonValue &event : cloud->databaseAt(QStringLiteral("invites/TAVR-OPEN-0001/events")).toArray())
        recorded.append(event[QStringLiteral("id")].toString().toUpper());
    EXPECT_TRUE(recorded.contains(id.toString(QUuid::WithoutBraces).toUpper()));
}

// An owner's "Import Tour History" opens the tour import going into the
// page's archive, with no other choice; a contributor is not offered it.
TEST_F(ArchiveDetailTest, AnOwnersTourImportGoesIntoThePagesArchive)
{
    const Archive archive = openAir(true);
    // Passed on to the import sheet, so it is declared before the hook and the pages that use it.
    VenueLookupCache venues;
    ArchiveDetailServices withImport = services();
    QPointer<LVSheetFrame> sheet;
    withImport.importTourHistory = [&](QWidget *parent, const Archive &shown) {
        sheet = TourImportView::present(parent, {events, places, venues, telemetry, session},
                                        {.archives = &archives, .lockedArchive = shown});
    };
    {
        ArchiveDetailView contributorPage(withImport, events, openAir(false));
        contributorPage.show();
        EXPECT_FALSE(detailChild(contributorPage, "archiveDetailImportTour")->isVisible());
    }
    {
        // The owner's page without the hook: the button needs both the role and something to open,
        // and stays hidden if either is missing.
        ArchiveDetailView withoutHost(services(), events, archive);
        withoutHost.show();
        EXPECT_FALSE(detailChild(withoutHost, "archiveDetailImportTour")->isVisible());
    }
    archives.setMyArchives({archive});
    ArchiveDetailView page(withImport, events, archive);
    page.show();
    auto *button = detailChild<QPushButton>(page, "archiveDetailImportTour");
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), ArchiveDetailText::importTourHistory);
    button->click();
    ASSERT_TRUE(sheet);
    auto *import = sheet->findChild<TourImportView *>();
    ASSERT_TRUE(import);
    // The archive is chosen from the start and the list of choices is empty, so the import can't
    // be pointed at another archive from here.
    EXPECT_EQ(import->controller().selectedArchiveId(), archive.id);
    EXPECT_TRUE(import->controller().archiveChoices().isEmpty());
    // Closes the sheet while the page that opened it and the services it uses still exist.
    sheet->reject();
}
