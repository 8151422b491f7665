// The administrator's road through the window, against the stand-in cloud
// with its demo seed: the sidebar counts the waiting owner, the "Beta Access"
// sheet shows the owner and seat requests, and approving them changes the
// allow-list and the archive's cap; someone else never gets the sheet.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "app/menu_row_button.h"
#include "gates/terms_gate.h"
#include "screens/beta/beta_admin_delegates.h"
#include "screens/beta/beta_admin_view.h"
#include "screens/beta/lv_pause_gate.h"

#include <QFile>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

const QJsonObject kDemoAdmin{{QStringLiteral("uid"), QStringLiteral("100000000000000000009")},
                                {QStringLiteral("email"), QStringLiteral("admin@loomvale.test")},
                                {QStringLiteral("name"), QStringLiteral("Demo Admin")}};

QJsonValue demoSeedDatabase()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return json(file.readAll())[u"database"];
}

// Clicks button `button` of the list's row `row`, where the delegate draws it.
void clickBetaRowButton(QListView &list, int row, int button)
{
    const QModelIndex index = list.model()->index(row, 0);
    auto *delegate = static_cast<BetaRowDelegate *>(list.itemDelegate());
    const QRect box = delegate->buttons(list.visualRect(index), index).at(button);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

class BetaAdminRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->setAdmins({kDemoAdmin[u"email"].toString()});
        config.adminEmails = {kDemoAdmin[u"email"].toString()};
        cloud->seed(demoSeedDatabase());
        // The administrator accepted the current terms on this computer before.
        defaults.defaults().setString(TermsGate::termsKey(kDemoAdmin[u"uid"].toString()), config.termsVersion);
    }
    // The window as the application makes it, without the terms gate.
    std::unique_ptr<MainWindow> openWindow(LVAppRoot &r)
    {
        auto window = std::make_unique<MainWindow>();
        window->setCentralWidget(new LVPauseGate(r.pauseGate(), new MacShell(r.shellServices())));
        window->show();
        return window;
    }
    static BetaAdminView *adminSheet()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *view = top->findChild<BetaAdminView *>(); view && view->isVisible())
                return view;
        return nullptr;
    }
};

TEST_F(BetaAdminRoad, TheAdministratorApprovesTheWaitingRequests)
{
    signInAs(kDemoAdmin);
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    ASSERT_TRUE(startSignedIn());

    // The sidebar's row names the owner waiting.
    ASSERT_TRUE(waitUntil([&] {
        auto *row = find<MenuRowButton>(*window, QStringLiteral("menuRow_beta"));
        return row && row->row().subtitle == QStringLiteral("🔴 1 waiting for approval");
    }));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_beta")));
    ASSERT_TRUE(waitUntil([&] {
        BetaAdminView *sheet = adminSheet();
        return sheet && sheet->ownerRequestList()->model()->rowCount() == 1
            && sheet->seatRequestList()->model()->rowCount() == 1;
    }));
    BetaAdminView *sheet = adminSheet();

    clickBetaRowButton(*sheet->ownerRequestList(), 0, OwnerRequestDelegate::approveButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->ownerRequestList()->model()->rowCount() == 0; }));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("beta_config/allowed_owners/fan_loomvale_test")),
              QJsonValue(QStringLiteral("fan@loomvale.test")));

    clickBetaRowButton(*sheet->seatRequestList(), 0, 1); // "+25"
    ASSERT_TRUE(waitUntil([&] { return sheet->seatRequestList()->model()->rowCount() == 0; }));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("archive_config/demo-archive-folder/contributorCap")), QJsonValue(35));
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("beta_config/seat_requests")).isNull());

    // Closing the sheet counts again: nobody is waiting.
    ASSERT_TRUE(WindowSteps::click(*sheet, QStringLiteral("betaAdminDone")));
    ASSERT_TRUE(waitUntil([&] {
        return !adminSheet()
            && find<MenuRowButton>(*window, QStringLiteral("menuRow_beta"))->row().subtitle
            == QStringLiteral("allowlist & kill switch");
    }));
}

TEST_F(BetaAdminRoad, SomeoneElseGetsNeitherTheRowNorTheRequests)
{
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("menuRow_Settings")); }));
    EXPECT_EQ(find<QWidget>(*window, QStringLiteral("menuRow_beta")), nullptr);
    window->findChild<MacShell *>()->runCommand(QStringLiteral("beta"));
    EXPECT_EQ(adminSheet(), nullptr);

    // The stand-in refuses the demo owner the requests.
    cloud->clearRequests();
    HttpClient http;
    DatabaseClient database(http, cloud->databaseUrl());
    const QString token = cloud->mintToken(demo[u"uid"].toString(), demo[u"email"].toString());
    database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
    DatabaseReadOptions options;
    const DatabaseReply reply = runTask(
        database.get(DatabasePath(QStringLiteral("beta_config")).child(QStringLiteral("owner_requests")), options));
    EXPECT_EQ(reply.status, 401);
}
