// The profile from the window's sidebar: the sheet shows the user's username
// and address; deleting the account asks first, the stand-in forgets the
// user, and the window returns to the signed-out landing.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/terms_gate.h"
#include "kit/elided_label.h"
#include "screens/home/profile_text.h"
#include "screens/home/profile_view.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

// Looks through every top-level widget because the sheet need not sit inside the main window. A
// view that exists but is hidden does not count, so the test can wait on this for both states:
// non-null once the sheet is up, null once it has gone.
ProfileView *shownProfileSheet()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = top->findChild<ProfileView *>(); view && view->isVisible())
            return view;
    return nullptr;
}

} // namespace

class ProfileRoad : public RootFixture {};

TEST_F(ProfileRoad, TheSidebarOpensTheProfileAndTheAccountCanBeDeleted)
{
    const QString uid = demo[u"uid"].toString();
    // The two records point at each other: the profile names demo_owner, and demo_owner names the
    // uid. The uid written here must equal the fixture's demo uid, or the deletion checks at the
    // end would look at a path that was never filled.
    cloud->seed(json(R"({
      "users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test", "username": "demo_owner"}}},
      "usernames": {"demo_owner": {"uid": "100000000000000000001"}}
    })"));
    // The key is made per user, so this marks the current terms as accepted for the demo uid
    // alone, before the root is made.
    defaults.defaults().setString(TermsGate::termsKey(uid), config.termsVersion);
    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    ASSERT_TRUE(startSignedIn());
    // The username is read separately from the sign-in; the header and the "Change" label checked
    // below depend on it.
    ASSERT_TRUE(waitUntil([&] { return r.usernames().currentUsername().has_value(); }));

    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("menuRow_profile")); }));
    ASSERT_TRUE(WindowSteps::click(window, QStringLiteral("menuRow_profile")));
    ASSERT_TRUE(waitUntil([] { return shownProfileSheet(); }));
    ProfileView *profile = shownProfileSheet();
    EXPECT_EQ(profile->findChild<QLabel *>(QStringLiteral("profileHeaderName"))->text(), u"@demo_owner");
    EXPECT_EQ(profile->findChild<ElidedLabel *>(QStringLiteral("profileHeaderEmail"))->fullText(),
              u"demo@loomvale.test");
    EXPECT_EQ(find<QLabel>(*profile, QStringLiteral("profileUsernameValue"))->text(), u"@demo_owner");
    EXPECT_EQ(find<QAbstractButton>(*profile, QStringLiteral("profileUsernameButton"))->text(), u"Change");

    ASSERT_TRUE(WindowSteps::click(*profile, QStringLiteral("profileDelete")));
    // Looked up without waiting, so the box must already be a child of the profile when the click
    // returns, and opening it must not block.
    auto *ask = profile->findChild<QMessageBox *>(QStringLiteral("profileDeleteConfirmation"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->informativeText(), ProfileText::confirmMessage);
    ask->findChild<QAbstractButton *>(QStringLiteral("profileConfirmDelete"))->click();

    ASSERT_TRUE(waitUntil([] { return !shownProfileSheet(); }));
    // The checks after this have no wait of their own, so they rely on the deletion being finished
    // by the time the landing's button shows.
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("signInButton")); }));
    EXPECT_FALSE(r.auth().isSignedIn());
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/") + uid).isNull());
    // The name's own record has to go as well, or demo_owner would stay tied to a deleted user.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("usernames/demo_owner")).isNull());
}
