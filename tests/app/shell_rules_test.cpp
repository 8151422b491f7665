#include "app/hub_rules.h"
#include "app/leaving_page.h"
#include "app/prep_view.h"
#include "app/settings_text.h"

#include <gtest/gtest.h>

using Show = PrepView::Show;

namespace {
MacFolderSource folder(bool connected, bool ready)
{
    MacFolderSource f;
    f.id = QStringLiteral("/media/drive");
    f.connected = connected;
    if (ready)
        f.readyAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    return f;
}
} // namespace

TEST(PrepView, RunningComesFirstAndAFailedEntryCountsAsNone)
{
    struct Case {
        std::optional<MacSources::Prep> entry;
        bool connected;
        bool ready;
        Show control;
        Show status;
    };
    const auto running = MacSources::Prep::running(5, 10);
    const auto failed = MacSources::Prep::failed();
    const Case cases[] = {
        {running, true, false, Show::Progress, Show::Progress},
        {running, false, true, Show::Progress, Show::Progress}, // an unplugged drive still reading
        {std::nullopt, false, true, Show::Nothing, Show::Nothing},
        {std::nullopt, true, false, Show::GetReady, Show::Nothing},
        {std::nullopt, true, true, Show::Ready, Show::Ready},
        {failed, true, false, Show::GetReady, Show::Nothing},
        {failed, true, true, Show::Ready, Show::Ready},
    };
    for (const Case &c : cases) {
        const MacFolderSource f = folder(c.connected, c.ready);
        EXPECT_EQ(PrepView::control(c.entry, f), c.control);
        EXPECT_EQ(PrepView::status(c.entry, f), c.status);
    }
}

TEST(PrepView, ProgressGroupsDigits)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(PrepView::progressText(MacSources::Prep::running(1250, 8431), english), u"Getting ready… 1,250 of 8,431");
    EXPECT_EQ(PrepView::progressText(MacSources::Prep::running(0, 0), english), u"Getting ready… 0 of 0");
}

TEST(SettingsText, VersionLineFallsBackPerPart)
{
    EXPECT_EQ(SettingsText::versionLine("2.3", "41"), u"Version 2.3 (41)");
    EXPECT_EQ(SettingsText::versionLine("", ""), u"Version 1.0 (1)");
}

TEST(SettingsText, FolderSubtitles)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    MacFolderSource drive = folder(true, false);
    drive.isDrive = true;
    EXPECT_EQ(SettingsText::folderSubtitle(drive, english), u"External drive");
    drive.fileCount = 3210;
    EXPECT_EQ(SettingsText::folderSubtitle(drive, english), u"External drive · 3,210 files");
    MacFolderSource plain = folder(true, false);
    plain.fileCount = 0;
    EXPECT_EQ(SettingsText::folderSubtitle(plain, english), u"Folder · 0 files");
    EXPECT_EQ(SettingsText::folderSubtitle(folder(false, true), english), u"Not connected");
    EXPECT_EQ(SettingsText::libraryCount(12408, english), u"12,408 photos and videos");
    EXPECT_EQ(SettingsText::libraryCount(0, english), u"0 photos and videos");
}

TEST(HubRules, APickNamingNoArchiveShowsTheList)
{
    Archive owned;
    owned.id = QUuid::createUuid();
    owned.name = QStringLiteral("Own copy");
    owned.isOwner = true;
    Archive joined = owned;
    joined.name = QStringLiteral("Joined copy");
    joined.isOwner = false;
    const QList<Archive> all{owned, joined};

    EXPECT_FALSE(HubRules::pickedArchive(all, std::nullopt));
    EXPECT_FALSE(HubRules::pickedArchive(all, QUuid::createUuid()));
    EXPECT_EQ(HubRules::pickedArchive(all, owned.id)->name, u"Own copy");
    EXPECT_EQ(HubRules::cardDetail(owned), u"Owner · 0 events");
    joined.archiveEvents.resize(1);
    EXPECT_EQ(HubRules::cardDetail(joined), u"Contributor · 1 event");
}

TEST(LeavingPage, EachRequestIsItsOwnConfirmation)
{
    EXPECT_NE(LeavingPage{}.id, LeavingPage{}.id);
    EXPECT_EQ(LeavingPageText::message("FAQ"), u"You're leaving the app to view FAQ in your browser.");
}
