// A join link that arrives before the user has signed in, through the window
// as the application makes it: the landing shows the invitation, the sign-in
// goes through the consent screen, and the invitation waits on the home page
// for the join step.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "screens/home/home_controller.h"
#include "screens/safety/lv_terms_gate.h"

#include <QLabel>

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

    // Signed in, the home page keeps the invitation for the join step; the
    // join screen is not part of the program yet, so nothing offers to join.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("homePage")); }));
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>(window, QStringLiteral("invitationCode")); }));
    EXPECT_EQ(find<QLabel>(window, QStringLiteral("invitationCode"))->text(), u"TAVR-DEMO-2024");
    EXPECT_EQ(r.home().pendingInviteCode(), u"TAVR-DEMO-2024");
    EXPECT_FALSE(find(window, QStringLiteral("invitationJoin")));
    EXPECT_FALSE(find<QWidget>(window, QStringLiteral("homeLanding")));
}
