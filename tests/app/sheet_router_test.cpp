// The window's sheet router over a real root and the stand-in cloud: one
// sheet at a time over the host, what waits for the window, and the
// hand-offs from one sheet to the next once the first has closed.
#include "home_router_parts.h"
#include "root_fixture.h"

#include "app/sheet_router.h"
#include "gates/terms_gate.h"
#include "kit/lv_sheet_frame.h"
#include "screens/create/create_archive_view.h"
#include "screens/home/home_controller.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

Archive joinedArchive(const QString &name)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.ownerEmail = QStringLiteral("other@example.com");
    return archive;
}

} // namespace

// A home controller over the root's services and a router whose every sheet
// is a plain frame named after it, over a window of the test's.
class SheetRouterTest : public RootFixture {
protected:
    SheetRouter &makeRouter()
    {
        LVAppRoot &r = *root;
        home = std::make_unique<HomeController>(homeServicesOf(r, defaults.defaults(), router));
        HomeSheetFactories sheets;
        for (int i = 0; i <= int(HomeSheet::InvitePrompt); ++i)
            sheets[HomeSheet(i)] = [this](QWidget *parent, const HomeSheetRequest &request) {
                opened << request;
                return LVSheetFrame::present(parent, new QLabel(QStringLiteral("sheet %1").arg(int(request.sheet))),
                                             QString());
            };
        router = sheetRouterOf(r, *home, std::move(sheets));
        window.resize(1200, 800);
        window.show();
        router->setHost(&window);
        return *router;
    }

    void TearDown() override
    {
        // Sheets over sheets go with the one they opened over.
        qDeleteAll(window.findChildren<LVSheetFrame *>(Qt::FindDirectChildrenOnly));
        router.reset();
        home.reset();
        RootFixture::TearDown();
    }

    // The frames over the window that still show.
    QList<LVSheetFrame *> shownFrames()
    {
        QList<LVSheetFrame *> frames;
        for (LVSheetFrame *frame : window.findChildren<LVSheetFrame *>())
            if (frame->isVisible())
                frames << frame;
        return frames;
    }

    // Closes the one sheet that shows, as its close control would.
    void closeShown()
    {
        const QList<LVSheetFrame *> frames = shownFrames();
        ASSERT_EQ(frames.size(), 1);
        frames.first()->reject();
    }

    // A signed-in user with a username who accepted the terms, so nothing
    // raises itself over the window.
    void startSettled()
    {
        cloud->seed(json(R"({"users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test",
            "username": "demo"}}}})"));
        defaults.defaults().setString(TermsGate::termsKey(demo[u"uid"].toString()), config.termsVersion);
        makeRoot();
        ASSERT_TRUE(startSignedIn());
        makeRouter();
        home->sessionRestored();
        ASSERT_TRUE(waitUntil([&] { return !root->termsGate().checking(); }));
    }

    QWidget window;
    std::unique_ptr<HomeController> home;
    std::unique_ptr<SheetRouter> router;
    QList<HomeSheetRequest> opened;
};

TEST_F(SheetRouterTest, OneSheetOpensAtATimeAndAClosedOneFreesTheWindow)
{
    startSettled();
    SheetRouter &sheets = *router;
    sheets.run(QStringLiteral("uploads"));
    ASSERT_EQ(shownFrames().size(), 1);
    EXPECT_EQ(sheets.openSheet(), HomeSheet::UploadStatus);

    // Neither a word, nor the page, nor a raised sheet opens over it.
    sheets.run(QStringLiteral("about"));
    Q_EMIT home->sheetRequested(HomeSheetRequest{.sheet = HomeSheet::Claim});
    EXPECT_EQ(shownFrames().size(), 1);
    EXPECT_EQ(opened.size(), 1);

    closeShown();
    EXPECT_FALSE(sheets.openSheet());
    sheets.run(QStringLiteral("about"));
    ASSERT_EQ(shownFrames().size(), 1);
    EXPECT_EQ(sheets.openSheet(), HomeSheet::About);
}

TEST_F(SheetRouterTest, ALinkWaitsForTheTermsAndThenForTheOpenSheetAndOpensTheJoinSheet)
{
    config.termsVersion = QStringLiteral("2026-11-03");
    makeRoot();
    runTask(root->start());
    SheetRouter &sheets = makeRouter();
    home->sessionRestored();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitUntil([&] { return root->termsGate().consentShown(); }));

    sheets.openLink(QStringLiteral("loomvale://join/TAVR-DEMO-2024"));
    EXPECT_TRUE(sheets.linkWaiting());
    EXPECT_TRUE(shownFrames().isEmpty());
    runTask(root->termsGate().acceptTerms());
    ASSERT_EQ(sheets.openSheet(), HomeSheet::JoinArchive);
    EXPECT_EQ(opened.last().invitation->code, u"TAVR-DEMO-2024");
    EXPECT_EQ(shownFrames().size(), 1);
    closeShown();
    EXPECT_FALSE(home->pendingInviteCode());
}

TEST_F(SheetRouterTest, EachHandOffWaitsForTheSheetItCameFromToClose)
{
    startSettled();
    const Archive archive = joinedArchive(QStringLiteral("Night Market"));
    root->archives().setJoinedArchives({archive});
    const QUuid otherRace = QUuid::createUuid();
    SheetRouter &sheets = *router;

    struct Case {
        const char *what;
        QString from; // the word that opens the first sheet
        std::function<void()> handOff;
        std::function<bool()> followed; // what shows once the first sheet closed
    };
    const auto openNext = [&](HomeSheet sheet) {
        return [&, sheet] { return sheets.openSheet() == sheet && shownFrames().size() == 1; };
    };
    const Case cases[] = {
        {"Scan My Photos Now", QStringLiteral("join"), [&] { sheets.scanJoined(archive); },
         [&] {
             return openNext(HomeSheet::Contribute)() && opened.last().archive
                    && opened.last().archive->id == archive.id;
         }},
        {"the races joined from one link", QStringLiteral("join"),
         [&] { sheets.scanJoinedRaces({archive.id, otherRace}, 1); },
         [&] {
             return openNext(HomeSheet::MultiContribute)() && opened.last().races
                    && opened.last().races->archiveIds == QList<QUuid>{archive.id, otherRace}
                    && opened.last().races->skippedCount == 1;
         }},
        {"the invite prompt's Enter Invite Code", QStringLiteral("notifications"),
         [&] { sheets.runOnceClosed(QStringLiteral("join")); }, openNext(HomeSheet::JoinArchive)},
        {"a row of the Archives sheet", QStringLiteral("manage"), [&] { sheets.showArchiveOnceClosed(archive); },
         [&] { return !sheets.openSheet() && home->shownArchive() && home->shownArchive()->id == archive.id; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        home->closeArchive();
        sheets.run(c.from);
        ASSERT_EQ(shownFrames().size(), 1);
        const HomeSheet first = *sheets.openSheet();
        c.handOff();
        // Nothing opens or changes under the sheet still up.
        QCoreApplication::processEvents();
        EXPECT_EQ(sheets.openSheet(), first);
        EXPECT_EQ(shownFrames().size(), 1);
        EXPECT_FALSE(home->shownArchive());
        closeShown();
        ASSERT_TRUE(waitUntil(c.followed));
        if (sheets.openSheet())
            closeShown();
    }

    // The sign-out after a deleted account follows the profile sheet's close.
    sheets.run(QStringLiteral("profile"));
    sheets.runOnceClosed(QStringLiteral("signout"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(root->auth().isSignedIn());
    closeShown();
    ASSERT_TRUE(waitUntil([&] { return !root->auth().isSignedIn(); }));
}

// The create sheet of a tag's answer and of the editor's group archive opens
// over the sheet it came from, which stays open behind it.
TEST_F(SheetRouterTest, TheCreateSheetOpensOverTheSheetItCameFrom)
{
    startSettled();
    SheetRouter &sheets = root->sheets();
    sheets.setHost(&window);
    sheets.run(QStringLiteral("about"));
    ASSERT_EQ(sheets.openSheet(), HomeSheet::About);
    LVSheetFrame *under = shownFrames().value(0);
    ASSERT_NE(under, nullptr);

    LVSheetFrame *create = sheets.createArchiveOver(under, {.prefillName = QStringLiteral("My Night Market Archive")});
    ASSERT_NE(create, nullptr);
    EXPECT_NE(qobject_cast<CreateArchiveView *>(create->content()), nullptr);
    EXPECT_TRUE(create->isVisible());
    EXPECT_TRUE(under->isVisible());
    EXPECT_EQ(sheets.openSheet(), HomeSheet::About);
    create->reject();
    EXPECT_EQ(sheets.openSheet(), HomeSheet::About);
    under->reject();
    EXPECT_FALSE(sheets.openSheet());
}
