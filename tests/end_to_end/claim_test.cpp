// The claim road through the window, against the stand-in's demo seed: the
// service set up "Riverside Sessions" for the maker; signed in, the home
// screen offers the claim, the claim sheet builds the archive's folders in the
// maker's own Drive and points the record at them, and once the sheet is
// closed the archive is the maker's, on the home page, and no longer offered.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "model/archive_manager.h"
#include "screens/home/home_text.h"

#include <QFile>

#include <gtest/gtest.h>

using WindowSteps::click;
using WindowSteps::find;

namespace {
const QString kClaimCode = QStringLiteral("TAVR-RIVR-2025");
} // namespace

class ClaimRoad : public RootFixture {};

TEST_F(ClaimRoad, TheMakerClaimsTheArchiveSetUpForThem)
{
    QFile seed(QStringLiteral(LOOMVALE_DEMO_SEED));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    cloud->seed(json(seed.readAll())[u"database"]);
    signInAs(QJsonObject{{QStringLiteral("uid"), QStringLiteral("100000000000000000003")},
                         {QStringLiteral("email"), QStringLiteral("maker@loomvale.test")},
                         {QStringLiteral("name"), QStringLiteral("Demo Maker")}});

    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    runTask(r.start());
    ASSERT_TRUE(click(window, QStringLiteral("signInButton")));
    ASSERT_TRUE(waitUntil([&] { return r.home().claimableInvite().has_value(); }));
    EXPECT_EQ(r.home().claimableInvite()->code, kClaimCode);

    // What the home page's claim banner asks for.
    Q_EMIT r.home().sheetRequested(HomeSheetRequest{.sheet = HomeSheet::Claim});
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("claimFinish")) != nullptr; }));
    ASSERT_TRUE(click(window, QStringLiteral("claimFinish")));

    ASSERT_EQ(r.archives().myArchives().size(), 1);
    const Archive claimed = r.archives().myArchives().first();
    EXPECT_EQ(claimed.name, u"Riverside Sessions");
    EXPECT_EQ(claimed.inviteCode, kClaimCode);
    const QJsonObject record = cloud->databaseAt(QStringLiteral("invites/") + kClaimCode).toObject();
    EXPECT_FALSE(record.contains(u"provisioned"));
    EXPECT_EQ(record[u"driveFolderId"].toString(), claimed.driveFolderId);
    bool inOwnDrive = false;
    for (const QJsonValue &file : cloud->driveFiles())
        inOwnDrive |= file[u"id"].toString() == claimed.driveFolderId
                      && file[u"ownerUid"].toString() == u"100000000000000000003";
    EXPECT_TRUE(inOwnDrive);

    ASSERT_TRUE(waitUntil([&] { return !r.home().claimableInvite().has_value(); }));
    const QString row = QStringLiteral("homeArchive_") + HomeText::archiveIdText(claimed);
    EXPECT_TRUE(waitUntil([&] { return find<QWidget>(window, row) != nullptr; }));
    // The check runs again after the claim and finds nothing more to offer.
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.home().claimableInvite().has_value());
}
