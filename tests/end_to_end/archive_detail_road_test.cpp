// One archive's detail page on the home pane, against the stand-in cloud
// with its demo seed. The second demo user joins the demo archive by its
// code, opens its detail from the home list, opens the search of this
// computer from there, and leaves it again; the demo owner sees the owner's
// actions and retires the archive.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/terms_gate.h"
#include "kit/elided_label.h"
#include "kit/lv_sheet_frame.h"
#include "screens/archive/archive_detail_text.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/create/join_archive_view.h"
#include "screens/home/home_text.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

const QJsonObject kDetailFan{{QStringLiteral("uid"), QStringLiteral("100000000000000000002")},
                             {QStringLiteral("email"), QStringLiteral("fan@loomvale.test")},
                             {QStringLiteral("name"), QStringLiteral("Demo Fan")}};

// The demo seed, with a username for the demo owner too: without one the
// "Pick a Username" sheet comes up as the look-up answers, and the page
// doesn't open under a sheet.
QJsonValue detailRoadSeed()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject database = json(file.readAll())[u"database"].toObject();
    const QString ownerUid = QStringLiteral("100000000000000000001");
    QJsonObject users = database[u"users"].toObject();
    QJsonObject owner = users[ownerUid].toObject();
    QJsonObject profile = owner[u"profile"].toObject();
    profile[QStringLiteral("username")] = QStringLiteral("demo_owner");
    owner[QStringLiteral("profile")] = profile;
    users[ownerUid] = owner;
    database[QStringLiteral("users")] = users;
    QJsonObject usernames = database[u"usernames"].toObject();
    usernames[QStringLiteral("demo_owner")] = QJsonObject{{QStringLiteral("uid"), ownerUid}};
    database[QStringLiteral("usernames")] = usernames;
    return database;
}

// The visible widget of that name in any window (the sheets are windows of their own).
template<typename T = QWidget>
T *shownAnywhere(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (T *found = find<T>(*top, name))
            return found;
    return nullptr;
}

} // namespace

class ArchiveDetailRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->seed(detailRoadSeed());
    }
    void acceptTermsFor(const QJsonObject &account)
    {
        signInAs(account);
        defaults.defaults().setString(TermsGate::termsKey(account[u"uid"].toString()), config.termsVersion);
    }
    std::unique_ptr<MainWindow> openWindow(LVAppRoot &r)
    {
        auto window = std::make_unique<MainWindow>();
        window->setCentralWidget(new LVPauseGate(r.pauseGate(), new MacShell(r.shellServices())));
        window->show();
        return window;
    }
    // Clicks the summary of the archive's home row and waits for its page.
    QWidget *openDetail(MainWindow &window, const Archive &archive)
    {
        const QString rowName = QStringLiteral("homeArchive_") + HomeText::archiveIdText(archive);
        EXPECT_TRUE(waitUntil([&] { return find<QWidget>(window, rowName); }));
        QWidget *row = find<QWidget>(window, rowName);
        if (!row || !WindowSteps::click(*row, QStringLiteral("homeArchiveSummary")))
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("archiveDetail")); }));
        return find<QWidget>(window, QStringLiteral("archiveDetail"));
    }
};

TEST_F(ArchiveDetailRoad, TheFanJoinsSeesTheDetailSearchesFromItAndLeaves)
{
    acceptTermsFor(kDetailFan);
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));

    // Joined from the home pane's "Join with Invite Code".
    ASSERT_TRUE(waitUntil([&] { return find(*window, QStringLiteral("menuRow_join")); }));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_join")));
    ASSERT_TRUE(waitUntil([] { return shownAnywhere<QLineEdit>(QStringLiteral("joinCodeField")); }));
    QLineEdit *field = shownAnywhere<QLineEdit>(QStringLiteral("joinCodeField"));
    QTest::keyClicks(field, QStringLiteral("TAVR-DEMO-2024"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return shownAnywhere<QAbstractButton>(QStringLiteral("joinButton")); }));
    shownAnywhere<QAbstractButton>(QStringLiteral("joinButton"))->click();
    ASSERT_TRUE(waitUntil([] { return shownAnywhere<QAbstractButton>(QStringLiteral("joinMaybeLater")); }));
    shownAnywhere<QAbstractButton>(QStringLiteral("joinMaybeLater"))->click();
    ASSERT_TRUE(waitUntil([&] { return !r.sheets().openSheet(); }));
    ASSERT_EQ(r.archives().joinedArchives().size(), 1);
    const Archive joined = r.archives().joinedArchives().first();

    // The detail shows the contributor's view of the record's archive.
    QWidget *detail = openDetail(*window, joined);
    ASSERT_TRUE(detail);
    EXPECT_EQ(find<QLabel>(*detail, QStringLiteral("archiveDetailTitle"))->text(), u"Demo Summer Series");
    EXPECT_EQ(find<QLabel>(*detail, QStringLiteral("archiveDetailOwnerLine"))->text(),
              u"Owned by demo@loomvale.test");
    EXPECT_EQ(find<ElidedLabel>(*detail, QStringLiteral("archiveDetailFolder"))->fullText(), u"demo-archive-folder");
    EXPECT_TRUE(find(*detail, QStringLiteral("archiveDetailLeave")));
    EXPECT_TRUE(find(*detail, QStringLiteral("archiveDetailReport")));
    EXPECT_FALSE(find(*detail, QStringLiteral("archiveDetailDelete")));
    EXPECT_FALSE(find(*detail, QStringLiteral("archiveDetailDrive")));
    EXPECT_EQ(find<QLabel>(*detail, QStringLiteral("archiveDetailScanCaption"))->text(),
              ArchiveDetailText::scanCaption(2));

    // Its search opens over the page, and closing it comes back to the page.
    ASSERT_TRUE(WindowSteps::click(*detail, QStringLiteral("archiveDetailScan")));
    ASSERT_TRUE(waitUntil([&] { return r.sheets().openSheet() == HomeSheet::Contribute; }));
    ASSERT_TRUE(waitUntil([] { return shownAnywhere(QStringLiteral("macScanSheet")); }));
    qobject_cast<LVSheetFrame *>(shownAnywhere(QStringLiteral("macScanSheet"))->window())->reject();
    ASSERT_TRUE(waitUntil([&] { return !r.sheets().openSheet(); }));
    EXPECT_TRUE(find<QWidget>(*window, QStringLiteral("archiveDetail")));

    // Leaving drops it here and from the cloud record, and goes back to the list.
    ASSERT_TRUE(WindowSteps::click(*detail, QStringLiteral("archiveDetailLeave")));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));
    EXPECT_FALSE(find<QWidget>(*window, QStringLiteral("archiveDetail")));
    EXPECT_TRUE(r.archives().joinedArchives().isEmpty());
    EXPECT_TRUE(waitUntil([] {
        return cloud->databaseAt(QStringLiteral("users/100000000000000000002/contributions")).toArray().isEmpty();
    }));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-DEMO-2024/status")), QJsonValue());
}

TEST_F(ArchiveDetailRoad, TheOwnerSeesTheOwnersActionsAndRetiresTheArchive)
{
    acceptTermsFor(demo);
    LVAppRoot &r = makeRoot();
    std::unique_ptr<MainWindow> window = openWindow(r);
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return r.archives().myArchives().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return r.usernames().currentUsername().has_value(); }));
    const Archive owned = r.archives().myArchives().first();

    QWidget *detail = openDetail(*window, owned);
    ASSERT_TRUE(detail);
    EXPECT_EQ(find<QLabel>(*detail, QStringLiteral("archiveDetailOwnerLine"))->text(), u"You own this archive");
    EXPECT_TRUE(find(*detail, QStringLiteral("archiveDetailDrive")));
    EXPECT_FALSE(find(*detail, QStringLiteral("archiveDetailLeave")));
    EXPECT_FALSE(find(*detail, QStringLiteral("archiveDetailReport")));

    // Esc goes back to the list; the Drive sheet's row opens the page
    // afresh, and the sheet makes way for it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_drive")));
    const QString driveRow = QStringLiteral("driveArchive_") + owned.id.toString(QUuid::WithoutBraces);
    ASSERT_TRUE(waitUntil([&] { return shownAnywhere<QAbstractButton>(driveRow); }));
    shownAnywhere<QAbstractButton>(driveRow)->click();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("archiveDetail")); }));
    EXPECT_TRUE(waitUntil([&] { return !r.sheets().openSheet(); }));
    detail = find<QWidget>(*window, QStringLiteral("archiveDetail"));
    ASSERT_TRUE(detail);

    ASSERT_TRUE(WindowSteps::click(*detail, QStringLiteral("archiveDetailDelete")));
    ASSERT_TRUE(waitUntil([] { return shownAnywhere<QAbstractButton>(QStringLiteral("archiveDeleteConfirm")); }));
    shownAnywhere<QAbstractButton>(QStringLiteral("archiveDeleteConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-DEMO-2024/status")), QJsonValue(QStringLiteral("retired")));
    EXPECT_TRUE(r.archives().myArchives().isEmpty());
}
