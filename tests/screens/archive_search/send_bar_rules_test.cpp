/*
 * Checks the rules behind the bar that sends chosen photos: its texts, when it shows, when sending
 * is allowed and which matches go out in which order. The rules are plain functions, so each test
 * is a table or a few sample matches with no window involved.
 */
#include "screens/archive_search/send_bar_rules.h"

#include "viewer_samples.h"

#include <gtest/gtest.h>

namespace {
// A fixed locale makes 1204 read "1,204" whatever the language of the machine running the test.
const QLocale english(QLocale::English, QLocale::UnitedStates);
}

TEST(SendBarRules, TextsGroupTheirDigits)
{
    const struct Case {
        int chosen;
        int done;
        int total;
        const char *selected;
        const char *preparing;
        const char *send;
    } cases[] = {
        {0, 0, 0, "0 selected", "Getting your files ready… 0 of 0", "Send 0 to Harbour Runs"},
        {1, 0, 1, "1 selected", "Getting your files ready… 0 of 1", "Send 1 to Harbour Runs"},
        {1204, 999, 1204, "1,204 selected", "Getting your files ready… 999 of 1,204", "Send 1,204 to Harbour Runs"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SendBarRules::selectedText(c.chosen, english), QString::fromUtf8(c.selected));
        EXPECT_EQ(SendBarRules::preparingText(c.done, c.total, english), QString::fromUtf8(c.preparing));
        EXPECT_EQ(SendBarRules::sendTitle(c.chosen, QStringLiteral("Harbour Runs"), english), QString::fromUtf8(c.send));
    }
}

TEST(SendBarRules, SendsOnlyAChoiceAndNeverTwoAtOnce)
{
    // Sending needs both a choice and no preparation under way, so only the last row allows it.
    const struct Case {
        int chosen;
        bool preparing;
        bool canSend;
    } cases[] = {{0, false, false}, {0, true, false}, {3, true, false}, {3, false, true}};
    for (const Case &c : cases)
        EXPECT_EQ(SendBarRules::canSend(c.chosen, c.preparing), c.canSend) << c.chosen << " " << c.preparing;
}

TEST(SendBarRules, ShownOnlyForAFinishedSearchWithResults)
{
    // Either kind of match is enough once the search is done. While it still runs, matches already
    // found don't bring up the bar.
    const struct Case {
        SearchPhase phase;
        bool matches;
        bool partials;
        bool shown;
    } cases[] = {
        {SearchPhase::done(), true, false, true},
        {SearchPhase::done(), false, true, true},
        {SearchPhase::done(), false, false, false},
        {SearchPhase::searching(3, 10), true, true, false},
        {SearchPhase::idle(), false, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendBarRules::isShown(c.phase, c.matches, c.partials), c.shown) << int(c.phase.kind);
}

TEST(SendBarRules, ChosenFullMatchesComeBeforeChosenPartialOnes)
{
    // All samples share one capture time, so time can't decide the order checked below.
    const QDateTime taken(QDate(2025, 3, 1), QTime(14, 5), Qt::UTC);
    const QList<MacMatch> matches{sampleMatch("/a.jpg", taken), sampleMatch("/b.jpg", taken),
                                  sampleMatch("/c.jpg", taken)};
    const QList<MacMatch> partials{sampleMatch("/p.jpg", taken), sampleMatch("/q.jpg", taken)};
    // The set has no order of its own, and its last id belongs to no match. The result must follow
    // the lists, full matches first, and pass over the unknown id.
    const QSet<QString> selected{partials[1].id, matches[2].id, matches[0].id, QStringLiteral("gone|EVENT-1")};

    EXPECT_EQ(SendBarRules::chosenMatches(matches, partials, selected),
              (QList<MacMatch>{matches[0], matches[2], partials[1]}));
    EXPECT_TRUE(SendBarRules::chosenMatches(matches, partials, {}).isEmpty());
}
