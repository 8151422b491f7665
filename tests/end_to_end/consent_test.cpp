// The terms consent through the window, against the stand-in cloud: a new
// user sees it once, agreeing ends it for good on this computer, and a
// second user on the same computer is asked again.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "screens/safety/lv_terms_gate.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

using WindowSteps::find;

class ConsentRoad : public RootFixture {
protected:
    // The window as the application makes it: the shell under the gate.
    std::unique_ptr<MainWindow> openWindow(LVAppRoot &r)
    {
        auto window = std::make_unique<MainWindow>();
        window->setCentralWidget(new LVTermsGate(r.consentServices(), new MacShell(r.shellServices())));
        window->show();
        return window;
    }
    LVTermsGate *gateOf(MainWindow &window) { return static_cast<LVTermsGate *>(window.centralWidget()); }
    static int callsTo(const char *function)
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[QStringLiteral("path")].toString() == QStringLiteral("/functions/") + QString::fromLatin1(function);
        return count;
    }
};

TEST_F(ConsentRoad, ANewUserAgreesOnceAndASecondUserIsAskedAgain)
{
    config.termsVersion = QStringLiteral("2026-11-03");
    LVAppRoot &first = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(first);
    runTask(first.start());
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("signInButton")));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("consentScreen")); }));
    EXPECT_FALSE(gateOf(*window)->content()->isEnabled());
    EXPECT_EQ(callsTo("termsStatus"), 1);

    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("agreeButton")));
    ASSERT_TRUE(waitUntil([&] { return !find<QWidget>(*window, QStringLiteral("consentScreen")); }));
    EXPECT_TRUE(gateOf(*window)->content()->isEnabled());

    // The next start restores the session and asks nothing of the terms.
    window.reset();
    root.reset();
    cloud->clearRequests();
    LVAppRoot &again = makeRoot();
    window = openWindow(again);
    QSignalSpy refreshed(&again, &LVAppRoot::launchRefreshed);
    runTask(again.start());
    ASSERT_TRUE(again.auth().isSignedIn());
    ASSERT_TRUE(waitUntil([&] { return callsTo("getBlocks") == 1 && !refreshed.isEmpty(); }));
    EXPECT_EQ(callsTo("termsStatus"), 0);
    EXPECT_FALSE(find<QWidget>(*window, QStringLiteral("consentScreen")));

    // Another user on this computer is asked for themselves.
    again.commands().post(QStringLiteral("signout"));
    ASSERT_TRUE(waitUntil([&] { return !again.auth().isSignedIn(); }));
    signInAs(QJsonObject{{QStringLiteral("uid"), QStringLiteral("100000000000000000002")},
                         {QStringLiteral("email"), QStringLiteral("second@loomvale.test")},
                         {QStringLiteral("name"), QStringLiteral("Second User")}});
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("signInButton")));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("consentScreen")); }));
    EXPECT_EQ(defaults.defaults().string(TermsGate::termsKey(demo.value(QStringLiteral("uid")).toString())),
              config.termsVersion);
}
