/*
 * Drives the shell the way a user does: finds controls by object name, clicks them or sends keys,
 * lets queued work run through waitUntil, and checks panes, stored defaults and the root's state.
 * Each ShellTest case prepares the fixture, makes the root, and then builds a MacShell over the
 * root's services; the shell is local to the test, so it is gone before TearDown drops the root.
 * The SingleInstance tests at the end need no root and talk over a socket in a temporary
 * directory.
 */
#include "root_fixture.h"

#include "app/mac_search_hub.h"
#include "app/mac_shell.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "gates/terms_gate.h"
#include "app/menu_rows.h"
#include "kit/elided_label.h"
#include "kit/folder_row.h"
#include "kit/source_text.h"
#include "screens/archive_search/mac_archive_view.h"
#include "platform/picture_library.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/safety/lv_terms_gate.h"
#include "platform/user_defaults.h"
#include "search/mac_photo_search.h"
#include "sources/mac_file_info.h"

#include <QAbstractButton>
#include <QDir>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Searches the whole tree below `parent`, hidden widgets included, and gives null when nothing has
// both the name and the type T. Looking up a label without naming its type therefore finds
// nothing.
template<typename T = QAbstractButton>
T *child(QWidget &parent, const QString &name)
{
    return parent.findChild<T *>(name);
}

// The controls of that name that show; a get-ready control keeps the ones of
// its other states hidden.
template<typename T = QAbstractButton>
QList<T *> shown(QWidget &parent, const QString &name)
{
    // Visibility is judged relative to `parent`, so this also works in a shell that was never
    // shown on screen.
    QList<T *> visible;
    for (T *widget : parent.findChildren<T *>(name))
        if (widget->isVisibleTo(&parent))
            visible << widget;
    return visible;
}

// The ASSERT leaves only this helper: after a missing button the test goes on, already marked as
// failed. A hidden button is clicked all the same, a disabled one does nothing.
void click(QWidget &parent, const QString &name)
{
    QAbstractButton *button = child(parent, name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

// For names that several widgets carry, one for each state or row. Insists on exactly one that
// shows, so the click can't land on a hidden twin.
void clickShown(QWidget &parent, const QString &name)
{
    const QList<QAbstractButton *> buttons = shown(parent, name);
    ASSERT_EQ(buttons.size(), 1) << name.toStdString();
    buttons.first()->click();
}

// Reads what the stack really displays, where shell.pane() gives the shell's own idea of the pane.
QString currentPane(MacShell &shell)
{
    return shell.findChild<QStackedWidget *>(QStringLiteral("shellDetail"))->currentWidget()->objectName();
}

// The archive search screen on view, if one is.
MacArchiveView *shownArchiveScreen(MacShell &shell)
{
    // Screens of other archives stay in the shell while hidden, hence the check. isVisible needs
    // the shell itself to be on screen, so show() has to come first.
    for (MacArchiveView *screen : shell.findChildren<MacArchiveView *>())
        if (screen->isVisible())
            return screen;
    return nullptr;
}

Archive ownedArchive(const QString &name)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.isOwner = true;
    return archive;
}

// The hub names its cards after the id in upper case and without braces, while QUuid writes lower
// case.
QString cardName(const Archive &archive)
{
    return QStringLiteral("hubCard_") + archive.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

class ShellTest : public RootFixture {};

TEST_F(ShellTest, TheSidebarFollowsSignInAndSignOutReturnsHome)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    MacShell shell(r.shellServices());
    shell.resize(1380, 900);
    shell.show();
    // Nobody is signed in yet, and the sidebar belongs to a signed-in user.
    EXPECT_FALSE(shell.sidebarShown());
    EXPECT_EQ(currentPane(shell), u"homeView");

    // Set up before the click, so the end of the refresh can't slip past unseen.
    QSignalSpy refreshed(&r.lifecycle(), &SessionLifecycle::refreshEnded);
    click(shell, QStringLiteral("signInButton"));
    ASSERT_TRUE(waitFor(refreshed));
    EXPECT_TRUE(shell.sidebarShown());
    EXPECT_EQ(currentPane(shell), u"homeView");
    // With no archive loaded, value(0) gives an empty one instead of crashing, and the wait below
    // then fails.
    const QString id = r.archives().myArchives().value(0).id.toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>(shell, QStringLiteral("homeArchive_") + id); }));
    // The address is someone's text: shown isolated and cut to the sidebar, whole only in a plain tool tip.
    EXPECT_EQ(child<ElidedLabel>(shell, QStringLiteral("menuEmail"))->fullText(), r.auth().userEmail());

    // Moves away from Home first; otherwise the return to Home after the sign-out would prove
    // nothing.
    click(shell, QStringLiteral("menuRow_Settings"));
    EXPECT_EQ(shell.pane(), MacPane::Settings);
    runTask(r.auth().signOut());
    EXPECT_FALSE(shell.sidebarShown());
    EXPECT_EQ(shell.pane(), MacPane::Home);
}

TEST_F(ShellTest, TheUserHidesTheSidebarFromTheToolbarTheViewMenuOrItsShortcutAndTheNextRunRemembers)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    {
        // The block ends the first window, and the shell it owns, before the next shell is made.
        // What that one knows of the choice can only come from the defaults.
        MainWindow window;
        auto *shell = new MacShell(r.shellServices());
        window.setCentralWidget(shell);
        window.offerSidebarToggle(shell->sidebarToggle());
        window.show();
        window.activateWindow();
        // A shortcut is answered only in the active window, so the key press has to wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(shell->sidebarShown());
        // The command says what it will do.
        EXPECT_EQ(shell->sidebarToggle()->text(), u"Hide Sidebar");

        // Each of the three ways flips the sidebar once: the shortcut hides it, the toolbar button
        // shows it, and the menu hides it again. The block thus ends with "hidden" stored, which
        // the next shell has to pick up.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(shell->sidebarShown());
        EXPECT_EQ(shell->sidebarToggle()->text(), u"Show Sidebar");
        EXPECT_EQ(defaults.defaults().boolean(MacShell::sidebarHiddenKey), true);

        auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("windowToolbar"));
        ASSERT_NE(toolbar, nullptr);
        // The toolbar made this button itself for the shared action, so the action is the way to
        // find it.
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(shell->sidebarToggle()));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(shell->sidebarShown());

        auto *view = window.menuBar()->findChild<QMenu *>(QStringLiteral("viewMenu"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->actions().contains(shell->sidebarToggle()));
        view->actions().first()->trigger();
        EXPECT_FALSE(shell->sidebarShown());
    }

    MacShell next(r.shellServices());
    next.show();
    EXPECT_FALSE(next.sidebarShown());
    EXPECT_EQ(next.sidebarToggle()->text(), u"Show Sidebar");
    // Signed out, the sidebar stays hidden whatever the user chose, and the toggle isn't offered.
    next.sidebarToggle()->trigger();
    // Shown again by choice just before the sign-out, so that the sign-out alone accounts for its
    // going.
    EXPECT_TRUE(next.sidebarShown());
    runTask(r.auth().signOut());
    EXPECT_FALSE(next.sidebarShown());
    EXPECT_FALSE(next.sidebarToggle()->isEnabled());
}

// The archive page takes the keyboard as it shows, so Esc goes back without
// a click into it first, however it was opened; the sidebar's "Home" leaves
// it for the home page.
TEST_F(ShellTest, TheArchivePageGoesBackOnEscAtOnceAndHomeLeavesIt)
{
    seedDemoArchive();
    // A username of their own, so no "Pick a Username" sheet comes up over the page.
    QJsonObject database = cloud->database().toObject();
    // Replaces only the users in the database read back from the cloud, so the demo archive's
    // invite stays.
    database[QStringLiteral("users")] = json(R"({"100000000000000000001": {"profile":
        {"email": "demo@loomvale.test", "username": "demo_owner"}}})");
    // The name is kept in both directions, from user to name and from name to user, and the two
    // entries have to agree.
    database[QStringLiteral("usernames")] = json(R"({"demo_owner": {"uid": "100000000000000000001"}})");
    cloud->seed(database);
    // Accepted terms, so the sidebar's words reach the home pane.
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    LVAppRoot &r = makeRoot();
    // The window as the program makes it.
    MainWindow window;
    auto *shell = new MacShell(r.shellServices());
    window.setCentralWidget(new LVPauseGate(r.pauseGate(), new LVTermsGate(r.consentServices(), shell)));
    window.offerSidebarToggle(shell->sidebarToggle());
    window.guardWorkOf(r);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(startSignedIn());
    // The name arrives after the sign-in; until it is there, the app could still take the user for
    // one without a name.
    ASSERT_TRUE(waitUntil([&] { return r.usernames().currentUsername().has_value(); }));
    const QString id = r.archives().myArchives().value(0).id.toString(QUuid::WithoutBraces).toUpper();
    // Clicks the control and waits for the page.
    const auto openFrom = [&](QAbstractButton *control) {
        // A control that wasn't found comes in as null and counts as a failed opening.
        if (!control)
            return false;
        // A mouse event at the control itself, not click(), so focus moves as it would for a user.
        QTest::mouseClick(control, Qt::LeftButton);
        // Shown means on screen with the keyboard, as the user meets it.
        return waitUntil([&] {
            // Looked up afresh in each round, since the page may not exist yet when the wait
            // begins. The keyboard counts as the page's when the page or any widget inside it has
            // the focus.
            const QWidget *page = shell->findChild<QWidget *>(QStringLiteral("archiveDetail"));
            return r.home().shownArchive() && currentPane(*shell) == u"homeView" && page && page->isVisible()
                   && window.focusWidget() && (page == window.focusWidget() || page->isAncestorOf(window.focusWidget()));
        });
    };
    // Takes a row that shows, not the first of that name, because a refresh can leave a replaced
    // row in the tree for a while. The wait fills `rows` as it goes, so the list used below is the
    // one that ended it.
    const auto homeRowSummary = [&]() -> QAbstractButton * {
        QList<QWidget *> rows;
        EXPECT_TRUE(waitUntil([&] { return !(rows = shown<QWidget>(*shell, QStringLiteral("homeArchive_") + id)).isEmpty(); }));
        return rows.isEmpty() ? nullptr : child(*rows.first(), QStringLiteral("homeArchiveSummary"));
    };
    const auto sidebarRow = [&] { return child(*shell, QStringLiteral("menuRow_archive:") + id); };

    // The two lambdas differ in type, and std::function brings them to one so that a single list
    // can hold both. Each is called only when its turn comes, so the widget is looked up fresh.
    for (const auto &control : {std::function(homeRowSummary), std::function(sidebarRow)}) {
        ASSERT_TRUE(openFrom(control()));
        // Sent to the window with no click into the page in between, and the page has to be gone
        // at once, without a wait.
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(r.home().shownArchive());
    }

    // Esc closed the page in the loop, so it is opened once more for Home to leave.
    ASSERT_TRUE(openFrom(sidebarRow()));
    click(*shell, QStringLiteral("menuRow_Home"));
    EXPECT_EQ(shell->pane(), MacPane::Home);
    EXPECT_FALSE(r.home().shownArchive());
    EXPECT_TRUE(child<QWidget>(*shell, QStringLiteral("homePage"))->isVisible());
}

TEST_F(ShellTest, ACommandShowsTheHomePaneBeforeItIsDelivered)
{
    LVAppRoot &r = makeRoot();
    MacShell shell(r.shellServices());
    shell.setPane(MacPane::SearchMac);
    std::optional<MacPane> paneWhenDelivered;
    // Tied to the shell, so the connection ends with it although the root's commands live on.
    QObject::connect(&r.commands(), &MenuCommands::command, &shell,
                     [&](const QString &word) {
                         if (word == u"profile")
                             paneWhenDelivered = shell.pane();
                     });
    shell.runCommand(QStringLiteral("profile"));
    EXPECT_EQ(shell.pane(), MacPane::Home);
    // Nothing has been delivered when runCommand returns: the pane changes at once, the word
    // follows through the event loop. A listener on the home pane is thus on view when the word
    // reaches it.
    EXPECT_FALSE(paneWhenDelivered);
    ASSERT_TRUE(waitUntil([&] { return paneWhenDelivered.has_value(); }));
    EXPECT_EQ(*paneWhenDelivered, MacPane::Home);
}

TEST_F(ShellTest, HubOpensThePickedArchiveAndComesBack)
{
    LVAppRoot &r = makeRoot();
    // The archives are set by hand only once loading has ended, not in the middle of it.
    ASSERT_TRUE(waitUntil([&] { return r.archives().isLoaded(); }));
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = QStringLiteral("Harbour Lights");
    archive.isOwner = true;
    r.archives().setMyArchives({archive});
    MacShell shell(r.shellServices());
    shell.setPane(MacPane::SearchMac);
    shell.show();
    // With one archive in the list, the note for an empty hub has to be hidden.
    EXPECT_TRUE(child<QLabel>(shell, QStringLiteral("hubNoArchives"))->isHidden());
    click(shell, QStringLiteral("hubCard_") + archive.id.toString(QUuid::WithoutBraces).toUpper());
    // The archive's screen comes up through the event loop, so its name label is awaited and not
    // expected at once.
    ASSERT_TRUE(waitUntil([&] { return child<QLabel>(shell, QStringLiteral("archiveName")); }));
    EXPECT_EQ(child<ElidedLabel>(shell, QStringLiteral("archiveName"))->fullText(), u"Harbour Lights");
    // The search screen's drive link leads to the settings pane.
    click(shell, QStringLiteral("driveSettings"));
    ASSERT_TRUE(waitUntil([&] { return shell.pane() == MacPane::Settings; }));
    // The pick outlives the pane.
    shell.setPane(MacPane::SearchMac);
    // Waits for exactly one hub, so the lookups below can't find a widget in a second one that is
    // about to be deleted.
    ASSERT_TRUE(waitUntil([&] { return shell.findChildren<MacSearchHub *>().size() == 1; }));
    ASSERT_NE(child<QLabel>(shell, QStringLiteral("archiveName")), nullptr);
    click(shell, QStringLiteral("hubBack"));
    // Checks that the list is visible, not merely there, since a hidden list would be found by
    // name too.
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>(shell, QStringLiteral("hubArchiveList"))->isVisible(); }));
}

// Each archive's screen, with its picks and its finished search, waits while
// the user is on another pane or archive; it goes with its archive.
TEST_F(ShellTest, AnArchivesSearchScreenWaitsThroughOtherPanesAndArchives)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(waitUntil([&] { return r.archives().isLoaded(); }));
    const Archive first = ownedArchive(QStringLiteral("Harbour Lights"));
    const Archive second = ownedArchive(QStringLiteral("Open Air"));
    r.archives().setMyArchives({first, second});
    MacShell shell(r.shellServices());
    shell.setPane(MacPane::SearchMac);
    shell.show();
    click(shell, cardName(first));
    ASSERT_TRUE(waitUntil([&] { return shownArchiveScreen(shell); }));
    // A QPointer turns null when the widget is deleted, which the last check relies on; a plain
    // pointer would be left dangling.
    const QPointer<MacArchiveView> firstScreen = shownArchiveScreen(shell);

    shell.setPane(MacPane::Settings);
    shell.setPane(MacPane::SearchMac);
    ASSERT_TRUE(waitUntil([&] { return shownArchiveScreen(shell); }));
    // The same object, not just a screen for the same archive: a rebuilt one would have lost its
    // picks and its finished search.
    EXPECT_EQ(shownArchiveScreen(shell), firstScreen.data());

    click(shell, QStringLiteral("hubBack"));
    click(shell, cardName(second));
    // Asks for a screen other than the first, so the wait can't end on the one just left.
    ASSERT_TRUE(waitUntil([&] { return shownArchiveScreen(shell) && shownArchiveScreen(shell) != firstScreen; }));
    click(shell, QStringLiteral("hubBack"));
    click(shell, cardName(first));
    ASSERT_TRUE(waitUntil([&] { return shownArchiveScreen(shell); }));
    EXPECT_EQ(shownArchiveScreen(shell), firstScreen.data());

    // The first archive leaves the list while its screen is on view. waitUntil delivers the
    // deferred deletes, so the pointer can turn null within the wait.
    r.archives().setMyArchives({second});
    EXPECT_TRUE(waitUntil([&] { return firstScreen.isNull(); }));
}

TEST_F(ShellTest, SettingsHoldsThePhotoCreditOfTheSignedInUserAfterWhereToSearch)
{
    LVAppRoot &r = makeRoot();
    MacShell shell(r.shellServices());
    shell.resize(1380, 900);
    shell.setPane(MacPane::Settings);
    shell.show();
    // The card is there without a user too; only the profile part inside it needs one.
    ASSERT_NE(child<QWidget>(shell, QStringLiteral("creditCard")), nullptr);
    EXPECT_EQ(child<QWidget>(shell, QStringLiteral("creditProfileCard")), nullptr) << "nobody to credit";

    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return child<QWidget>(shell, QStringLiteral("creditProfileCard")); }));
    QWidget *credit = child<QWidget>(shell, QStringLiteral("creditCard"));
    EXPECT_TRUE(credit->isAncestorOf(child<QWidget>(shell, QStringLiteral("creditProfileCard"))));
    const auto top = [&](const char *name) {
        // The cards may sit in different parents, so their tops are compared in the shell's
        // coordinates.
        return child<QWidget>(shell, QString::fromLatin1(name))->mapTo(&shell, QPoint()).y();
    };
    EXPECT_LT(top("whereToSearchCard"), top("creditCard"));
    EXPECT_LT(top("creditCard"), top("photoSizeCard"));
}

// The library's folder is chosen on the settings page, and every search,
// one made before included, reads it at its next look at access; access is
// read again when the program becomes active.
TEST_F(ShellTest, SettingsChoosesThePicturesFolderThatEverySearchReads)
{
    TempDir place;
    const QString pictures = place.filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    {
        QFile file(pictures + QStringLiteral("/beach.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a picture");
    }
    const QString missing = place.filePath(QStringLiteral("Gone"));
    // Stored before the root is made, so the program starts with a chosen folder that doesn't
    // exist.
    defaults.defaults().setString(PictureLibrary::folderKey, missing);
    LVAppRoot &r = makeRoot();
    const std::unique_ptr<MacPhotoSearch> earlier = r.newPhotoSearch();
    EXPECT_FALSE(earlier->canReadLibrary());

    MacShell::Services services = r.shellServices();
    QString offered;
    // Takes the place of the folder dialog: it notes the folder offered as current and answers
    // with the one made above.
    services.settings.pickLibraryFolder = [&](QWidget *parent, const QString &current) -> std::optional<QString> {
        EXPECT_NE(parent, nullptr) << "over the window";
        offered = current;
        return pictures;
    };
    MacShell shell(services);
    shell.setPane(MacPane::Settings);
    shell.show();
    auto *warning = child<QLabel>(shell, QStringLiteral("libraryWarning"));
    EXPECT_TRUE(warning->isVisibleTo(&shell));

    click(shell, QStringLiteral("chooseLibraryFolder"));
    EXPECT_EQ(offered, missing);
    EXPECT_EQ(defaults.defaults().string(PictureLibrary::folderKey), pictures);
    EXPECT_FALSE(warning->isVisibleTo(&shell));
    // The setting and the warning change with the click, but the number of pictures arrives later.
    ASSERT_TRUE(waitUntil([&] {
        return child<FolderRow>(shell, QStringLiteral("libraryRow"))->subtitle() == SourceText::libraryCount(1);
    }));
    // The older search keeps its last answer until it is told to look again; this call makes it
    // read the newly stored folder.
    earlier->refreshAccess();
    EXPECT_TRUE(earlier->canReadLibrary());

    // Moved away while the program was in the background: seen on return.
    const QString away = place.filePath(QStringLiteral("Away"));
    ASSERT_TRUE(QDir().rename(pictures, away));
    // Emitted by hand, so the test needs no real switch to another program. The warning has to be
    // back by the time the signal returns.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(warning->isVisibleTo(&shell));
}

TEST_F(ShellTest, SettingsAddsAFolderGetsItReadyAndRemovesIt)
{
    TempDir photos;
    {
        QFile file(photos.filePath(QStringLiteral("beach.jpg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a picture");
    }
    pickedFolders = {photos.path()};
    LVAppRoot &r = makeRoot();
    MacShell shell(r.shellServices());
    shell.setPane(MacPane::Settings);
    shell.show();
    // Put together from the fixture's config: version "2.3" and build "41".
    EXPECT_EQ(child<QLabel>(shell, QStringLiteral("versionLine"))->text(), u"Version 2.3 (41)");
    // With no folder added there is nothing to get ready, so the caption stays hidden until the
    // first one comes.
    EXPECT_TRUE(child<QLabel>(shell, QStringLiteral("prepCaption"))->isHidden());

    click(shell, QStringLiteral("addFolder"));
    ASSERT_TRUE(waitUntil([&] { return !shown(shell, QStringLiteral("prepStart")).isEmpty(); }));
    EXPECT_FALSE(child<QLabel>(shell, QStringLiteral("prepCaption"))->isHidden());
    clickShown(shell, QStringLiteral("prepStart"));
    // The end of the job isn't yet the end of its display: the row hears of it through the event
    // loop, hence the wait that follows.
    r.sources().waitForJobs();
    ASSERT_TRUE(waitUntil([&] { return !shown<QLabel>(shell, QStringLiteral("prepReady")).isEmpty(); }));
    EXPECT_TRUE(r.sources().folders().value(0).readyAt.has_value());

    click(shell, QStringLiteral("removeFolder"));
    // The lookup counts hidden buttons too, so this waits until the row has really been deleted.
    ASSERT_TRUE(waitUntil([&] { return child(shell, QStringLiteral("removeFolder")) == nullptr; }));
    EXPECT_TRUE(r.sources().folders().isEmpty());
}

TEST_F(ShellTest, StoppingOneFoldersJobLeavesTheOtherRunning)
{
    // Readers wait until released (or stopped), so both jobs stay running.
    auto released = std::make_shared<std::atomic<bool>>(false);
    scan.readChunk = [released](const QList<MacFileEntry> &entries, std::stop_token stop) {
        // The stop request has to end the wait as well; otherwise the stopped job would hang until
        // the release.
        while (!*released && !stop.stop_requested())
            std::this_thread::yield();
        return MacFileInfo::readChunk(entries, std::move(stop));
    };
    TempDir first;
    TempDir second;
    // One file in each folder, so that both jobs have something to read and reach the waiting
    // reader.
    for (const TempDir *dir : {&first, &second}) {
        QFile file(dir->filePath(QStringLiteral("shot.jpg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pixels");
    }
    pickedFolders = {first.path(), second.path()};
    LVAppRoot &r = makeRoot();
    MacShell shell(r.shellServices());
    shell.setPane(MacPane::Settings);
    shell.show();
    click(shell, QStringLiteral("addFolder"));
    ASSERT_TRUE(waitUntil([&] { return shown(shell, QStringLiteral("prepStart")).size() == 2; }));
    // Goes over a list taken beforehand, so it doesn't matter that each click changes which
    // controls show.
    for (QAbstractButton *start : shown(shell, QStringLiteral("prepStart")))
        start->click();
    // Two progress labels mean both jobs run at the same time, which stopping just one of them
    // needs.
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(shell, QStringLiteral("prepProgress")).size() == 2; }));

    const QString firstId = r.sources().folders().value(0).id;
    const QString secondId = r.sources().folders().value(1).id;
    // Every folder's row has the same object name; the property tells them apart. Call it again
    // after changes, as a row found earlier may have been replaced.
    const auto rowOf = [&](const QString &id) -> QWidget * {
        for (QWidget *row : shell.findChildren<QWidget *>(QStringLiteral("folderRow")))
            if (row->property("folderId") == id && row->isVisible())
                return row;
        return nullptr;
    };
    ASSERT_NE(rowOf(firstId), nullptr);
    clickShown(*rowOf(firstId), QStringLiteral("prepStop"));
    // Checked while the readers are still held back, so the second job can't have ended by itself
    // and its entry shows that the stop left it alone.
    EXPECT_FALSE(r.sources().prep().contains(firstId));
    EXPECT_TRUE(r.sources().prep().contains(secondId));

    *released = true;
    r.sources().waitForJobs();
    ASSERT_TRUE(waitUntil([&] {
        return !r.sources().prep().contains(secondId) && !shown<QLabel>(shell, QStringLiteral("prepReady")).isEmpty();
    }));
    // The stopped folder never became ready, not even after the release, while the other did.
    EXPECT_FALSE(r.sources().folders().value(0).readyAt.has_value());
    EXPECT_TRUE(r.sources().folders().value(1).readyAt.has_value());
    ASSERT_NE(rowOf(firstId), nullptr);
    // The stopped folder offers its start button again, so the user can have another go.
    EXPECT_EQ(shown(*rowOf(firstId), QStringLiteral("prepStart")).size(), 1);
}

TEST_F(ShellTest, TileSizeIsKeptAsTheSliderMoves)
{
    LVAppRoot &r = makeRoot();
    MacShell shell(r.shellServices());
    shell.setPane(MacPane::Settings);
    auto *slider = child<QSlider>(shell, QStringLiteral("tileSize"));
    EXPECT_EQ(slider->value(), 150);
    // setValue also holds the value to the slider's range, so both numbers pass only if the range
    // reaches from 90 to 340. Each has to be stored right away, without the slider being let go.
    for (int value : {90, 340}) {
        slider->setValue(value);
        EXPECT_EQ(defaults.defaults().number(QStringLiteral("LVMac_TileSize")), value);
    }
}

TEST(SingleInstance, ASecondStartForwardsAndOtherBytesAreIgnored)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("loomvale.sock"));
    SingleInstance first(path);
    // False means that no running instance answered. From here on `first` listens at the path, and
    // the connections below depend on that.
    ASSERT_FALSE(first.forwardToRunning());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    // A plain client that sends a line which isn't the agreed message. It writes before the second
    // instance does, so if its bytes counted, the number of activations below would be too high.
    QLocalSocket stranger;
    stranger.connectToServer(path);
    ASSERT_TRUE(stranger.waitForConnected(5000));
    stranger.write("open file:///etc/passwd\n");
    stranger.waitForBytesWritten(5000);

    SingleInstance second(path);
    EXPECT_TRUE(second.forwardToRunning());
    ASSERT_TRUE(activated.wait(5000));
    EXPECT_EQ(activated.size(), 1);
    // The socket's file gives neither the group nor others any right to read or write, so only its
    // owner can connect through it.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup), QFileDevice::Permissions());
}

TEST(SingleInstance, ALinkPassesOnWithTheActivationAndAnOverlongOneDoesNot)
{
    TempDir dir;
    const QString path = dir.filePath(QStringLiteral("loomvale.sock"));
    SingleInstance first(path);
    ASSERT_FALSE(first.forwardToRunning());
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QSignalSpy links(&first, &SingleInstance::linkReceived);

    const QString link = QStringLiteral("loomvale://join/TAVR-DEMO-2024");
    // This instance lives only for the one statement, like a second start that passes its link on
    // and ends.
    EXPECT_TRUE(SingleInstance(path).forwardToRunning(link));
    ASSERT_TRUE(links.wait(5000));
    EXPECT_EQ(links.first().first().toString(), link);
    // A link brings its own activation, so one start gives one of each and not two activations.
    EXPECT_EQ(activated.size(), 1);

    // Too long to pass on: the window still comes forward, without the link.
    const QString overlong = link + QStringLiteral("?pad=") + QString(SingleInstance::maxLinkBytes, u'x');
    // The link has 30 characters and "?pad=" has 5, so the text is 35 bytes over the limit. It
    // isn't cut short, since half a link could lead somewhere else; the plain activation message
    // is sent in its place.
    EXPECT_EQ(SingleInstance::messageFor(overlong), SingleInstance::forwardMessage);
    // A client that sends more than the longest message is cut off unheard.
    QLocalSocket flood;
    // Watches the client's side of the connection, and is set up before connecting so that an
    // early cut-off is seen too.
    QSignalSpy cutOff(&flood, &QLocalSocket::disconnected);
    flood.connectToServer(path);
    ASSERT_TRUE(flood.waitForConnected(5000));
    // Begins like a real link message but runs 10 bytes past the limit, so it is the length that
    // gets it refused, not the wording.
    flood.write(SingleInstance::linkPrefix + QByteArray(SingleInstance::maxLinkBytes + 10, 'x') + '\n');
    ASSERT_TRUE(cutOff.wait(5000));
    // Both counts are still those of the one real link: the flood gave neither a link nor an
    // activation.
    EXPECT_EQ(links.size(), 1);
    EXPECT_EQ(activated.size(), 1);
}
