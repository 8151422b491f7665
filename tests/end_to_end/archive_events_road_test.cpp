// An owner's event changes on the way from the detail page to a contributor,
// against the stand-in cloud with its demo seed. The fan joined the demo
// archive earlier on a computer of their own; the demo owner edits an event's
// date and radius from the detail page, adds an event and removes another
// through "Manage Events"; the fan's next start shows the archive as changed.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "app/menu_row_button.h"
#include "app/menu_rows.h"
#include "gates/terms_gate.h"
#include "kit/lv_sheet_frame.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/json_codec.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/archive/archive_event_changes.h"
#include "screens/archive/manage_events_sheet.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

// One root is alive at a time, and the test replaces it to move between the fan's computer and the
// owner's. What crosses over is the cloud record they share, while each computer keeps its session
// and archives in its own stores. Changes go in through the owner's real widgets and are read back
// from the fan's detail page. Every step that opens a window or writes to the cloud is followed by
// a wait, because the result arrives through the event loop.
const QJsonObject kEventsFan{{QStringLiteral("uid"), QStringLiteral("100000000000000000002")},
                             {QStringLiteral("email"), QStringLiteral("fan@loomvale.test")},
                             {QStringLiteral("name"), QStringLiteral("Demo Fan")}};
const QString kDemoCode = QStringLiteral("TAVR-DEMO-2024");
// These ids must match the events in the demo seed, since the test finds both events by id.
const QUuid kOpeningNight = QUuid::fromString(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01"));
const QUuid kClosingShow = QUuid::fromString(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02"));

// Sheets open as windows of their own, so a search below the main window would miss them. The
// first match wins and null means none is showing; callers that use the result directly wait for
// the sheet first.
template<typename T = QWidget>
T *shownInAnyWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *found = find<T>(*top, name))
            return found;
    return nullptr;
}

// Returns a copy, so the result stays valid when the archive passed in is a temporary, as
// currentArchive() may give.
std::optional<ArchiveEvent> eventOf(const Archive &archive, const QUuid &id)
{
    for (const ArchiveEvent &event : archive.archiveEvents) {
        if (event.id == id)
            return event;
    }
    return std::nullopt;
}

// Looks up by name because an event added in the editor has an id the test can't know beforehand.
std::optional<ArchiveEvent> eventNamed(const Archive &archive, const QString &name)
{
    for (const ArchiveEvent &event : archive.archiveEvents) {
        if (event.eventName == name)
            return event;
    }
    return std::nullopt;
}

} // namespace

class ArchiveEventsRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        config.nominatimUrl = cloud->nominatimUrl();
        QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        cloud->seed(json(file.readAll())[u"database"]);
    }

    // The fan's own computer: its defaults, keychain and data folder.
    struct Computer {
        IsolatedDefaults defaults;
        MemoryKeychain keychain;
        TempDir memory;
    };

    // A root over the given computer, signed in as `account` once started;
    // a later start restores the session kept there.
    void startOn(Computer &computer, const QJsonObject &account, bool restoring = false)
    {
        // The old root goes first: assigning over it would build the new one while the old was
        // still alive.
        root.reset();
        signInAs(account);
        // Recorded under this account's own key, as if the current terms had been agreed to here
        // earlier.
        computer.defaults.defaults().setString(TermsGate::termsKey(account[u"uid"].toString()), config.termsVersion);
        MacSources::Dependencies sources{
            .defaults = computer.defaults.defaults(),
            .memoryBaseDir = computer.memory.path(),
            .clock = clock,
            .pickFolders = [this] { return pickedFolders; },
            .scan = scan,
        };
        root = std::make_unique<LVAppRoot>(RootPlatform{
            .defaults = computer.defaults.defaults(),
            .keychain = computer.keychain,
            .config = config,
            .application = UIApplication::shared(),
            .clock = clock,
            .sources = sources,
            .dataBaseDir = computer.memory.path(),
        });
        root->auth().setBrowser(browser.opener());
        if (!restoring) {
            ASSERT_TRUE(startSignedIn());
            return;
        }
        // The spy is connected before start(), so a launchRefreshed emitted while that task runs
        // is recorded too.
        QSignalSpy refreshed(root.get(), &LVAppRoot::launchRefreshed);
        runTask(root->start());
        ASSERT_TRUE(root->auth().isSignedIn());
        ASSERT_TRUE(waitFor(refreshed));
    }

    // The shell works on services of the current root, so a root must exist first, and the window
    // has to be dropped before that root is replaced.
    std::unique_ptr<MainWindow> openWindow()
    {
        auto window = std::make_unique<MainWindow>();
        window->setCentralWidget(new LVPauseGate(root->pauseGate(), new MacShell(root->shellServices())));
        window->show();
        return window;
    }

    // Goes by way of the home page row, whose name is made from the archive's id. It returns a
    // pointer, so it can't use ASSERT macros; on failure the result is null and the caller asserts
    // it.
    ArchiveDetailView *openDetail(MainWindow &window, const Archive &archive)
    {
        const QString rowName = QStringLiteral("homeArchive_") + HomeText::archiveIdText(archive);
        EXPECT_TRUE(waitUntil([&] { return find<QWidget>(window, rowName); }));
        QWidget *row = find<QWidget>(window, rowName);
        if (!row || !WindowSteps::click(*row, QStringLiteral("homeArchiveSummary")))
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return find<ArchiveDetailView>(window, QStringLiteral("archiveDetail")); }));
        return find<ArchiveDetailView>(window, QStringLiteral("archiveDetail"));
    }

    Computer fanComputer;
};

TEST_F(ArchiveEventsRoad, TheOwnersEventChangesReachTheFansNextStart)
{
    // The fan joined the archive on their computer some time ago.
    startOn(fanComputer, kEventsFan);
    root->archives().addJoinedArchive(runTask(root->invites().lookupInvite(kDemoCode)));
    // Without this the joined archive might not be there for the fan's second start, which reads
    // the same data folder.
    root->archives().save();
    const QUuid archiveId = root->archives().joinedArchives().first().id;

    // The owner, on theirs.
    root.reset();
    signInAs(demo);
    // The owner's computer is the fixture's own set of stores, separate from fanComputer.
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    makeRoot();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return root->archives().myArchives().size() == 1; }));
    std::unique_ptr<MainWindow> window = openWindow();
    const Archive owned = root->archives().myArchives().first();
    ArchiveDetailView *detail = openDetail(*window, owned);
    ASSERT_TRUE(detail);
    // The edit below dereferences this event, so it must have loaded first.
    ASSERT_TRUE(waitUntil([&] { return eventOf(detail->controller().currentArchive(), kOpeningNight).has_value(); }));

    // Edit the opening night: a later day, a wider radius.
    detail->editEvent(*eventOf(detail->controller().currentArchive(), kOpeningNight));
    ASSERT_TRUE(waitUntil([] { return shownInAnyWindow(QStringLiteral("eventEditSheet")); }));
    shownInAnyWindow<QDateEdit>(QStringLiteral("eventEditDate"))->setDate(QDate(2024, 6, 8));
    // The slider counts tenths of a kilometre: 25 is the 2.5 km checked at the end.
    shownInAnyWindow<QSlider>(QStringLiteral("eventEditRadius"))->setValue(25);
    shownInAnyWindow<QAbstractButton>(QStringLiteral("eventEditSave"))->click();
    ASSERT_TRUE(waitUntil([] { return !shownInAnyWindow(QStringLiteral("eventEditSheet")); }));

    // Add an event through "Manage Events" (its editor stores the event and
    // links it into the archive), and remove the closing show.
    ASSERT_TRUE(WindowSteps::click(*detail, QStringLiteral("archiveDetailManageEvents")));
    ASSERT_TRUE(waitUntil([] { return shownInAnyWindow(QStringLiteral("manageEventsSheet")); }));
    auto *manage = shownInAnyWindow<ArchiveEventsView>(QStringLiteral("manageEventsSheet"));
    shownInAnyWindow<QAbstractButton>(QStringLiteral("manageEventsAdd"))->click();
    ASSERT_TRUE(waitUntil([] { return shownInAnyWindow(QStringLiteral("eventEditor")); }));
    QWidget &editor = *shownInAnyWindow(QStringLiteral("eventEditor"));
    QTest::keyClicks(find<QLineEdit>(editor, QStringLiteral("eventName")), QStringLiteral("Encore"));
    auto *venue = find<QLineEdit>(editor, QStringLiteral("venueSearch"));
    QTest::keyClicks(venue, QStringLiteral("Brooklyn Steel"));
    QTest::keyClick(venue, Qt::Key_Return);
    // Results come back from the geocoding request, so the row doesn't exist right after Return.
    ASSERT_TRUE(waitUntil([&] { return find(editor, QStringLiteral("venueResult")); }));
    find(editor, QStringLiteral("venueResult"))->click();
    find<QDateEdit>(editor, QStringLiteral("eventDate"))->setDate(QDate(2024, 9, 1));
    // click() does nothing on a disabled button, so this fails here instead of as a timeout below.
    ASSERT_TRUE(find(editor, QStringLiteral("save"))->isEnabled());
    find(editor, QStringLiteral("save"))->click();
    ASSERT_TRUE(waitUntil([] { return !shownInAnyWindow(QStringLiteral("eventEditor")); }));
    // The sidebar's row of the archive counts it at once.
    const auto *menuRow = find<MenuRowButton>(*window, QStringLiteral("menuRow_") + MenuRows::archiveCommand(owned.id));
    ASSERT_TRUE(menuRow);
    // Opening night, closing show and Encore make three; the closing show is removed only further
    // down.
    EXPECT_EQ(menuRow->row().subtitle, QStringLiteral("Owner · 3 events"));
    // The owned archives in the owner's cloud record carry it too.
    const QString ownedArchives = QStringLiteral("users/") + demo[u"uid"].toString() + QStringLiteral("/ownedArchives");
    EXPECT_TRUE(waitUntil([&] { return JsonCodec::serialize(cloud->databaseAt(ownedArchives)).contains("Encore"); }));
    // This only raises the question; the removal waits for the confirm button.
    manage->askToRemove(kClosingShow.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(waitUntil([] { return shownInAnyWindow<QAbstractButton>(QStringLiteral("removeEventConfirm")); }));
    shownInAnyWindow<QAbstractButton>(QStringLiteral("removeEventConfirm"))->click();
    qobject_cast<LVSheetFrame *>(manage->window())->reject();
    // The fan must not start before the owner's edits are written. Not being busy says only that
    // writing has ended, so the problem text is checked as well.
    ASSERT_TRUE(waitUntil([&] { return !root->archives().recordEdits().isBusy(owned.id); }));
    EXPECT_TRUE(root->archives().recordEdits().writeProblem().isEmpty());
    // Dropped before startOn destroys the root whose services it uses.
    window.reset();

    // The fan's next start: the detail page's refresh brings the changes.
    startOn(fanComputer, kEventsFan, true);
    window = openWindow();
    const std::optional<Archive> joined = root->archives().archive(archiveId);
    ASSERT_TRUE(joined);
    detail = openDetail(*window, *joined);
    ASSERT_TRUE(detail);
    // Encore's arrival shows that the refreshed record is in; the checks below then read a single
    // copy of it.
    ASSERT_TRUE(waitUntil([&] { return eventNamed(detail->controller().currentArchive(), QStringLiteral("Encore")).has_value(); }));
    const Archive seen = detail->controller().currentArchive();
    const std::optional<ArchiveEvent> opening = eventOf(seen, kOpeningNight);
    ASSERT_TRUE(opening);
    // Compared in UTC, because midnight UTC on 8 June is still 7 June in New York.
    EXPECT_EQ(opening->date.toUTC().date(), QDate(2024, 6, 8));
    EXPECT_EQ(opening->radiusKm, 2.5);
    EXPECT_FALSE(eventOf(seen, kClosingShow));
    EXPECT_EQ(eventNamed(seen, QStringLiteral("Encore"))->venue, QStringLiteral("Brooklyn Steel"));
}
