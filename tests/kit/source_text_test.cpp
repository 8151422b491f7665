/*
 * Checks what a source folder shows: which display PrepView picks for its control and its status,
 * and the exact wording of progress, subtitles, counts and nesting notes. Folders come from
 * folder(), which sets just the connection and the ready time, and tests then fill in a kind or a
 * file count where the text depends on it. Texts with numbers get a US English locale passed in,
 * so the machine's own locale can't change the digit grouping.
 */
#include "kit/prep_view.h"
#include "kit/source_text.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using Show = PrepView::Show;

namespace {
MacFolderSource folder(bool connected, bool ready)
{
    MacFolderSource f;
    f.id = QStringLiteral("/media/drive");
    f.connected = connected;
    // Otherwise readyAt keeps its default, which stands for not ready here. The instant itself is
    // never compared.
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
    // A running entry wins whatever the folder's state, and a failed entry gives the same pair as
    // no entry. Control and status differ in one state, connected but not ready: the control
    // offers GetReady while the status stays at Nothing.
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
    // A total of zero still has to give a full sentence.
    EXPECT_EQ(PrepView::progressText(MacSources::Prep::running(0, 0), english), u"Getting ready… 0 of 0");
}

TEST(SettingsText, FolderSubtitles)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    MacFolderSource drive = folder(true, false);
    drive.isDrive = true;
    EXPECT_EQ(SourceText::folderSubtitle(drive, english), u"External drive");
    drive.fileCount = 3210;
    EXPECT_EQ(SourceText::folderSubtitle(drive, english), u"External drive · 3,210 files");
    MacFolderSource plain = folder(true, false);
    // A count of zero is printed, whereas the count left unset on the drive above drops that part
    // of the text.
    plain.fileCount = 0;
    EXPECT_EQ(SourceText::folderSubtitle(plain, english), u"Folder · 0 files");
    // Being unplugged replaces the whole subtitle, even for a folder that is ready.
    EXPECT_EQ(SourceText::folderSubtitle(folder(false, true), english), u"Not connected");
    EXPECT_EQ(SourceText::libraryCount(12408, english), u"12,408 photos and videos");
    EXPECT_EQ(SourceText::libraryCount(0, english), u"0 photos and videos");
    EXPECT_EQ(SourceText::libraryCount(1, english), u"1 photo or video");
}

TEST(SettingsText, NestedFolderNotes)
{
    using Kind = FolderNesting::Kind;
    EXPECT_EQ(SourceText::nestingNote({{Kind::inside, QStringLiteral("Trip"), QStringLiteral("Photos")}}),
              u"“Trip” is inside “Photos”, which is already added. Pictures in both are found once.");
    // Several nestings give one line each, in the order passed in. The first name is the subject
    // in both kinds: it holds the second for around, and lies in it for inside.
    EXPECT_EQ(SourceText::nestingNote({{Kind::around, QStringLiteral("Home"), QStringLiteral("Photos")},
                                       {Kind::inside, QStringLiteral("DCIM"), QStringLiteral("Card")}}),
              u"“Home” holds “Photos”, which is already added. Pictures in both are found once.\n"
              u"“DCIM” is inside “Card”, which is already added. Pictures in both are found once.");
}
