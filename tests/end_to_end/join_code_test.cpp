// A contributor's road through the window, against the stand-in cloud with
// its demo seed: from the home page's "Join with Invite Code" the code is
// typed and looked up, the preview shows the archive's own record, "Join
// Archive" adds it, and the archive is listed on the home page; "Scan My
// Photos Now" goes on to the search for it. Signed out, the code is typed on
// the landing instead, and the join is offered once the sign-in is done.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/terms_gate.h"
#include "screens/beta/lv_pause_gate.h"
#include "kit/elided_label.h"
#include "kit/others_text.h"
#include "screens/create/join_archive_view.h"
#include "screens/home/home_text.h"

#include <QFile>
#include <QUrlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

const QJsonObject kDemoFan{{QStringLiteral("uid"), QStringLiteral("100000000000000000002")},
                           {QStringLiteral("email"), QStringLiteral("fan@loomvale.test")},
                           {QStringLiteral("name"), QStringLiteral("Demo Fan")}};

QJsonValue joinRoadSeed()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return json(file.readAll())[u"database"];
}

} // namespace

class JoinCodeRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->seed(joinRoadSeed());
        signInAs(kDemoFan);
        // The contributor accepted the current terms on this computer before.
        defaults.defaults().setString(TermsGate::termsKey(kDemoFan[u"uid"].toString()), config.termsVersion);
    }
    std::unique_ptr<MainWindow> openWindow(LVAppRoot &r)
    {
        auto window = std::make_unique<MainWindow>();
        window->setCentralWidget(new LVPauseGate(r.pauseGate(), new MacShell(r.shellServices())));
        window->show();
        return window;
    }
    static JoinArchiveView *joinSheet()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *view = top->findChild<JoinArchiveView *>(); view && view->isVisible())
                return view;
        return nullptr;
    }
    // Opens the join sheet from the sidebar, types the code, looks it up and joins.
    void joinByCode(MainWindow &window, const QString &typed)
    {
        ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("menuRow_join")); }));
        ASSERT_TRUE(WindowSteps::click(window, QStringLiteral("menuRow_join")));
        ASSERT_TRUE(waitUntil([&] { return joinSheet(); }));
        JoinArchiveView &sheet = *joinSheet();
        auto *field = sheet.findChild<QLineEdit *>(QStringLiteral("joinCodeField"));
        ASSERT_TRUE(field);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // The detail rows show on the event loop's turn after the title.
        ASSERT_TRUE(waitUntil([&] {
            return find<QLabel>(sheet, QStringLiteral("joinArchiveName"))
                && find<QLabel>(sheet, QStringLiteral("joinDetailOwner"));
        }));
        // The preview shows the record's own name and owner.
        EXPECT_EQ(find<QLabel>(sheet, QStringLiteral("joinArchiveName"))->text(),
                  isolatedText(QStringLiteral("Demo Summer Series")));
        EXPECT_EQ(find<QLabel>(sheet, QStringLiteral("joinDetailOwner"))->text(),
                  isolatedText(QStringLiteral("demo@loomvale.test")));
        ASSERT_TRUE(WindowSteps::click(sheet, QStringLiteral("joinButton")));
        ASSERT_TRUE(waitUntil([&] { return find(sheet, QStringLiteral("joinScanNow")); }));
    }
};

TEST_F(JoinCodeRoad, ASecondUserJoinsTheDemoArchiveByItsCode)
{
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));

    joinByCode(*window, QStringLiteral("tavr-demo-2024"));
    ASSERT_TRUE(WindowSteps::click(*joinSheet(), QStringLiteral("joinMaybeLater")));
    ASSERT_TRUE(waitUntil([&] { return !joinSheet(); }));

    ASSERT_EQ(r.archives().joinedArchives().size(), 1);
    const Archive joined = r.archives().joinedArchives().first();
    EXPECT_EQ(joined.inviteCode, u"TAVR-DEMO-2024");
    EXPECT_EQ(joined.archiveEvents.size(), 2);
    const QString rowName = QStringLiteral("homeArchive_") + HomeText::archiveIdText(joined);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, rowName); }))
        << "the joined archive is listed on the home page";
    EXPECT_EQ(find<ElidedLabel>(*find<QWidget>(*window, rowName), QStringLiteral("homeArchiveName"))->fullText(),
              u"Demo Summer Series");
    ASSERT_TRUE(waitUntil([] {
        return cloud->databaseAt(QStringLiteral("users/100000000000000000002/contributions/0/inviteCode"))
            == QJsonValue(QStringLiteral("TAVR-DEMO-2024"));
    }));
}

TEST_F(JoinCodeRoad, ScanningRightAfterJoiningOpensTheSearchForTheArchive)
{
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));

    joinByCode(*window, QStringLiteral("TAVR-DEMO-2024"));
    ASSERT_TRUE(waitUntil([] {
        return cloud->databaseAt(QStringLiteral("users/100000000000000000002/contributions/0/inviteCode"))
            == QJsonValue(QStringLiteral("TAVR-DEMO-2024"));
    }));
    ASSERT_TRUE(WindowSteps::click(*joinSheet(), QStringLiteral("joinScanNow")));
    ASSERT_TRUE(waitUntil([&] { return !joinSheet(); }));
    ASSERT_TRUE(waitUntil([&] { return r.sheets().openSheet() == HomeSheet::Contribute; }));
    EXPECT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (QWidget *search = top->findChild<QWidget *>(QStringLiteral("macScanSheet"));
                search && search->isVisible())
                return true;
        return false;
    }));
}

TEST_F(JoinCodeRoad, ACodeTypedOnTheLandingIsOfferedToJoinAfterTheSignIn)
{
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    runTask(r.start());
    ASSERT_TRUE(waitUntil([&] { return find<QLineEdit>(*window, QStringLiteral("landingCodeField")); }));
    QLineEdit *field = find<QLineEdit>(*window, QStringLiteral("landingCodeField"));
    QTest::keyClicks(field, QStringLiteral(" tavr-demo-2024 "));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("landingContinue")));
    EXPECT_EQ(find<QLabel>(*window, QStringLiteral("invitationCode"))->text(), u"TAVR-DEMO-2024");

    // The demo archive takes private uploads: the browser asks for the identity alone.
    ASSERT_TRUE(waitUntil([&] { return r.auth().isSignedIn(); }));
    const QString scope =
        QUrlQuery(browser.lastOpened()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded);
    EXPECT_TRUE(scope.contains(u"openid")) << scope.toStdString();
    EXPECT_FALSE(scope.contains(u"drive.file")) << scope.toStdString();

    // Signed in, the join sheet opens with the code and previews its archive.
    ASSERT_TRUE(waitUntil([&] { return joinSheet() && find<QLabel>(*joinSheet(), QStringLiteral("joinArchiveName")); }));
    JoinArchiveView &sheet = *joinSheet();
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("joinCodeField"))->text(), u"TAVR-DEMO-2024");
    EXPECT_EQ(find<QLabel>(sheet, QStringLiteral("joinArchiveName"))->text(),
              isolatedText(QStringLiteral("Demo Summer Series")));
    EXPECT_FALSE(find<QWidget>(*window, QStringLiteral("homeLanding")));
    ASSERT_TRUE(WindowSteps::click(sheet, QStringLiteral("joinButton")));
    ASSERT_TRUE(waitUntil([&] { return find(sheet, QStringLiteral("joinMaybeLater")); }));
    ASSERT_TRUE(WindowSteps::click(sheet, QStringLiteral("joinMaybeLater")));
    ASSERT_TRUE(waitUntil([&] { return !joinSheet(); }));
    ASSERT_EQ(r.archives().joinedArchives().size(), 1);
    EXPECT_EQ(r.archives().joinedArchives().first().inviteCode, u"TAVR-DEMO-2024");
    EXPECT_FALSE(r.home().pendingInviteCode());
}
