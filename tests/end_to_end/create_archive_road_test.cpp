// A new owner's road through the window, against the stand-in cloud with its
// demo seed: the sidebar's "Create Archive" opens the sheet, the owner names
// the archive and chooses two saved events, Create builds the archive and
// the sheet shows its invite code under "Done"; the invite record holds both
// events and the archive is the owner's.
#include "../app/root_fixture.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "gates/gate_keys.h"
#include "gates/terms_gate.h"
#include "model/event_store.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/create/create_archive_view.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using WindowSteps::find;

namespace {

const QJsonObject kNewOwner{{QStringLiteral("uid"), QStringLiteral("100000000000000000007")},
                            {QStringLiteral("email"), QStringLiteral("newowner@loomvale.test")},
                            {QStringLiteral("name"), QStringLiteral("New Owner")}};

// The demo seed, with the new owner on the allow-list of archive creators.
QJsonValue createRoadSeed()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject database = json(file.readAll())[u"database"].toObject();
    QJsonObject config = database[u"beta_config"].toObject();
    QJsonObject allowed = config[u"allowed_owners"].toObject();
    allowed.insert(GateKeys::emailKey(kNewOwner[u"email"].toString()), kNewOwner[u"email"]);
    config.insert(QStringLiteral("allowed_owners"), allowed);
    database.insert(QStringLiteral("beta_config"), config);
    return database;
}

ConcertShow roadShow(const char *id, const QString &name, int day)
{
    ConcertShow show;
    show.id = QUuid(QString::fromLatin1(id));
    show.eventName = name;
    show.venue = QStringLiteral("Harbour Stage");
    show.latitude = 40.7;
    show.longitude = -74.0;
    show.radiusKm = 1;
    show.date = QDateTime(QDate(2026, 8, day), QTime(19, 0), QTimeZone::utc());
    return show;
}

CreateArchiveView *createSheet()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *view = top->findChild<CreateArchiveView *>(); view && view->isVisible())
            return view;
    return nullptr;
}

} // namespace

class CreateArchiveRoad : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->seed(createRoadSeed());
        signInAs(kNewOwner);
        defaults.defaults().setString(TermsGate::termsKey(kNewOwner[u"uid"].toString()), config.termsVersion);
    }
};

TEST_F(CreateArchiveRoad, ANewOwnerCreatesAnArchiveWithTwoEventsAndGetsItsCode)
{
    LVAppRoot &r = makeRoot();
    auto window = std::make_unique<MainWindow>();
    window->setCentralWidget(new LVPauseGate(r.pauseGate(), new MacShell(r.shellServices())));
    window->show();
    ASSERT_TRUE(startSignedIn());
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*window, QStringLiteral("homePage")); }));

    const ConcertShow opening = roadShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D31", QStringLiteral("Opening Night"), 7);
    const ConcertShow closing = roadShow("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D32", QStringLiteral("Closing Night"), 9);
    r.home().events().setShows(r.home().events().shows() << opening << closing);

    ASSERT_TRUE(waitUntil([&] { return find(*window, QStringLiteral("menuRow_create")); }));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_create")));
    ASSERT_TRUE(waitUntil([] { return createSheet(); }));
    CreateArchiveView &sheet = *createSheet();
    QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("createNameField")), QStringLiteral("Harbour Summer"));
    // The two events as the tour import reports the shows it saved.
    sheet.controller().selectImportedShows({opening, closing});
    ASSERT_TRUE(WindowSteps::click(sheet, QStringLiteral("createArchiveButton")));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(sheet, QStringLiteral("createdScreen")); }))
        << sheet.controller().state().errorMessage.value_or(QString()).toStdString();

    const QString code = find<QLabel>(sheet, QStringLiteral("createdCode"))->text();
    EXPECT_TRUE(code.startsWith(u"TAVR-HARB-"));
    const QJsonObject record = cloud->databaseAt(QStringLiteral("invites/") + code).toObject();
    EXPECT_EQ(record[u"archiveName"].toString(), u"Harbour Summer");
    EXPECT_EQ(record[u"ownerEmail"].toString(), kNewOwner[u"email"].toString());
    EXPECT_EQ(record[u"events"].toArray().size(), 2);

    ASSERT_EQ(r.archives().myArchives().size(), 1);
    const Archive archive = r.archives().myArchives().first();
    EXPECT_EQ(archive.inviteCode, code);
    EXPECT_EQ(archive.archiveEvents.size(), 2);

    EXPECT_EQ(find(sheet, QStringLiteral("createClose"))->text(), u"Done");
    ASSERT_TRUE(WindowSteps::click(sheet, QStringLiteral("createClose")));
    ASSERT_TRUE(waitUntil([] { return !createSheet(); }));
}
