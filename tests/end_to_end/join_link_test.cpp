// A join link that arrives before the user has signed in, through the window
// as the application makes it: the landing shows the invitation, the sign-in
// goes through the consent screen, and once the new user's username sheet
// has gone the invitation opens the join sheet with its code.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "screens/home/home_controller.h"
#include "kit/others_text.h"
#include "screens/create/join_archive_view.h"
#include "screens/safety/lv_terms_gate.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using WindowSteps::find;

class JoinLinkRoad : public RootFixture {};

TEST_F(JoinLinkRoad, ALinkBeforeSignInWaitsForTheSignInAndTheTerms)
{
    seedDemoArchive();
    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new LVTermsGate(r.consentServices(), new MacShell(r.shellServices())));
    window.show();
    // The program was started by the link: it arrives before the restore.
    r.openLink(QStringLiteral("loomvale://join/TAVR-DEMO-2024"));
    runTask(r.start());

    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(window, QStringLiteral("invitationCode")); }));
    EXPECT_EQ(find<QLabel>(window, QStringLiteral("invitationCode"))->text(), u"TAVR-DEMO-2024");
    EXPECT_EQ(find(window, QStringLiteral("signInButton"))->text(), u"Sign in & Join");
    ASSERT_TRUE(WindowSteps::click(window, QStringLiteral("signInButton")));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("consentScreen")); }));
    ASSERT_TRUE(WindowSteps::click(window, QStringLiteral("agreeButton")));
    ASSERT_TRUE(waitUntil([&] { return !find<QWidget>(window, QStringLiteral("consentScreen")); }));

    // Signed in, the invitation opens the join sheet with its code, which
    // previews the archive's own record; closing the sheet uses the code up.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("homePage")); }));
    // A new user is first asked for a username; the join waits its turn.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("setUsernameFrame")); }));
    ASSERT_TRUE(WindowSteps::click(window, QStringLiteral("usernameSkip")));
    JoinArchiveView *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *view = top->findChild<JoinArchiveView *>(); view && view->isVisible())
                sheet = view;
        return sheet && find<QLabel>(*sheet, QStringLiteral("joinArchiveName"));
    }));
    EXPECT_EQ(sheet->findChild<QLineEdit *>(QStringLiteral("joinCodeField"))->text(), u"TAVR-DEMO-2024");
    EXPECT_EQ(find<QLabel>(*sheet, QStringLiteral("joinArchiveName"))->text(),
              isolatedText(QStringLiteral("Demo Summer Series")));
    EXPECT_FALSE(find<QWidget>(window, QStringLiteral("homeLanding")));
    ASSERT_TRUE(WindowSteps::click(*sheet, QStringLiteral("joinClose")));
    ASSERT_TRUE(waitUntil([&] { return !r.sheets().openSheet(); }));
    EXPECT_FALSE(r.home().pendingInviteCode());
}
