// An event added through the editor, against the stand-in cloud with its demo
// seed: the demo owner opens "Manage Events" on the archive's page, adds an
// event at Madison Square Garden found by the place search, over a date range
// with a time window; the archive's page shows it; a contributor who joined
// the archive on a computer of their own searches a folder, and the photo
// taken there in that window matches the new event, the others don't. A
// marathon picked from the course shelf adds one event per race day.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/terms_gate.h"
#include "kit/year_grouped_list.h"
#include "kit/year_grouped_model.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "model/archive_manager.h"
#include "platform/picture_library.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"
#include "search/mac_photo_search.h"
#include "support/media_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using WindowSteps::find;
using WindowSteps::photoTaken;

namespace {

// The uid does double duty: the sign-in uses it, and startAsFan builds the accepted-terms key from
// it, so both must read this one object.
const QJsonObject kRoadFan{{QStringLiteral("uid"), QStringLiteral("100000000000000000003")},
                           {QStringLiteral("email"), QStringLiteral("road.fan@loomvale.test")},
                           {QStringLiteral("name"), QStringLiteral("Road Fan")}};
// A key under the seed's invites, which SetUp loads into the cloud; without that seed the
// contributor's invite lookup would have nothing to find.
const QString kRoadDemoCode = QStringLiteral("TAVR-DEMO-2024");
// Where the stand-in's place search puts Madison Square Garden.
constexpr double gardenLat = 40.7505;
constexpr double gardenLon = -73.9934;

// Looks through each top-level widget because the sheet and the editor need not sit inside the
// main window. The null result matters as much as a hit: the tests wait for it to know that the
// editor has closed.
template<typename T = QWidget>
T *inAnyWindow(const QString &name)
{
    // The first hit wins and Qt promises no order for this list, so a name looked up here should
    // be in use in one open window at a time.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *found = find<T>(*top, name))
            return found;
    return nullptr;
}

} // namespace

// The two computers share the cloud, config and clock but no local storage. An event the owner
// adds can therefore reach the contributor only through the cloud, which is what the first test
// relies on.
class EventEditorRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        config.nominatimUrl = cloud->nominatimUrl();
        config.mapTilesUrl = cloud->mapTilesUrl();
        QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        cloud->seed(json(file.readAll())[u"database"]);
    }

    // A root on the contributor's own computer, signed in as them.
    void startAsFan()
    {
        // The owner's root is ended before the contributor's is built, so the two never run side
        // by side on the shared clock, scan and browser.
        root.reset();
        signInAs(kRoadFan);
        // Written to fanDefaults, the store the new root is given, and before that root exists, so
        // the current terms already count as accepted when the contributor signs in.
        fanDefaults.defaults().setString(TermsGate::termsKey(kRoadFan[u"uid"].toString()), config.termsVersion);
        fanDefaults.defaults().setString(PictureLibrary::folderKey, fanLibrary.path());
        // The folder picker is a lambda that reads pickedFolders when it is called, so a test may
        // fill that list after the root has been built.
        MacSources::Dependencies sources{
            .defaults = fanDefaults.defaults(),
            .memoryBaseDir = fanMemory.path(),
            .clock = clock,
            .pickFolders = [this] { return pickedFolders; },
            .scan = scan,
        };
        // Defaults, keychain and data folder are the contributor's own, and the defaults and
        // folder are the same ones handed to the sources above, so both halves of the app read one
        // computer's state.
        root = std::make_unique<LVAppRoot>(RootPlatform{
            .defaults = fanDefaults.defaults(),
            .keychain = fanKeychain,
            .config = config,
            .application = UIApplication::shared(),
            .clock = clock,
            .sources = sources,
            .dataBaseDir = fanMemory.path(),
        });
        root->auth().setBrowser(browser.opener());
        ASSERT_TRUE(startSignedIn());
    }

    // The owned archive's page in the window, and its "Manage Events" sheet's
    // "add", which opens the editor.
    void openAddEvent(MainWindow &window, const Archive &owned, ArchiveDetailView *&detail)
    {
        window.setCentralWidget(new MacShell(root->shellServices()));
        window.show();
        const QString rowName = QStringLiteral("homeArchive_") + HomeText::archiveIdText(owned);
        ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, rowName); }));
        // The click is looked up inside this archive's row, since the summary's name carries no id
        // while the row's name does.
        ASSERT_TRUE(WindowSteps::click(*find<QWidget>(window, rowName), QStringLiteral("homeArchiveSummary")));
        ASSERT_TRUE(waitUntil([&] { return find<ArchiveDetailView>(window, QStringLiteral("archiveDetail")); }));
        detail = find<ArchiveDetailView>(window, QStringLiteral("archiveDetail"));
        ASSERT_TRUE(WindowSteps::click(*detail, QStringLiteral("archiveDetailManageEvents")));
        ASSERT_TRUE(waitUntil([] { return inAnyWindow<QAbstractButton>(QStringLiteral("manageEventsAdd")); }));
        inAnyWindow<QAbstractButton>(QStringLiteral("manageEventsAdd"))->click();
        ASSERT_TRUE(waitUntil([] { return inAnyWindow(QStringLiteral("eventEditor")); }));
    }

    // These are members rather than locals of startAsFan because the root built there is still in
    // use after that function returns.
    IsolatedDefaults fanDefaults;
    MemoryKeychain fanKeychain;
    TempDir fanMemory;
    TempDir fanLibrary;
};

TEST_F(EventEditorRoad, AnEventAddedInTheEditorIsMatchedByAContributorsSearch)
{
    // The owner opens the archive's page and its "Manage Events".
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    // The owned archive arrives some time after sign-in, so the list is polled until it holds the
    // seed's single archive.
    ASSERT_TRUE(waitUntil([&] { return root->archives().myArchives().size() == 1; }));
    const Archive owned = root->archives().myArchives().first();
    auto window = std::make_unique<MainWindow>();
    ArchiveDetailView *detail = nullptr;
    // A fatal assertion inside the helper leaves only the helper. The wrapper ends the test too,
    // before a null detail or a missing editor is dereferenced.
    ASSERT_NO_FATAL_FAILURE(openAddEvent(*window, owned, detail));
    // This reference is good only until the save closes the editor; later steps go through detail
    // instead.
    QWidget &editor = *inAnyWindow(QStringLiteral("eventEditor"));

    // The name, then the venue: typed, searched with Return, chosen.
    QTest::keyClicks(find<QLineEdit>(editor, QStringLiteral("eventName")), QStringLiteral("Knicks Home Stand"));
    auto *venue = find<QLineEdit>(editor, QStringLiteral("venueSearch"));
    QTest::keyClicks(venue, QStringLiteral("Madison Square Garden"));
    QTest::keyClick(venue, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find(editor, QStringLiteral("venueResult")); }));
    find(editor, QStringLiteral("venueResult"))->click();
    // The wait is on visibility, not on presence: the card is looked up and dereferenced on each
    // poll, so it has to exist even while no place is chosen.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(editor, QStringLiteral("placeCard"))->isVisible(); }));

    // 20 to 22 October, from 7 to 11 in the evening.
    for (QAbstractButton *mode : editor.findChildren<QAbstractButton *>(QStringLiteral("dateMode")))
        if (mode->text() == u"Date Range")
            mode->click();
    find<QDateEdit>(editor, QStringLiteral("fromDate"))->setDate(QDate(2026, 10, 20));
    find<QDateEdit>(editor, QStringLiteral("toDate"))->setDate(QDate(2026, 10, 22));
    // The times are optional, so each toggle is clicked before its time is set; the added event is
    // later checked to hold both.
    find<QCheckBox>(editor, QStringLiteral("startToggle"))->click();
    find<QTimeEdit>(editor, QStringLiteral("startTime"))->setTime(QTime(19, 0));
    find<QCheckBox>(editor, QStringLiteral("endToggle"))->click();
    find<QTimeEdit>(editor, QStringLiteral("endTime"))->setTime(QTime(23, 0));
    auto *save = find(editor, QStringLiteral("save"));
    // Clicking a disabled button does nothing in Qt, so an incomplete form is reported here rather
    // than as a timeout while waiting for the editor to close.
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(waitUntil([] { return !inAnyWindow(QStringLiteral("eventEditor")); }));

    // The archive's page shows the event, and its shared record holds it.
    const auto garden = [](const Archive &archive) {
        // The iterator points into the archive passed in. Callers therefore keep a named copy and
        // compare with that copy's end; a temporary would leave it dangling.
        return std::find_if(archive.archiveEvents.begin(), archive.archiveEvents.end(),
                            [](const ArchiveEvent &e) { return e.eventName == u"Knicks Home Stand"; });
    };
    // The archive is fetched afresh on each poll, because a copy taken once would never show the
    // new event.
    ASSERT_TRUE(waitUntil([&] {
        const Archive shown = detail->controller().currentArchive();
        return garden(shown) != shown.archiveEvents.end();
    }));
    const Archive shown = detail->controller().currentArchive();
    const ArchiveEvent added = *garden(shown);
    EXPECT_EQ(added.venue, u"Madison Square Garden");
    ASSERT_TRUE(added.endDate);
    ASSERT_TRUE(added.startTime);
    ASSERT_TRUE(added.endTime);
    // The edit must have left for the cloud before this root is destroyed, or the contributor
    // could join a record without the event. No longer being busy does not prove success, hence
    // the check for a write problem.
    ASSERT_TRUE(waitUntil([&] { return !root->archives().recordEdits().isBusy(owned.id); }));
    EXPECT_TRUE(root->archives().recordEdits().writeProblem().isEmpty());
    // The shell in this window was built from the owner's root, so it goes before startAsFan
    // destroys that root.
    window.reset();

    // The contributor joined the archive; their folder holds a photo from the
    // second evening at the Garden, one from that afternoon, and one from the
    // evening after the range.
    startAsFan();
    root->archives().addJoinedArchive(runTask(root->invites().lookupInvite(kRoadDemoCode)));
    root->archives().save();
    // The contributor's storage began empty, so the first joined archive is the one just added.
    // The card below is named by this id.
    const QUuid joinedId = root->archives().joinedArchives().first().id;
    TempDir photos;
    // All three photos lie at the Garden's centre, so only time can separate them. 21 October
    // 20:30 is inside both the dates and 19:00 to 23:00; 14:00 that day fails the hours; 23
    // October 20:30 fits the hours but is a day late. The afternoon photo also proves that the
    // hours apply to each day: one unbroken span from the 20th at 19:00 to the 22nd at 23:00 would
    // include it.
    photos.writeFile(QStringLiteral("tipoff.jpg"), photoTaken("2026:10:21 20:30:00", gardenLat, gardenLon));
    photos.writeFile(QStringLiteral("afternoon.jpg"), photoTaken("2026:10:21 14:00:00", gardenLat, gardenLon));
    photos.writeFile(QStringLiteral("after.jpg"), photoTaken("2026:10:23 20:30:00", gardenLat, gardenLon));
    pickedFolders = {photos.path()};

    window = std::make_unique<MainWindow>();
    window->setCentralWidget(new MacShell(root->shellServices()));
    window->show();
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_Search this computer")));
    const QString card = QStringLiteral("hubCard_") + joinedId.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(waitUntil([&] { return find(*window, card); }));
    ASSERT_TRUE(WindowSteps::click(*window, card));
    MacArchiveView *screen = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen = find<MacArchiveView>(*window, QStringLiteral("macArchiveView"));
        // Waiting for the record check matters because the event list is read right after it and
        // must already hold the owner's addition.
        return screen && screen->controller().recordChecked();
    }));
    // The search screen's events carry their ids as text, so the QUuid is written without braces
    // and in capitals to compare equal.
    const QString addedId = added.id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(std::any_of(screen->controller().events().begin(), screen->controller().events().end(),
                            [&](const MacEvent &event) { return event.id == addedId; }));

    // Only the new event is searched for.
    auto *list = find<YearGroupedList>(*window, QStringLiteral("pickerList"));
    ASSERT_NE(list, nullptr);
    for (const MacEvent &event : screen->controller().events()) {
        if (event.id == addedId)
            continue;
        // Rows can be nested under year groups, so the match is recursive from the first row, and
        // it stops at one hit.
        const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), YearGroupedModel::IdRole,
                                                          event.id, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(rows.size(), 1);
        // visualRect is in viewport coordinates, so the click goes to the viewport, and the row
        // must be in view for it to land. Events start out picked, so one click takes this one
        // out.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
    }
    EXPECT_EQ(screen->controller().picked(), QSet<QString>{addedId});
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("addFolder")));
    ASSERT_TRUE(waitUntil([&] { return find(*window, QStringLiteral("folderToggle")); }));
    MacPhotoSearch &search = screen->controller().search();
    find(*window, QStringLiteral("searchButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    QStringList matched;
    for (const MacMatch &match : search.matches())
        matched << QFileInfo(QString::fromUtf8(*match.item->file)).fileName();
    // Comparing the whole list rules out the two other photos and also a second match for the same
    // one.
    EXPECT_EQ(matched, QStringList{QStringLiteral("tipoff.jpg")});
}

TEST_F(EventEditorRoad, ACourseFromTheShelfAddsOneEventPerRaceDayToTheArchive)
{
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return root->archives().myArchives().size() == 1; }));
    const Archive owned = root->archives().myArchives().first();
    auto window = std::make_unique<MainWindow>();
    ArchiveDetailView *detail = nullptr;
    ASSERT_NO_FATAL_FAILURE(openAddEvent(*window, owned, detail));
    QWidget &editor = *inAnyWindow(QStringLiteral("eventEditor"));

    // The shelf's mode fetches the demo shelf; the marathon is picked from its menu.
    for (QAbstractButton *mode : editor.findChildren<QAbstractButton *>(QStringLiteral("areaMode")))
        if (mode->accessibleName() == u"Popular Race Routes")
            mode->click();
    QComboBox *courses = nullptr;
    // The assignment inside the condition is deliberate: courses stays null until the picker
    // appears, and is ready to use once the wait ends.
    ASSERT_TRUE(waitUntil([&] { return (courses = find<QComboBox>(editor, QStringLiteral("courseShelfPicker"))) != nullptr; }));
    const int marathon = courses->findText(QStringLiteral("New York City Marathon — Five boroughs · 42.2 km"));
    ASSERT_GE(marathon, 0);
    courses->setCurrentIndex(marathon);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the test emits it itself.
    emit courses->activated(marathon);
    EXPECT_EQ(find<QLabel>(editor, QStringLiteral("courseDaysNote"))->text(), u"2 race days will be added when you save.");
    auto *save = find(editor, QStringLiteral("save"));
    ASSERT_TRUE(save->isEnabled());
    save->click();
    ASSERT_TRUE(waitUntil([] { return !inAnyWindow(QStringLiteral("eventEditor")); }));

    // The archive holds one locked race day per held race, the skipped season left out.
    QStringList raceDays;
    ASSERT_TRUE(waitUntil([&] {
        // Cleared on each poll; otherwise one race day seen in two polls would count as two and
        // end the wait early.
        raceDays.clear();
        for (const ArchiveEvent &event : detail->controller().currentArchive().archiveEvents)
            if (event.venue == u"New York City Marathon")
                raceDays.append(event.eventName);
        return raceDays.size() == 2;
    }));
    // The order is checked too: 2024 comes before 2023, and only the 2023 name carries a note
    // after the dash.
    EXPECT_EQ(raceDays, (QStringList{QStringLiteral("New York City Marathon 2024"),
                                     QStringLiteral("New York City Marathon 2023 — Sunny and cool")}));
    ASSERT_TRUE(waitUntil([&] { return !root->archives().recordEdits().isBusy(owned.id); }));
    EXPECT_TRUE(root->archives().recordEdits().writeProblem().isEmpty());
}
