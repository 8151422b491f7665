// A new owner's road through the window, against the stand-in cloud with its
// demo seed: the sidebar's "Create Archive" opens the sheet, the owner names
// the archive and chooses two saved events, Create builds the archive and
// the sheet shows its invite code under "Done"; the invite record holds both
// events and the archive is the owner's. A fan, on a computer of their own,
// joins by that code, searches a folder of photos and sends the matches; the
// owner's Drive folder holds them and the owner's home page counts them.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/gate_keys.h"
#include "gates/terms_gate.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "model/event_store.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/create/create_archive_view.h"
#include "screens/create/join_archive_view.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"
#include "screens/multi_race/tag_response_view.h"
#include "screens/social/notifications_view.h"
#include "search/mac_photo_search.h"
#include "send/upload_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

const QJsonObject kNewOwner{{QStringLiteral("uid"), QStringLiteral("100000000000000000007")},
                            {QStringLiteral("email"), QStringLiteral("newowner@loomvale.test")},
                            {QStringLiteral("name"), QStringLiteral("New Owner")}};
const QJsonObject kHarbourFan{{QStringLiteral("uid"), QStringLiteral("100000000000000000002")},
                           {QStringLiteral("email"), QStringLiteral("fan@loomvale.test")},
                           {QStringLiteral("name"), QStringLiteral("Demo Fan")}};

// Where the archive's two events take place, in May 2026.
constexpr double kHarbourLat = 40.7;
constexpr double kHarbourLon = -74.0;

// The demo seed, with the new owner on the allow-list of archive creators.
QJsonValue createRoadSeed()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject database = json(file.readAll())[u"database"].toObject();
    QJsonObject config = database[u"beta_config"].toObject();
    QJsonObject allowed = config[u"allowed_owners"].toObject();
    allowed.insert(GateKeys::emailKey(kNewOwner[u"email"].toString()), kNewOwner[u"email"]);
    config.insert(QStringLiteral("allowed_owners"), allowed);
    database.insert(QStringLiteral("beta_config"), config);
    return database;
}

ConcertShow roadShow(const char *id, const QString &name, int day)
{
    ConcertShow show;
    show.id = QUuid(QString::fromLatin1(id));
    show.eventName = name;
    show.venue = QStringLiteral("Harbour Stage");
    show.latitude = kHarbourLat;
    show.longitude = kHarbourLon;
    show.radiusKm = 1;
    show.date = QDateTime(QDate(2026, 5, day), QTime(16, 0), QTimeZone::utc());
    return show;
}

template<typename T>
T *shownSheet()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = top->findChild<T *>(); view && view->isVisible())
            return view;
    return nullptr;
}

CreateArchiveView *createSheet()
{
    return shownSheet<CreateArchiveView>();
}

// The widget of that name showing in any window.
QWidget *shownAnywhere(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (QWidget *widget = find<QWidget>(*top, name))
            return widget;
    return nullptr;
}

// Clicks whatever button of that name shows in any window; false when none does.
bool clickAnywhere(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (WindowSteps::click(*top, name))
            return true;
    return false;
}

} // namespace

class CreateArchiveRoad : public RootFixture {
protected:
    // A computer of its own: its defaults, keychain and data folder, and an
    // empty Pictures folder, so the machine's own pictures never take part.
    struct Computer {
        IsolatedDefaults defaults;
        MemoryKeychain keychain;
        TempDir memory;
        TempDir pictures;
    };

    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->seed(createRoadSeed());
        signInAs(kNewOwner);
        defaults.defaults().setString(TermsGate::termsKey(kNewOwner[u"uid"].toString()), config.termsVersion);
        defaults.defaults().setString(PictureLibrary::folderKey, ownerPictures.path());
    }

    std::unique_ptr<MainWindow> openWindow()
    {
        auto window = std::make_unique<MainWindow>();
        window->setCentralWidget(new LVPauseGate(root->pauseGate(), new MacShell(root->shellServices())));
        window->show();
        return window;
    }

    // A root over the fan's computer, signed in as the fan.
    void startFansComputer()
    {
        root.reset();
        signInAs(kHarbourFan);
        fanComputer.defaults.defaults().setString(TermsGate::termsKey(kHarbourFan[u"uid"].toString()),
                                                  config.termsVersion);
        fanComputer.defaults.defaults().setString(PictureLibrary::folderKey, fanComputer.pictures.path());
        MacSources::Dependencies sources{
            .defaults = fanComputer.defaults.defaults(),
            .memoryBaseDir = fanComputer.memory.path(),
            .clock = clock,
            .pickFolders = [this] { return pickedFolders; },
            .scan = scan,
        };
        root = std::make_unique<LVAppRoot>(RootPlatform{
            .defaults = fanComputer.defaults.defaults(),
            .keychain = fanComputer.keychain,
            .config = config,
            .application = UIApplication::shared(),
            .clock = clock,
            .sources = sources,
            .dataBaseDir = fanComputer.memory.path(),
        });
        root->auth().setBrowser(browser.opener());
        ASSERT_TRUE(startSignedIn());
    }

    // The owner's computer again: the session kept there is restored.
    void restartOwnersComputer()
    {
        root.reset();
        signInAs(kNewOwner);
        makeRoot();
        QSignalSpy refreshed(root.get(), &LVAppRoot::launchRefreshed);
        runTask(root->start());
        ASSERT_TRUE(root->auth().isSignedIn());
        ASSERT_TRUE(waitFor(refreshed));
    }

    // The owner creates "Harbour Summer" with the two saved events; returns its code.
    QString createHarbourSummer(MainWindow &window, const ConcertShow &opening, const ConcertShow &closing)
    {
        root->home().events().setShows(root->home().events().shows() << opening << closing);
        EXPECT_TRUE(waitUntil([&] { return find(window, QStringLiteral("menuRow_create")); }));
        EXPECT_TRUE(WindowSteps::click(window, QStringLiteral("menuRow_create")));
        EXPECT_TRUE(waitUntil([] { return createSheet(); }));
        CreateArchiveView *sheet = createSheet();
        if (!sheet)
            return {};
        QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("createNameField")), QStringLiteral("Harbour Summer"));
        // The two events as the tour import reports the shows it saved.
        sheet->controller().selectImportedShows({opening, closing});
        EXPECT_TRUE(WindowSteps::click(*sheet, QStringLiteral("createArchiveButton")));
        EXPECT_TRUE(waitUntil([&] { return find<QWidget>(*sheet, QStringLiteral("createdScreen")); }))
            << sheet->controller().state().errorMessage.value_or(QString()).toStdString();
        const QLabel *code = find<QLabel>(*sheet, QStringLiteral("createdCode"));
        return code ? code->text() : QString();
    }

    Computer fanComputer;
    TempDir ownerPictures;
};

TEST_F(CreateArchiveRoad, ANewOwnersArchiveTakesAFansPhotosByItsCode)
{
    const ConcertShow opening = roadShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D31", QStringLiteral("Opening Night"), 7);
    const ConcertShow closing = roadShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D32", QStringLiteral("Closing Night"), 9);

    // The owner creates the archive and gets its code.
    makeRoot();
    std::unique_ptr<MainWindow> window = openWindow();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));
    const QString code = createHarbourSummer(*window, opening, closing);
    ASSERT_TRUE(code.startsWith(u"TAVR-HARB-")) << code.toStdString();
    const QJsonObject record = cloud->databaseAt(QStringLiteral("invites/") + code).toObject();
    EXPECT_EQ(record[u"archiveName"].toString(), u"Harbour Summer");
    EXPECT_EQ(record[u"ownerEmail"].toString(), kNewOwner[u"email"].toString());
    EXPECT_EQ(record[u"events"].toArray().size(), 2);
    ASSERT_EQ(root->archives().myArchives().size(), 1);
    const Archive created = root->archives().myArchives().first();
    EXPECT_EQ(created.inviteCode, code);
    EXPECT_EQ(created.archiveEvents.size(), 2);
    EXPECT_EQ(record[u"driveFolderId"].toString(), created.driveFolderId);
    CreateArchiveView &sheet = *createSheet();
    EXPECT_EQ(find(sheet, QStringLiteral("createClose"))->text(), u"Done");
    ASSERT_TRUE(WindowSteps::click(sheet, QStringLiteral("createClose")));
    ASSERT_TRUE(waitUntil([] { return !createSheet(); }));
    window.reset();

    // The fan, on their own computer, joins by the code and goes on to the search.
    TempDir photos;
    photos.writeFile(QStringLiteral("stage.jpg"), WindowSteps::photoTaken("2026:05:07 19:40:00", kHarbourLat, kHarbourLon));
    photos.writeFile(QStringLiteral("crowd.jpg"),
                     WindowSteps::photoTaken("2026:05:09 20:05:00", kHarbourLat + 0.002, kHarbourLon));
    photos.writeFile(QStringLiteral("picnic.jpg"), WindowSteps::photoTaken("2026:05:21 13:00:00", kHarbourLat, kHarbourLon));
    pickedFolders = {photos.path()};
    startFansComputer();
    if (HasFatalFailure())
        return;
    window = openWindow();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));
    ASSERT_TRUE(waitUntil([&] { return find(*window, QStringLiteral("menuRow_join")); }));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_join")));
    ASSERT_TRUE(waitUntil([] { return shownSheet<JoinArchiveView>(); }));
    JoinArchiveView &join = *shownSheet<JoinArchiveView>();
    auto *codeField = join.findChild<QLineEdit *>(QStringLiteral("joinCodeField"));
    ASSERT_TRUE(codeField);
    QTest::keyClicks(codeField, code.toLower());
    QTest::keyClick(codeField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(join, QStringLiteral("joinArchiveName")); }));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::click(join, QStringLiteral("joinButton")); }));
    ASSERT_TRUE(waitUntil([&] { return find(join, QStringLiteral("joinScanNow")); }));
    ASSERT_EQ(root->archives().joinedArchives().size(), 1);
    EXPECT_EQ(root->archives().joinedArchives().first().inviteCode, code);
    ASSERT_TRUE(WindowSteps::click(join, QStringLiteral("joinScanNow")));

    // The search reads the archive's two events, searches the folder and
    // finds the two photos taken at them.
    MacArchiveView *search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        clickAnywhere(QStringLiteral("usernameSkip")); // a new user may first be asked for a username
        search = shownSheet<MacArchiveView>();
        return search && search->controller().recordChecked();
    }));
    ASSERT_FALSE(search->controller().recordFailed());
    ASSERT_EQ(search->controller().events().size(), 2);
    ASSERT_TRUE(WindowSteps::click(*search, QStringLiteral("addFolder")));
    ASSERT_TRUE(waitUntil([&] { return find(*search, QStringLiteral("folderToggle")); }));
    MacPhotoSearch &photoSearch = search->controller().search();
    ASSERT_TRUE(WindowSteps::click(*search, QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return photoSearch.phase().kind == SearchPhase::Kind::done; }));
    QStringList matched;
    for (const MacMatch &match : photoSearch.matches())
        matched << QFileInfo(QString::fromUtf8(*match.item->file)).fileName();
    matched.sort();
    ASSERT_EQ(matched, (QStringList{"crowd.jpg", "stage.jpg"}));

    // Send: the fan agrees to the trust statement when asked and gives a credit.
    ASSERT_TRUE(WindowSteps::click(*search, QStringLiteral("sendBarSend")));
    QWidget *upload = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        upload = shownAnywhere(QStringLiteral("uploadView"));
        return upload && find<QWidget>(*upload, QStringLiteral("uploadForm"));
    }));
    if (auto *creditName = find<QLineEdit>(*upload, QStringLiteral("creditName")); creditName && creditName->text().isEmpty())
        QTest::keyClicks(creditName, QStringLiteral("Demo Fan"));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::click(*upload, QStringLiteral("startUpload")); }));
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *check = WindowSteps::find(*top, QStringLiteral("trustCheck")); check && !check->isChecked())
                check->click();
        clickAnywhere(QStringLiteral("trustAgree"));
        return find<QWidget>(*upload, QStringLiteral("uploadCompletion")) != nullptr;
    })) << root->uploads().phase().failureText.toStdString();
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("uploadedLine"))->text(), u"2 photos uploaded");
    window.reset();

    // The owner's Drive holds the two photos, in an event folder of the
    // archive's own folder, all of it the owner's.
    int photosStored = 0;
    QHash<QString, QJsonObject> driveById;
    for (const QJsonValue &file : cloud->driveFiles())
        driveById.insert(file[u"id"].toString(), file.toObject());
    for (const QJsonObject &file : std::as_const(driveById)) {
        if (!file[u"name"].toString().endsWith(u".jpg"))
            continue;
        ++photosStored;
        const QJsonObject eventFolder = driveById.value(file[u"parents"][0].toString());
        EXPECT_EQ(eventFolder[u"parents"][0].toString(), created.driveFolderId) << file[u"name"].toString().toStdString();
        EXPECT_EQ(file[u"ownerUid"].toString(), kNewOwner[u"uid"].toString());
        EXPECT_FALSE(cloud->driveContent(file[u"id"].toString()).isEmpty());
    }
    EXPECT_EQ(photosStored, 2);

    // Back on the owner's computer, the archive's row on the home page counts them.
    restartOwnersComputer();
    if (HasFatalFailure())
        return;
    window = openWindow();
    const QString rowName = QStringLiteral("homeArchive_") + HomeText::archiveIdText(created);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, rowName); }));
    QWidget &row = *find<QWidget>(*window, rowName);
    EXPECT_TRUE(waitUntil([&] {
        const QLabel *photosCount = find<QLabel>(row, QStringLiteral("driveCountPhotos"));
        return photosCount && photosCount->text() == u"2 photos";
    })) << find<QLabel>(row, QStringLiteral("driveCountState"))->text().toStdString();
}

// A friend's tag notice offers an archive of one's own: the form opens with
// the tagged event as the archive's one event and a name made from it.
TEST_F(CreateArchiveRoad, ATagNoticeOpensTheFormWithItsEventAndAName)
{
    makeRoot();
    std::unique_ptr<MainWindow> window = openWindow();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));
    root->sheets().run(QStringLiteral("notifications"));
    ASSERT_TRUE(waitUntil([] { return shownSheet<NotificationsView>(); }));

    NotificationEntry tag;
    tag.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    tag.type = NotificationType::friendTagged;
    tag.recipientUid = kNewOwner[u"uid"].toString();
    tag.message = QStringLiteral("demo_fan tagged you at Harbour Night");
    tag.metadata = QHash<QString, QString>{{QStringLiteral("eventName"), QStringLiteral("Harbour Night")},
                                           {QStringLiteral("eventVenue"), QStringLiteral("Pier 4")},
                                           {QStringLiteral("eventLat"), QStringLiteral("40.7")},
                                           {QStringLiteral("eventLon"), QStringLiteral("-74")},
                                           {QStringLiteral("eventDate"), QStringLiteral("2026-05-07T19:00:00Z")}};
    tag.createdAt = QStringLiteral("2026-05-08T10:00:00Z");
    Q_EMIT shownSheet<NotificationsView>()->tagChosen(tag);
    ASSERT_TRUE(waitUntil([] { return clickAnywhere(QStringLiteral("tagCreateOwn")); }));

    ASSERT_TRUE(waitUntil([] { return createSheet(); }));
    CreateArchiveView &sheet = *createSheet();
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("createNameField"))->text(), u"My Harbour Night Archive");
    const std::optional<ArchiveEvent> event = sheet.controller().inputs().prefillEvent;
    ASSERT_TRUE(event);
    EXPECT_EQ(event->venue, u"Pier 4");
    EXPECT_EQ(event->date, QDateTime(QDate(2026, 5, 7), QTime(19, 0), QTimeZone::utc()));
}
