// The "Drive & Archives" sheet against the stand-in cloud: signed out it
// offers the sign-in alone (and says why the last one failed), a sign-in
// from its button brings the account and the two archive cards, rows open
// their archive's detail, and "Sign Out" leaves the Drive service without a
// token while the archives and the sheet stay.
#include "app/root_fixture.h"

#include "google/google_drive_service.h"
#include "model/archive_manager.h"
#include "screens/home/drive_settings_text.h"
#include "screens/home/drive_settings_view.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Archive driveArchive(const QString &name, const std::optional<QString> &festival, const QString &owner, bool isOwner)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.festivalName = festival;
    archive.ownerEmail = owner;
    archive.isOwner = isOwner;
    return archive;
}

bool shows(DriveSettingsView &view, const char *name)
{
    auto *widget = view.findChild<QWidget *>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(&view);
}

} // namespace

// The card decides the owner line, not the archive's own flag; a festival
// adds a line; a joined archive without an owner address reads "by ".
TEST(DriveSettingsText, ArchiveRowLines)
{
    const Archive festival = driveArchive("Summer", QStringLiteral("Fest"), "o@x.test", false);
    const Archive plain = driveArchive("Winter", std::nullopt, QString(), true);
    const Archive emptyFestival = driveArchive("Spring", QString(), "o@x.test", true);
    using DriveSettingsText::archiveLines;
    EXPECT_EQ(archiveLines(festival, true).byline, u"Owner");
    EXPECT_EQ(archiveLines(festival, true).festival, QStringLiteral("Fest"));
    EXPECT_EQ(archiveLines(plain, false).byline, u"by ");
    EXPECT_FALSE(archiveLines(plain, false).festival.has_value());
    EXPECT_FALSE(archiveLines(emptyFestival, false).festival.has_value());
    EXPECT_EQ(archiveLines(emptyFestival, false).byline, u"by o@x.test");
}

class DriveSettingsTest : public RootFixture {
protected:
    // The view as the home pane shows it, with a detail page that records
    // which archive it was asked to show.
    std::unique_ptr<DriveSettingsView> makeView(bool withDetail = true)
    {
        LVAppRoot &r = *root;
        std::function<void(const Archive &)> showArchive;
        if (withDetail)
            showArchive = [this](const Archive &archive) { shown << archive; };
        auto view = std::make_unique<DriveSettingsView>(DriveSettingsView::Services{
            .auth = r.auth(), .drive = r.drive(), .archives = r.archives(), .showArchive = showArchive});
        view->resize(860, 640);
        view->show();
        return view;
    }

    QList<Archive> shown;
};

TEST_F(DriveSettingsTest, SignedOutShowsTheSignInAloneEvenWithArchivesStored)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    r.archives().setMyArchives({driveArchive("Mine", std::nullopt, "demo@loomvale.test", true)});
    r.archives().setJoinedArchives({driveArchive("Theirs", std::nullopt, "x@loomvale.test", false)});
    auto view = makeView();
    EXPECT_TRUE(shows(*view, "driveSettingsSignIn"));
    for (const char *hidden : {"driveSettingsSignOut", "driveSettingsOwned", "driveSettingsJoined",
                               "driveSettingsError"})
        EXPECT_FALSE(shows(*view, hidden)) << hidden;
}

TEST_F(DriveSettingsTest, AFailedSignInSaysWhyUnderThePrompt)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    browser.setBehaviour(BrowserPlayer::Behaviour::refuse);
    auto view = makeView();
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("driveSettingsSignIn")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shows(*view, "driveSettingsError"); }));
    EXPECT_FALSE(view->findChild<QLabel *>(QStringLiteral("driveSettingsError"))->text().isEmpty());
    EXPECT_FALSE(r.auth().isSignedIn());
}

// Signing in from the sheet brings the account's address and both cards
// with their empty texts; rows follow the lists and open their archive.
TEST_F(DriveSettingsTest, ASignInFromTheSheetShowsTheAccountAndTheArchives)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    auto view = makeView();
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("driveSettingsSignIn")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shows(*view, "driveSettingsSignOut"); }));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("driveSettingsEmail"))->text(), u"demo@loomvale.test");
    EXPECT_FALSE(shows(*view, "driveSettingsSignIn"));
    EXPECT_TRUE(shows(*view, "driveSettingsOwned"));
    EXPECT_TRUE(shows(*view, "driveSettingsJoined"));

    // Lists set after the sign-in's own refresh settled.
    ASSERT_TRUE(waitUntil([&] { return r.archives().isLoaded(); }));
    const Archive mine = driveArchive("Mine", QStringLiteral("Fest"), "demo@loomvale.test", false);
    const Archive theirs = driveArchive("Theirs", std::nullopt, QString(), false);
    r.archives().setMyArchives({mine});
    r.archives().setJoinedArchives({theirs});
    auto *row = view->findChild<QPushButton *>(QStringLiteral("driveArchive_") + theirs.id.toString(QUuid::WithoutBraces));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), u"Theirs");
    QSignalSpy closing(view.get(), &DriveSettingsView::closeRequested);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(closing.size(), 1); // the sheet makes way for the detail page
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().id, theirs.id);
}

// "Sign Out" ends the sign-in and the Drive service's token and address;
// the archives and the sheet stay.
TEST_F(DriveSettingsTest, SignOutClearsTheDriveSessionAndKeepsTheArchives)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    const Archive mine = driveArchive("Mine", std::nullopt, "demo@loomvale.test", true);
    r.archives().setMyArchives({mine});
    auto view = makeView();
    ASSERT_TRUE(shows(*view, "driveSettingsSignOut"));
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("driveSettingsSignOut")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shows(*view, "driveSettingsSignIn"); }));
    EXPECT_FALSE(r.auth().isSignedIn());
    EXPECT_FALSE(r.drive().isSignedIn());
    EXPECT_FALSE(r.drive().accessToken().has_value());
    EXPECT_FALSE(r.drive().userEmail().has_value());
    EXPECT_FALSE(shows(*view, "driveSettingsOwned"));
    EXPECT_TRUE(view->isVisible());
    ASSERT_EQ(r.archives().myArchives().size(), 1);
    EXPECT_EQ(r.archives().myArchives().first().id, mine.id);
}

// Without the create and join sheets or the detail page there is nothing to press.
TEST_F(DriveSettingsTest, SheetsTheHostDoesNotOfferHaveNoButton)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    r.archives().setMyArchives({driveArchive("Mine", std::nullopt, "demo@loomvale.test", true)});
    auto view = makeView(false);
    EXPECT_FALSE(shows(*view, "driveSettingsCreate"));
    EXPECT_FALSE(shows(*view, "driveSettingsJoin"));
    auto *row = view->findChild<QPushButton *>(QStringLiteral("driveArchive_")
                                               + r.archives().myArchives().first().id.toString(QUuid::WithoutBraces));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());
}
