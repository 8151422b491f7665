/*
 * Checks what the photo viewer says and how it steps through its list: title, caption, tick label
 * and moves to a neighbour. The rules work on a MacViewerState alone, which holds the items and
 * the index of the current one, so no window is needed.
 */
#include "screens/archive_search/viewer_rules.h"

#include "viewer_samples.h"

#include <gtest/gtest.h>

namespace {
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// The paths differ by position, so the items can be told apart, while all share one capture time.
// The index is taken as given and has to lie below `count` where an item is read.
MacViewerState listOf(int count, int index, const QDateTime &taken = utc(2025, 3, 1, 14, 5))
{
    MacViewerState state;
    for (int i = 0; i < count; ++i)
        state.items.append(sampleMatch(QStringLiteral("/shoot/%1.jpg").arg(i), taken));
    state.index = index;
    return state;
}
} // namespace

TEST(ViewerRules, TitleIsTheEventNameElseItsVenue)
{
    EXPECT_EQ(ViewerRules::title(*sampleMatch("/a.jpg", {}, "Night Run", "Pier 40").event), "Night Run");
    EXPECT_EQ(ViewerRules::title(*sampleMatch("/a.jpg", {}, "", "Pier 40").event), "Pier 40");
}

TEST(ViewerRules, CaptionDatesTheCaptureInNewYorkAndCountsFromOne)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // In winter New York is five hours behind UTC, so 14:05 reads 9:05 AM; in July it is four, so
    // 23:59 reads 7:59 PM. Index 4 reads as 5.
    const struct Case {
        QDateTime taken;
        int count;
        int index;
        const char *caption;
    } cases[] = {
        {utc(2025, 3, 1, 14, 5), 7, 4, "Sat Mar 1, 2025 · 9:05 AM · 5 of 7"},
        // 01:30 on a Saturday in UTC is still Friday evening in New York.
        {utc(2025, 3, 8, 1, 30), 1, 0, "Fri Mar 7, 2025 · 8:30 PM · 1 of 1"},
        {utc(2024, 7, 4, 23, 59), 12, 2, "Thu Jul 4, 2024 · 7:59 PM · 3 of 12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewerRules::caption(listOf(c.count, c.index, c.taken), english), QString::fromUtf8(c.caption));
}

TEST(ViewerRules, TickTitleFollowsTheChoice)
{
    EXPECT_EQ(ViewerRules::tickTitle(true), "Untick");
    EXPECT_EQ(ViewerRules::tickTitle(false), "Tick");
}

TEST(ViewerRules, SteppingNeverLeavesTheList)
{
    // An empty landsOn means the step would leave the list and no new state comes back; it doesn't
    // wrap round.
    const struct Case {
        int count;
        int index;
        int by;
        std::optional<int> landsOn;
    } cases[] = {
        {1, 0, -1, std::nullopt}, {1, 0, 1, std::nullopt}, {3, 0, -1, std::nullopt},
        {3, 0, 1, 1},             {3, 2, 1, std::nullopt}, {3, 2, -1, 1},
    };
    for (const Case &c : cases) {
        const MacViewerState from = listOf(c.count, c.index);
        const std::optional<MacViewerState> to = ViewerRules::stepped(from, c.by);
        // Stops the test on a mismatch, so both optionals hold a value when they are read below.
        ASSERT_EQ(to.has_value(), c.landsOn.has_value()) << c.count << " " << c.index << " " << c.by;
        if (to) {
            EXPECT_EQ(to->index, *c.landsOn);
            EXPECT_EQ(to->items, from.items);
        }
    }
}
