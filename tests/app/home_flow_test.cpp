// The home screen's flows over a real root and the stand-in cloud: command
// words, sign-ins during the run, and join links waiting for the window.
#include "home_router_parts.h"
#include "root_fixture.h"

#include "app/single_instance.h"
#include "gates/terms_gate.h"
#include "kit/lv_sheet_frame.h"
#include "screens/archive_search/mac_scan_sheet.h"
#include "screens/create/join_archive_view.h"
#include "screens/home/home_banners.h"
#include "screens/home/invite_prompt_view.h"
#include "screens/home/home_text.h"
#include "screens/home/home_view.h"
#include "screens/home/side_menu.h"
#include "platform/user_defaults.h"
#include "screens/home/home_controller.h"
#include "screens/upload/upload_status_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Ownership rests on the flag alone, as the address is the same either way. Passing an id lets a
// test make two archives that share one.
Archive archiveNamed(const QString &name, bool owned, QUuid id = QUuid::createUuid())
{
    Archive archive;
    archive.id = id;
    archive.name = name;
    archive.isOwner = owned;
    archive.ownerEmail = QStringLiteral("other@example.com");
    return archive;
}

ConcertShow savedShow(const QString &name)
{
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = name;
    show.date = QDateTime(QDate(2024, 6, 7), QTime(16, 0), Qt::UTC);
    return show;
}

// The form that the "archive:" command and the rows' object names use: upper case, no braces. The
// same id in lower case isn't found by the command.
QString idText(const Archive &archive)
{
    return archive.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// A home controller over the root's services, and a sheet router with a
// screen behind every sheet but no window to open them in, so each request
// can be seen and stays open until the test closes it.
class HomeFlowTest : public RootFixture {
protected:
    // Needs a root from makeRoot() first. The result is a second controller and router beside the
    // root's own, which r.home() and r.sheets() give, so a test must keep to one pair: requests of
    // the root's router don't reach the spy made here.
    HomeController &makeHome()
    {
        LVAppRoot &r = *root;
        // Controller and router need each other. The router's pointer is passed by reference
        // before it is filled, and it is filled two steps later, once the controller exists.
        home = std::make_unique<HomeController>(homeServicesOf(r, defaults.defaults(), router, &r.phoneSetup()));
        HomeSheetFactories sheets;
        // A sheet counts as having a screen when it has a factory, even one that returns null. The
        // loop takes InvitePrompt as the last value of the enum; one added after it would get no
        // factory here.
        for (int i = 0; i <= int(HomeSheet::InvitePrompt); ++i)
            sheets[HomeSheet(i)] = [](QWidget *, const HomeSheetRequest &) { return nullptr; };
        router = sheetRouterOf(r, *home, std::move(sheets));
        requests = std::make_unique<QSignalSpy>(router.get(), &SheetRouter::sheetRequested);
        return *home;
    }

    SheetRouter &sheets() { return *router; }

    // Needs a recorded request, since last() may not be called on an empty list. Tests check the
    // count or wait for the signal first.
    HomeSheetRequest lastRequest() const { return requests->last().first().value<HomeSheetRequest>(); }

    // The spy goes before the router it listens to, the router before the controller it was built
    // on, and these before the fixture takes down the root whose services they use.
    void TearDown() override
    {
        requests.reset();
        router.reset();
        home.reset();
        RootFixture::TearDown();
    }

    std::unique_ptr<HomeController> home;
    std::unique_ptr<SheetRouter> router;
    std::unique_ptr<QSignalSpy> requests;
};

// Words are matched exactly: "Profile" and "profile " open nothing although "profile" does.
TEST_F(HomeFlowTest, EveryCommandWordOpensItsSheetAndNothingElseDoes)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    HomeController &h = makeHome();
    h.sessionRestored();
    const Archive owned = archiveNamed(QStringLiteral("Harbour Lights"), true);
    const Archive joined = archiveNamed(QStringLiteral("Night Market"), false);
    // Owned and joined under one id: the owned copy wins.
    const Archive joinedTwin = archiveNamed(QStringLiteral("Twin, joined"), false, owned.id);
    r.archives().setMyArchives({owned});
    r.archives().setJoinedArchives({joinedTwin, joined});

    struct Case {
        QString word;
        std::optional<HomeSheet> sheet;
        std::optional<QString> archiveName = {};
    };
    const Case cases[] = {
        {"profile", HomeSheet::Profile},
        {"drive", HomeSheet::Drive},
        {"friends", HomeSheet::Friends},
        {"notifications", HomeSheet::Notifications},
        {"uploads", HomeSheet::UploadStatus},
        {"create", HomeSheet::CreateArchive},
        {"join", HomeSheet::JoinArchive},
        {"manage", HomeSheet::ArchivesList},
        {"about", HomeSheet::About},
        {"beta", HomeSheet::BetaAdmin},
        {"Profile", std::nullopt},
        {"profile ", std::nullopt},
        {"settings", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        // Without this, a request of the case before could pass for an answer to this word.
        requests->clear();
        sheets().run(c.word);
        if (!c.sheet) {
            EXPECT_TRUE(requests->isEmpty());
            continue;
        }
        ASSERT_EQ(requests->size(), 1);
        const HomeSheetRequest request = lastRequest();
        EXPECT_EQ(request.sheet, *c.sheet);
        // None of these words names an archive, so the request must not carry one.
        EXPECT_EQ(request.archive ? std::optional(request.archive->name) : std::nullopt, c.archiveName);
        // A second sheet never opens over the first.
        sheets().run(QStringLiteral("about"));
        EXPECT_EQ(requests->size(), 1);
        // Frees the router for the next word, which would otherwise be turned away like the
        // "about" above.
        sheets().closed(request.sheet);
    }

    // An archive's word shows its detail page in the pane, not a sheet.
    struct PageCase {
        QString word;
        std::optional<QString> archiveName;
    };
    // The id shared by two archives shows "Harbour Lights", the owned one, and never "Twin,
    // joined". A known id in lower case and an id nobody has both show no page.
    const PageCase pages[] = {
        {"archive:" + idText(owned), "Harbour Lights"},
        {"archive:" + idText(joined), "Night Market"},
        {"archive:" + idText(joined).toLower(), std::nullopt},
        {"archive:" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), std::nullopt},
    };
    for (const PageCase &c : pages) {
        SCOPED_TRACE(c.word.toStdString());
        requests->clear();
        sheets().run(c.word);
        EXPECT_TRUE(requests->isEmpty());
        const std::optional<Archive> shown = h.shownArchive();
        EXPECT_EQ(shown ? std::optional(shown->name) : std::nullopt, c.archiveName);
        // Closes the page so that it can't be mistaken for the next word's. The last two words
        // must leave the pane without one.
        h.closeArchive();
    }

    // Signed out, "create" leads to the Drive sheet and its sign-in first.
    runTask(r.auth().signOut());
    requests->clear();
    sheets().run(QStringLiteral("create"));
    ASSERT_EQ(requests->size(), 1);
    EXPECT_EQ(lastRequest().sheet, HomeSheet::Drive);
}

TEST_F(HomeFlowTest, OnlyWordsWithAScreenReachAnywhere)
{
    // This asks the root's own router, which has the program's real screens, and not one from
    // makeHome(), where each sheet has a factory. "signout" counts as reaching somewhere although
    // it opens no sheet.
    LVAppRoot &r = makeRoot();
    // The program builds the upload status, the archive search, the join,
    // the administrators', the profile, the About, the Drive, the Archives,
    // the friends and the notifications sheets ("create" signed out leads to
    // the Drive sheet) and the archive detail page; a word without a screen
    // leads nowhere.
    for (const char *word : {"uploads", "signout", "beta", "join", "profile", "about", "drive", "create", "manage",
                             "friends", "notifications", "archive:6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01"})
        EXPECT_TRUE(r.sheets().reaches(QString::fromLatin1(word))) << word;
    EXPECT_FALSE(r.sheets().reaches(QStringLiteral("nonsense")));
}

TEST_F(HomeFlowTest, ASignInDuringTheRunClearsTheLastAccountsDataBeforeItsOwnRefresh)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    // Started signed out, so the sign-in below happens during the run and isn't a restored
    // session.
    runTask(r.start());
    ASSERT_TRUE(waitUntil([&] { return r.archives().isLoaded(); }));
    // What the computer kept of another account that signed out without clearing.
    r.archives().setMyArchives({archiveNamed(QStringLiteral("Someone Else's"), true)});
    r.archives().save();
    r.uploadHistory().setUploadedSet({QStringLiteral("file:abc|other")});
    r.uploadHistory().save();
    r.home().events().setShows({savedShow(QStringLiteral("Their Show"))});
    r.home().events().save();
    // Marks the data just saved as another user's, so the sign-in finds a uid that differs from
    // the demo user's.
    defaults.defaults().setString(SessionLifecycle::lastUidKey, QStringLiteral("uid-someone-else"));
    cloud->clearRequests();

    QSignalSpy refreshed(&r.lifecycle(), &SessionLifecycle::refreshEnded);
    QSignalSpy launched(&r, &LVAppRoot::launchRefreshed);
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitFor(refreshed));
    // The refresh after a sign-in ends with the lifecycle's signal. The root's launch signal
    // belongs to the refresh of a start and must stay silent.
    EXPECT_TRUE(launched.isEmpty());
    QStringList names;
    for (const Archive &archive : r.archives().allArchives())
        names << archive.name;
    EXPECT_EQ(names, QStringList{"Demo Summer Series"});
    EXPECT_TRUE(r.uploadHistory().uploadedSet().isEmpty());
    EXPECT_TRUE(r.home().events().shows().isEmpty());
    EXPECT_EQ(defaults.defaults().string(SessionLifecycle::lastUidKey), demo["uid"].toString());
    // Searching the record as text finds a leftover under any key. All three kinds of local data
    // are looked for: archive, upload history and event.
    const QString pushed = QString::fromUtf8(QJsonDocument(cloud->databaseAt("users/100000000000000000001").toObject()).toJson());
    EXPECT_FALSE(pushed.contains("Someone Else")) << pushed.toStdString();
    EXPECT_FALSE(pushed.contains("file:abc")) << pushed.toStdString();
    EXPECT_FALSE(pushed.contains("Their Show")) << pushed.toStdString();
    // The sign-in is recorded as one, never as a launch.
    const QString telemetry = QString::fromUtf8(QJsonDocument(cloud->databaseAt("telemetry").toObject()).toJson());
    EXPECT_TRUE(telemetry.contains("\"sign_in\"")) << telemetry.toStdString();
    EXPECT_FALSE(telemetry.contains("\"launch\"")) << telemetry.toStdString();
    // The listing of every invite record is read once in the session, the
    // claim check sharing the restore's.
    runTask(r.home().checkClaimableInvite());
    int listings = 0;
    // The path must match in full, so reads of a single invite aren't counted. The requests were
    // cleared just before the sign-in, so the count covers the restore and the claim check
    // together.
    for (const QJsonValue &request : cloud->requests())
        listings += request[u"path"].toString() == u"/invites.json";
    EXPECT_EQ(listings, 1);
}

TEST_F(HomeFlowTest, SignOutLeavesNothingOfTheUserButTheSettings)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    r.home().events().setShows({savedShow(QStringLiteral("My Show"))});
    r.home().events().save();
    // The word goes through the root's own router, as a command does in the program.
    r.sheets().run(QStringLiteral("signout"));
    ASSERT_TRUE(waitUntil([&] { return !r.auth().isSignedIn(); }));
    EXPECT_TRUE(r.archives().allArchives().isEmpty());
    EXPECT_TRUE(r.home().events().shows().isEmpty());
    EXPECT_TRUE(r.uploadHistory().uploadedSet().isEmpty());
    EXPECT_FALSE(r.drive().isSignedIn());
    EXPECT_FALSE(defaults.defaults().contains(SessionLifecycle::lastUidKey));
    // The stored key is checked beside the list in memory, since an empty list there says nothing
    // of what is left in the settings.
    EXPECT_FALSE(defaults.defaults().contains(QStringLiteral("MyArchives")));
}

TEST_F(HomeFlowTest, ALinkBeforeSignInWaitsForTheRestoreThenForTheSignIn)
{
    makeRoot();
    HomeController &h = makeHome();
    // The first code is in lower case on purpose: it has to come out as TAVR-DEMO-2024 below.
    sheets().openLink(QStringLiteral("loomvale://join/tavr-demo-2024?also=TAVR-EFGH-5678"));
    // Nothing opens before the stored session is restored.
    EXPECT_TRUE(sheets().linkWaiting());
    EXPECT_FALSE(h.pendingInviteCode());
    runTask(root->start());
    // The controller from makeHome() is told of the restore by the test. With that, the link stops
    // waiting and turns into pending codes.
    h.sessionRestored();
    EXPECT_FALSE(sheets().linkWaiting());
    EXPECT_EQ(h.pendingInviteCode(), u"TAVR-DEMO-2024");
    EXPECT_EQ(h.pendingAlsoCodes(), QStringList{"TAVR-EFGH-5678"});
    // Signed out, the codes are kept but no sheet opens yet.
    EXPECT_TRUE(requests->isEmpty());

    // The join step follows the sign-in, with the codes of the link.
    QObject::connect(&root->auth(), &GoogleAuthService::isSignedInChanged, &h, &HomeController::signInChanged);
    ASSERT_TRUE(signIn());
    // Nothing opens over the new user's consent screen.
    ASSERT_TRUE(waitUntil([&] { return root->termsGate().consentShown(); }));
    EXPECT_TRUE(requests->isEmpty());
    runTask(root->termsGate().acceptTerms());
    // The new user is asked for a username first; the join step waits for that sheet.
    ASSERT_TRUE(waitFor(*requests));
    if (lastRequest().sheet == HomeSheet::UsernameSetup) {
        // Cleared before the sheet closes, because closing may raise the next request at once and
        // the wait below would then miss or misread it.
        requests->clear();
        sheets().closed(HomeSheet::UsernameSetup);
        ASSERT_TRUE(waitFor(*requests));
    }
    // A link with a further code leads to the sheet for several archives. One with a single code
    // leads to JoinArchive, as the next test shows.
    EXPECT_EQ(lastRequest().sheet, HomeSheet::MultiJoin);
    EXPECT_EQ(lastRequest().invitation, (JoinLink{"TAVR-DEMO-2024", {"TAVR-EFGH-5678"}}));
    // Closing the join step consumes the codes.
    sheets().closed(HomeSheet::MultiJoin);
    EXPECT_FALSE(h.pendingInviteCode());
    EXPECT_TRUE(h.pendingAlsoCodes().isEmpty());
}

TEST_F(HomeFlowTest, ALinkWaitsBehindTheTermsAndBehindAnOpenSheet)
{
    // Set before the root is built. The demo user has accepted no version, so signing in raises
    // the consent screen.
    config.termsVersion = QStringLiteral("2026-11-03");
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    HomeController &h = makeHome();
    h.sessionRestored();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitUntil([&] { return r.termsGate().consentShown(); }));

    // The "tavrin" scheme is taken just like "loomvale".
    sheets().openLink(QStringLiteral("tavrin://join/TAVR-DEMO-2024"));
    EXPECT_TRUE(sheets().linkWaiting());
    EXPECT_TRUE(requests->isEmpty());
    runTask(r.termsGate().acceptTerms());
    // Accepting the terms lets the link through within the task itself, so the count is checked
    // without a wait.
    ASSERT_EQ(requests->size(), 1);
    EXPECT_EQ(lastRequest().sheet, HomeSheet::JoinArchive);
    EXPECT_EQ(lastRequest().invitation->code, u"TAVR-DEMO-2024");
    sheets().closed(HomeSheet::JoinArchive);
    // Closing the sheet uses the code up, so it can't be mixed with that of the next link.
    EXPECT_FALSE(h.pendingInviteCode());

    // A sheet is up: the next link waits until it closes.
    sheets().run(QStringLiteral("uploads"));
    sheets().openLink(QStringLiteral("loomvale://join/TAVR-ABCD-1234"));
    EXPECT_TRUE(sheets().linkWaiting());
    // The two are the join sheet before and the upload status now; the new link has added none.
    // Closing the upload status brings the third at once.
    EXPECT_EQ(requests->size(), 2);
    sheets().closed(HomeSheet::UploadStatus);
    ASSERT_EQ(requests->size(), 3);
    EXPECT_EQ(lastRequest().invitation->code, u"TAVR-ABCD-1234");
}

TEST_F(HomeFlowTest, ALinkFromASecondStartReachesTheRunningProgram)
{
    // A directory of its own keeps the test away from the socket of a program that may be running
    // on this computer.
    TempDir runtime;
    SingleInstance first(runtime.filePath(QStringLiteral("loomvale.sock")));
    // Must come before the second process starts. False means that no other instance answered,
    // which leaves this one as the running program.
    ASSERT_FALSE(first.forwardToRunning());
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    QObject::connect(&first, &SingleInstance::linkReceived, &r, &LVAppRoot::openLink);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Leads the second process to the same directory, and so to the socket named above.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Lets the second process run where there is no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(LOOMVALE_PROGRAM), {QStringLiteral("loomvale://join/TAVR-DEMO-2024")});
    // Waits with this thread's events running, since `first` lives here and has to answer the
    // second process. A blocking wait on the process would keep it from doing so.
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0);
    // The link may be handled after the second process has ended, so it gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return r.home().pendingInviteCode().has_value(); }));
    EXPECT_EQ(r.home().pendingInviteCode(), u"TAVR-DEMO-2024");
    // Besides passing on the link, the second start asks the running program to come forward.
    EXPECT_FALSE(activated.isEmpty());
}

// Tests with real widgets, using the root's own controller and router. Sheets are found on screen
// instead of through a spy on requests.
class HomeViewTest : public RootFixture {
protected:
    template<typename T = QAbstractButton>
    static T *shown(QWidget &in, const QString &name)
    {
        // A widget inside a hidden parent isn't visible either, so the view has to be shown before
        // anything is looked up, and a hidden match counts as absent.
        for (T *widget : in.findChildren<T *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // The sheet open over the window, if any.
    static LVSheetFrame *openSheet()
    {
        // Sheets are windows of their own, so they are searched among the top-level widgets. A
        // frame that is closed but not yet deleted is passed over by the visibility check.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *frame = qobject_cast<LVSheetFrame *>(widget); frame && frame->isVisible())
                return frame;
        return nullptr;
    }
};

TEST_F(HomeViewTest, TheSheetsBuiltSoFarOpenFromTheHomePaneAndCloseAgain)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    const Archive joined = archiveNamed(QStringLiteral("Night Market"), false);
    r.archives().setJoinedArchives({joined});
    HomeView view(r.home());
    r.sheets().setHost(&view); // the sheets open over the pane, as the window has them
    view.resize(1200, 800);
    view.show();
    // Nothing is uploading: the toolbar shows no upload item.
    EXPECT_FALSE(shown(view, QStringLiteral("statusUpload")));
    ASSERT_NE(shown(view, QStringLiteral("statusCloud")), nullptr);

    r.sheets().run(QStringLiteral("uploads"));
    ASSERT_TRUE(waitUntil([] { return openSheet(); }));
    EXPECT_NE(qobject_cast<UploadStatusSheet *>(openSheet()->content()), nullptr);
    openSheet()->reject();
    // Both must be over: the frame on screen and the router's own record of an open sheet. While
    // the router still holds one, the next sheet would not open.
    ASSERT_TRUE(waitUntil([&] { return !openSheet() && !r.sheets().openSheet(); }));

    QWidget *row = shown<QWidget>(view, QStringLiteral("homeArchive_") + idText(joined));
    ASSERT_NE(row, nullptr);
    // Looked up inside the row, because the button's name carries no archive id.
    QAbstractButton *contribute = shown(*row, QStringLiteral("homeArchiveContribute"));
    ASSERT_NE(contribute, nullptr);
    EXPECT_EQ(contribute->text(), u"Contribute");
    contribute->click();
    ASSERT_TRUE(waitUntil([] { return openSheet(); }));
    EXPECT_NE(qobject_cast<MacScanSheet *>(openSheet()->content()), nullptr);
    EXPECT_EQ(r.sheets().openSheet(), HomeSheet::Contribute);
    openSheet()->reject();
    ASSERT_TRUE(waitUntil([&] { return !openSheet() && !r.sheets().openSheet(); }));
}

TEST_F(HomeViewTest, TheSideMenuOffersOnlyWhatLeadsSomewhereAndClosesOnEveryWord)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    HomeView view(r.home());
    view.resize(1200, 800);
    view.show();
    QAbstractButton *menu = shown(view, QStringLiteral("homeMenuButton"));
    ASSERT_NE(menu, nullptr);
    menu->click();
    QWidget *sideMenu = shown<QWidget>(view, QStringLiteral("homeSideMenu"));
    ASSERT_NE(sideMenu, nullptr);
    // The panel slides in from the leading edge.
    QWidget *panel = sideMenu->findChild<QWidget *>(QStringLiteral("sideMenuPanel"));
    // Read right after the click, before the animation has had time to run, so the panel is still
    // left of the edge at a negative x.
    EXPECT_LT(panel->x(), 0);
    ASSERT_TRUE(waitUntil([&] { return panel->x() == 0; }));
    // The Drive and join sheets are offered.
    EXPECT_TRUE(shown(view, QStringLiteral("sideMenu_drive")));
    EXPECT_NE(shown(view, QStringLiteral("sideMenu_join")), nullptr);
    ASSERT_NE(shown(view, QStringLiteral("sideMenu_signout")), nullptr);

    // A click on the dimmed pane closes it: the panel slides out, then the menu goes.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(600, 400), sideMenu->mapToGlobal(QPointF(600, 400)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Delivered at once to the menu itself, at the middle of the 1200 by 800 view, so the state
    // can be checked on the next line.
    QApplication::sendEvent(sideMenu, &press);
    EXPECT_FALSE(r.home().menuOpen());
    // The controller's state changes immediately while the widget stays until the slide is over.
    // It ends a full panel width to the left.
    EXPECT_TRUE(sideMenu->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !sideMenu->isVisible(); }));
    EXPECT_EQ(panel->x(), -HomeSideMenu::panelWidth);

    // A row's choice closes it at once.
    menu->click();
    // The row can be found and clicked while the panel is still sliding in, since visibility
    // doesn't depend on the position.
    shown(view, QStringLiteral("sideMenu_signout"))->click();
    EXPECT_FALSE(r.home().menuOpen());
    // No wait here: a chosen row hides the menu without the slide that a click beside it starts.
    EXPECT_FALSE(sideMenu->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !r.auth().isSignedIn(); }));
    // Signed out, the landing page takes the place of the one with the menu button.
    EXPECT_FALSE(shown(view, QStringLiteral("homeMenuButton")));
    EXPECT_NE(shown<QWidget>(view, QStringLiteral("homeLanding")), nullptr);
}

TEST_F(HomeViewTest, TheInvitePromptLeadsToTheJoinSheetOrJustCloses)
{
    // This user has a username,
    // and who accepted the terms before, so nothing of the sign-in covers the prompt.
    cloud->seed(json(R"({"users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test",
        "username": "demo"}}}})"));
    // Stores the current version as accepted for this uid, before the root is built.
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    // The prompt is for a user without archives, so whatever the sign-in brought is taken away.
    r.archives().clearAll();
    HomeView view(r.home());
    r.sheets().setHost(&view);
    view.resize(1200, 800);
    view.show();
    // The order counts: the first choice opens nothing, so the second round starts without a
    // sheet. The second choice leaves the join sheet open for the checks after the loop.
    for (const char *choice : {"invitePromptBuilding", "invitePromptEnterCode"}) {
        SCOPED_TRACE(choice);
        // The first round marks the prompt as seen, so without this the second round would wait
        // for a prompt that isn't offered.
        defaults.defaults().remove(HomeController::invitePromptSeenKey);
        r.home().offerInvitePrompt();
        ASSERT_TRUE(waitUntil([] { return openSheet() && qobject_cast<InvitePromptView *>(openSheet()->content()); }));
        ASSERT_TRUE(shown(*openSheet(), QString::fromLatin1(choice)));
        shown(*openSheet(), QString::fromLatin1(choice))->click();
        // After "Enter Invite Code" the join sheet may already have replaced the prompt, so a
        // different content counts as closed too.
        ASSERT_TRUE(waitUntil([] { return !openSheet() || !qobject_cast<InvitePromptView *>(openSheet()->content()); }));
    }
    // "I'm building an archive" opened nothing (the prompt could come again);
    // "Enter Invite Code" opens the join sheet.
    ASSERT_TRUE(waitUntil([] { return openSheet(); }));
    EXPECT_NE(qobject_cast<JoinArchiveView *>(openSheet()->content()), nullptr);
    EXPECT_EQ(r.sheets().openSheet(), HomeSheet::JoinArchive);
    openSheet()->reject();
    ASSERT_TRUE(waitUntil([&] { return !openSheet() && !r.sheets().openSheet(); }));
}

TEST_F(HomeFlowTest, TheStartUpChecksAskTheKillSwitchOfEveryoneButAnAdministrator)
{
    struct Case {
        const char *what;
        bool admin;
        bool paused;
        int pendingRequests;
    };
    const Case cases[] = {
        {"a contributor while the service is off", false, true, 0},
        {"an administrator, for whom it stays on", true, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with an empty cloud and then sets the account, the administrators and
        // the records, before its root is built.
        cloud->reset();
        signInAs(demo);
        cloud->setAdmins(c.admin ? QStringList{"demo@loomvale.test"} : QStringList());
        config.adminEmails = c.admin ? QSet<QString>{"demo@loomvale.test"} : QSet<QString>();
        // The service is off and two people are asking in both cases, so the role alone decides
        // the outcome.
        cloud->seed(json(R"({"beta_config": {"appEnabled": false, "latestBuild": 42, "owner_requests": {
            "ann_example_com": {"email": "ann@example.com", "requestedAt": "2026-12-01T10:00:00Z"},
            "bo_example_com": {"email": "bo@example.com", "requestedAt": "2026-12-02T10:00:00Z"}}}})"));
        home.reset();
        root.reset();
        makeRoot();
        ASSERT_TRUE(startSignedIn());
        HomeController &h = root->home();
        // Spied on before firstShown(), so an answer that comes at once isn't missed.
        QSignalSpy update(&h, &HomeController::updateAvailableChanged);
        h.firstShown();
        h.firstShown(); // once per window
        ASSERT_TRUE(waitFor(update));
        EXPECT_TRUE(h.updateAvailable()); // build 41 runs while 42 is out
        EXPECT_TRUE(waitUntil([&] { return root->pauseGate().pausedShown() == c.paused; }));
        // Both requests in the seed count for the administrator, which gives 2. The contributor
        // gets 0 from the same records.
        EXPECT_EQ(h.pendingRequestCount(), c.pendingRequests);
        // Ends the session, so the next case doesn't restore it.
        runTask(root->auth().signOut());
    }
}

TEST_F(HomeFlowTest, TheLinkTableThroughTheRunningProgramsHandler)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    // The cases build on each other: nobody is signed in, so codes stay pending from one link to
    // the next, and a refused link must leave the ones before it as they were.
    struct Case {
        const char *link;
        std::optional<QString> code; // what waits afterwards; a refused link changes nothing
        QStringList also;
    };
    // The "open" link and the code ABC123 are refused, so TAVR-ABCD-1234 stays. The "tavrin" link
    // names three further codes: TAVR-IJKL-9012 is kept, tavr-efgh-5678 is dropped as the main
    // code in lower case, and TAVR_MNOP_3456 for its underscores.
    const Case cases[] = {
        {"loomvale://join/tavr-abcd-1234", "TAVR-ABCD-1234", {}},
        {"loomvale://open/TAVR-EFGH-5678", "TAVR-ABCD-1234", {}},
        {"loomvale://join/ABC123", "TAVR-ABCD-1234", {}},
        {"tavrin://join/TAVR-EFGH-5678?also=TAVR-IJKL-9012,tavr-efgh-5678,TAVR_MNOP_3456", "TAVR-EFGH-5678",
         {"TAVR-IJKL-9012"}},
        {"mailto:join@TAVR-ABCD-1234", "TAVR-EFGH-5678", {"TAVR-IJKL-9012"}},
        // A newer link replaces both fields, further codes included.
        {"loomvale://join/TAVR-QRST-7890", "TAVR-QRST-7890", {}},
    };
    for (const Case &c : cases) {
        r.openLink(QString::fromLatin1(c.link));
        EXPECT_EQ(r.home().pendingInviteCode(), c.code) << c.link;
        EXPECT_EQ(r.home().pendingAlsoCodes(), c.also) << c.link;
    }
}

TEST_F(HomeFlowTest, TheClaimBannerOffersTheWaitingArchiveOnTheFullHomePageOnly)
{
    cloud->seed(json(R"({"invites": {"TAVR-GIFT-0001": {"code": "TAVR-GIFT-0001", "archiveName": "Harbour Lights",
        "ownerEmail": "Demo@Loomvale.test", "provisioned": true, "driveFolderId": "",
        "contributorPermission": "Upload Only", "createdAt": "2026-12-01T12:00:00Z"}}})"));
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    // Gives null both when there is no banner and when it exists but is hidden, so each page can
    // be checked in one way.
    const auto banner = [](QWidget &view) {
        auto *found = view.findChild<ClaimBanner *>(QStringLiteral("homeClaimBanner"));
        return found && found->isVisible() ? found : nullptr;
    };
    // The program's own home pane offers its claim sheet.
    runTask(r.home().checkClaimableInvite());
    ASSERT_TRUE(r.home().claimableInvite());
    HomeView rootView(r.home());
    rootView.resize(1100, 900);
    rootView.show();
    EXPECT_TRUE(banner(rootView));
    rootView.hide();

    // A second controller, whose router reports to the spy, so the click at the end can be
    // followed. It knows nothing of the first one's check and has to look for the invite itself.
    HomeController &h = makeHome();
    runTask(h.checkClaimableInvite());
    HomeView view(h);
    view.resize(1100, 900);
    view.show();
    r.archives().setMyArchives({});
    ASSERT_TRUE(banner(view));
    EXPECT_EQ(banner(view)->findChild<QLabel *>(QStringLiteral("homeClaimSource"))->text(),
              HomeText::claimSource(QStringLiteral("Harbour Lights")));
    // A contributor's page has no claim banner; owning an archive brings it back.
    r.archives().setJoinedArchives({archiveNamed(QStringLiteral("Night Market"), false)});
    EXPECT_FALSE(banner(view));
    r.archives().setMyArchives({archiveNamed(QStringLiteral("Own Show"), true)});
    ASSERT_TRUE(banner(view));

    banner(view)->findChild<QAbstractButton *>(QStringLiteral("homeClaimButton"))->click();
    ASSERT_EQ(requests->size(), 1);
    EXPECT_EQ(lastRequest().sheet, HomeSheet::Claim);
}

TEST_F(HomeFlowTest, TheInvitePromptIsOfferedOnceToAUserWithNothingYet)
{
    // The user accepted the terms before, so no consent screen covers the window.
    defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    // Listens to the root's own router, since the offer after the sign-in comes from the program
    // itself. The controller from makeHome() comes in for the table further down.
    QSignalSpy raised(&r.sheets(), &SheetRouter::sheetRequested);
    const auto lastRaised = [&] { return raised.last().first().value<HomeSheetRequest>().sheet; };
    ASSERT_TRUE(signIn());
    // A while after the sign-in, behind the new user's username sheet.
    ASSERT_TRUE(waitUntil([&] {
        // The condition also acts: it closes the username sheet so the prompt can follow. The last
        // request stays UsernameSetup after that, so the check for an open sheet keeps it from
        // being closed twice.
        if (!raised.isEmpty() && lastRaised() == HomeSheet::UsernameSetup && r.sheets().openSheet())
            r.sheets().closed(HomeSheet::UsernameSetup);
        return !raised.isEmpty() && lastRaised() == HomeSheet::InvitePrompt;
    }));
    // The mark is set by the offer itself, not by an answer to it.
    EXPECT_EQ(defaults.defaults().boolean(HomeController::invitePromptSeenKey), true);
    r.sheets().closed(HomeSheet::InvitePrompt);

    HomeController &h = makeHome();
    h.sessionRestored();
    // What holds when the time is up decides; once offered, never again here.
    struct Case {
        const char *what;
        bool seenBefore;
        bool archive;
        bool code;
        bool offered;
    };
    const Case cases[] = {
        {"nothing yet", false, false, false, true},
        {"offered on this computer before", true, false, false, false},
        {"an archive", false, true, false, false},
        {"a code waiting", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        requests->clear();
        // Written for each case, because the first case's offer sets the mark and would decide the
        // later ones.
        defaults.defaults().setBoolean(HomeController::invitePromptSeenKey, c.seenBefore);
        r.archives().setJoinedArchives(c.archive ? QList{archiveNamed(QStringLiteral("Night Market"), false)}
                                                 : QList<Archive>());
        // The user is signed in, so this link opens the join sheet at once. The last request is
        // then JoinArchive and not the prompt.
        if (c.code)
            sheets().openLink(QStringLiteral("loomvale://join/TAVR-ABCD-1234"));
        h.offerInvitePrompt();
        // The list is checked first because lastRequest() needs an entry. Cases without an offer
        // may have no request at all.
        EXPECT_EQ(!requests->isEmpty() && lastRequest().sheet == HomeSheet::InvitePrompt, c.offered);
        // Closes whichever sheet the case opened. For the link this also uses up its code, which
        // the part after the loop relies on.
        if (sheets().openSheet())
            sheets().closed(*sheets().openSheet());
    }

    // Offered behind an open sheet, it is dropped when an archive came meanwhile.
    requests->clear();
    defaults.defaults().setBoolean(HomeController::invitePromptSeenKey, false);
    r.archives().setJoinedArchives({});
    ASSERT_FALSE(h.pendingInviteCode());
    sheets().run(QStringLiteral("uploads"));
    h.offerInvitePrompt();
    r.archives().setJoinedArchives({archiveNamed(QStringLiteral("Night Market"), false)});
    sheets().closed(HomeSheet::UploadStatus);
    // The one request is the upload status; the prompt held behind it never came.
    ASSERT_EQ(requests->size(), 1);
    EXPECT_EQ(lastRequest().sheet, HomeSheet::UploadStatus);
}

TEST_F(HomeFlowTest, AnOfferMadeOnTheWebJoinsItsRacesLikeALinkOrSearchesAnArchiveJoinedAlready)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    const QString uid = QString::fromLatin1("100000000000000000001");
    // Set before the controller learns of the restored session, which then finds the offer without
    // being asked to fetch it.
    cloud->setScanOffer(uid, QJsonObject{{QStringLiteral("codes"), QJsonArray{QStringLiteral("TAVR-DEMO-2024"),
                                                                                QStringLiteral("TAVR-EFGH-5678")}},
                                         {QStringLiteral("races"), QJsonArray{QJsonObject{{QStringLiteral("title"),
                                                                                           QStringLiteral("Demo")}}}}});
    HomeController &h = makeHome();
    h.sessionRestored();
    // An open consent screen would hold back the sheets, as it does for a link.
    if (r.termsGate().consentShown())
        runTask(r.termsGate().acceptTerms());
    ASSERT_TRUE(waitUntil([&] { return h.phoneOffer().has_value(); }));
    EXPECT_EQ(h.phoneOffer()->titles, QStringList{QStringLiteral("Demo")});
    h.scanPhoneOffer();
    // Taking up the offer removes it, so it can't be taken up twice.
    EXPECT_FALSE(h.phoneOffer());
    ASSERT_TRUE(waitFor(*requests));
    if (lastRequest().sheet == HomeSheet::UsernameSetup) {
        // The user may be asked for a username first. The spy is cleared before that sheet closes
        // so that the wait sees the join request.
        requests->clear();
        sheets().closed(HomeSheet::UsernameSetup);
        ASSERT_TRUE(waitFor(*requests));
    }
    EXPECT_EQ(lastRequest().sheet, HomeSheet::MultiJoin);
    // The first code becomes the main one and the rest the further ones, just as in a link.
    EXPECT_EQ(lastRequest().invitation, (JoinLink{"TAVR-DEMO-2024", {"TAVR-EFGH-5678"}}));
    sheets().closed(HomeSheet::MultiJoin);

    // A single code is compared with the joined archives' codes in any case.
    Archive joined = archiveNamed(QStringLiteral("Night Market"), false);
    joined.inviteCode = QStringLiteral("tavr-night-0001");
    // The archive without a code comes first: it has to be passed over, not taken as a match.
    r.archives().setJoinedArchives({archiveNamed(QStringLiteral("No code"), false), joined});
    struct Case {
        QString code;
        HomeSheet sheet;
        std::optional<QUuid> archive;
    };
    // The offer TAVR-NIGHT-0001 matches tavr-night-0001 of the joined archive and leads to its
    // Contribute sheet. TAVR-OTHR-0002 matches nothing and leads to the join sheet with no
    // archive.
    const Case cases[] = {
        {QStringLiteral("TAVR-NIGHT-0001"), HomeSheet::Contribute, joined.id},
        {QStringLiteral("TAVR-OTHR-0002"), HomeSheet::JoinArchive, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        cloud->setScanOffer(uid, QJsonObject{{QStringLiteral("codes"), QJsonArray{c.code}},
                                             {QStringLiteral("races"), QJsonArray{}}});
        // The offer changed after the restore, so it is fetched by hand.
        runTask(h.fetchPhoneOffer());
        ASSERT_TRUE(h.phoneOffer());
        requests->clear();
        h.scanPhoneOffer();
        ASSERT_TRUE(waitFor(*requests));
        const HomeSheetRequest request = lastRequest();
        EXPECT_EQ(request.sheet, c.sheet);
        EXPECT_EQ(request.archive ? std::optional(request.archive->id) : std::nullopt, c.archive);
        // A matched archive leaves no code pending, since there is nothing to join. An unknown
        // code stays pending while its join sheet is open.
        EXPECT_EQ(h.pendingInviteCode(), c.archive ? std::nullopt : std::optional(c.code));
        sheets().closed(c.sheet);
    }
}
