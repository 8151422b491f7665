/*
 * Checks the functions that group search results by event and year and put them into words, using
 * hand-made matches and no widgets. Most tests walk a table of cases and compare exact texts or
 * orders, so a change of wording has to be made here too. Groups and matches are compared by id,
 * which depends only on the item key and the event.
 */
#include "screens/archive_search/result_rules.h"

#include "match_samples.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace MatchSamples;

namespace {

// Reduces the groups to their event ids, so one comparison covers both which groups exist and
// their order.
QStringList eventIdsOf(const QList<ResultRules::EventGroup> &groups)
{
    QStringList ids;
    for (const ResultRules::EventGroup &group : groups)
        ids.append(group.event.id);
    return ids;
}

} // namespace

TEST(ResultRulesTest, AnEventsYearIsItsDayInTheEventCalendar)
{
    struct Case {
        const char *what;
        std::shared_ptr<const MacEvent> event;
        QString year;
    };
    // 02:00 UTC on 1 January 2024 is 21:00 on 31 December 2023 in New York, so the same instant
    // has a different year in each zone.
    const QDateTime newYearUtc(QDate(2024, 1, 1), QTime(2, 0), QTimeZone::utc());
    // The all-time flag wins over a stored day, and an optional that holds an invalid date counts
    // as having no day.
    const Case cases[] = {
        {"dated", eventOn("A", 2024, 6, 10), "2024"},
        {"still the old year in New York", event("B", newYearUtc), "2023"},
        {"all time, even with a day", event("C", newYearUtc, true), "Undated"},
        {"no day", event("D", std::nullopt), "Undated"},
        {"a day that can't be read", event("E", QDateTime()), "Undated"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultRules::eventYear(*c.event), c.year) << c.what;
}

TEST(ResultRulesTest, YearsComeOnceUndatedFirstThenLatest)
{
    const auto y2023 = eventOn("A", 2023, 5, 1);
    const auto y2025 = eventOn("B", 2025, 5, 1);
    const auto undated = event("C", std::nullopt);
    const auto allTime = event("D", std::nullopt, true);
    const QList<MacMatch> matches = {match("1", y2023), match("2", y2025), match("3", undated),
                                     match("4", y2023), match("5", allTime)};
    // The two matches from 2023 give one entry, and the event without a day shares "Undated" with
    // the all-time one.
    EXPECT_EQ(ResultRules::resultYears(matches), (QStringList{"Undated", "2025", "2023"}));
    EXPECT_TRUE(ResultRules::resultYears({}).isEmpty());
}

TEST(ResultRulesTest, GroupsFollowTheFilterAndSortLatestEventFirst)
{
    const auto june = eventOn("JUNE", 2024, 6, 10);
    const auto march = eventOn("MARCH", 2024, 3, 2);
    const auto older = eventOn("OLD", 2022, 8, 1);
    const auto undated = event("NODAY", std::nullopt);
    const QList<MacMatch> matches = {match("1", march), match("2", undated), match("3", june),
                                     match("4", march), match("5", older),   match("6", june)};

    const QList<ResultRules::EventGroup> all = ResultRules::eventGroups(matches, std::nullopt);
    // Events without a day come last here, although "Undated" leads the list of years.
    EXPECT_EQ(eventIdsOf(all), (QStringList{"JUNE", "MARCH", "OLD", "NODAY"}));
    // Asserted because the next checks index into the list. MARCH owns matches 1 and 4, which were
    // not neighbours in the input.
    ASSERT_EQ(all[1].items.size(), 2);
    // Inside a group the search's order stands.
    EXPECT_EQ(all[1].items[0].id, match("1", march).id);
    EXPECT_EQ(all[1].items[1].id, match("4", march).id);

    struct Case {
        std::optional<QString> filter;
        QStringList events;
    };
    // The filter takes the same labels that resultYears gives, "Undated" included. A year with no
    // events gives an empty list.
    const Case cases[] = {
        {QStringLiteral("2024"), {"JUNE", "MARCH"}},
        {QStringLiteral("2022"), {"OLD"}},
        {QStringLiteral("Undated"), {"NODAY"}},
        {QStringLiteral("1999"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eventIdsOf(ResultRules::eventGroups(matches, c.filter)), c.events) << c.filter->toStdString();
}

TEST(ResultRulesTest, CountsAndTitlesReadAsWords)
{
    // A fixed locale keeps the thousands separator in 1,204 the same on every machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Only a count of 1 takes the singular, so zero reads "0 years".
    EXPECT_EQ(ResultRules::allYearsTitle(0, 0, english), QStringLiteral("All 0 years · 0 found"));
    EXPECT_EQ(ResultRules::allYearsTitle(1, 1, english), QStringLiteral("All 1 year · 1 found"));
    EXPECT_EQ(ResultRules::allYearsTitle(2, 1204, english), QStringLiteral("All 2 years · 1,204 found"));

    // The flag only drops the leading "Show"; singular and plural follow the count either way.
    EXPECT_EQ(ResultRules::partialTitle(1, false), QStringLiteral("Show 1 partial match"));
    EXPECT_EQ(ResultRules::partialTitle(1, true), QStringLiteral("1 partial match"));
    EXPECT_EQ(ResultRules::partialTitle(3, false), QStringLiteral("Show 3 partial matches"));
    EXPECT_EQ(ResultRules::partialTitle(3, true), QStringLiteral("3 partial matches"));

    // Rounded to one decimal, which is kept even for a whole number: 3.46 gives 3.5 and 0 gives
    // 0.0.
    EXPECT_EQ(ResultRules::durationText(3.46), QStringLiteral("3.5 seconds"));
    EXPECT_EQ(ResultRules::durationText(0), QStringLiteral("0.0 seconds"));
}

TEST(ResultRulesTest, ThePartialsReasonsGiveTheClause)
{
    const auto show = eventOn("A", 2024, 6, 10);
    const MacMatch noGps = match("1", show, QStringLiteral("no_gps"));
    const MacMatch outside = match("2", show, QStringLiteral("outside_area"));
    const MacMatch tooFar = match("3", show, QStringLiteral("too_far"));
    struct Case {
        QList<MacMatch> partials;
        QString clause;
    };
    // "outside_area" and "too_far" share one clause, which appears once even when both occur. With
    // mixed reasons the missing location is named first and ", or" joins the two.
    const Case cases[] = {
        {{noGps}, "they carry no location at all"},
        {{outside, tooFar}, "the location they carry sits outside the event's area"},
        {{noGps, tooFar}, "they carry no location at all, or the location they carry sits outside the event's area"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultRules::partialReasonText(c.partials), c.clause);
    EXPECT_TRUE(ResultRules::partialExplanation({noGps}).contains(
        QStringLiteral("Only the place is in question — they carry no location at all. Nothing here is sent")));
}

TEST(ResultRulesTest, TheEmptyResultExplainsItselfByWhetherPartialsExist)
{
    EXPECT_EQ(ResultRules::noMatchesReason(true),
              QStringLiteral("No photos or videos matched the selected events on location."));
    EXPECT_TRUE(ResultRules::noMatchesReason(false).startsWith(
        QStringLiteral("No photos or videos matched the selected events. Matching uses")));
    EXPECT_TRUE(ResultRules::noMatchesHint(true)->startsWith(QStringLiteral("You may have location turned off")));
    // There is no hint at all without partials, so callers must check the optional before they use
    // it.
    EXPECT_EQ(ResultRules::noMatchesHint(false), std::nullopt);
}

TEST(ResultRulesTest, APartialTilesBadgeNamesItsReason)
{
    const auto show = eventOn("A", 2024, 6, 10);
    struct Case {
        std::optional<QString> reason;
        bool partial;
        std::optional<QString> badge;
    };
    // A full match has no badge. A partial without a reason falls back to the same words as one
    // outside the area.
    const Case cases[] = {
        {std::nullopt, false, std::nullopt},
        {QStringLiteral("no_gps"), true, QStringLiteral("no location")},
        {QStringLiteral("outside_area"), true, QStringLiteral("outside the area")},
        {QStringLiteral("too_far"), true, QStringLiteral("outside the area")},
        {std::nullopt, true, QStringLiteral("outside the area")},
    };
    for (const Case &c : cases) {
        MacMatch tile = match("1", show, c.reason);
        // match() derives the flag from the reason, so it is overwritten to make the last case, a
        // partial that has no reason.
        tile.partial = c.partial;
        EXPECT_EQ(ResultRules::partialBadgeText(tile), c.badge);
    }
}

TEST(ResultRulesTest, ThumbnailsReloadOnlyPastThirtyPercentGrowth)
{
    struct Case {
        double loaded, side;
        bool reload;
    };
    // The limit is 1.3 times the loaded side and is itself not enough: 150 allows up to 195, and
    // 196 reloads. From 196 the limit is 254.8, so 240 still fits. A smaller tile keeps its
    // picture, and a loaded side of 0 means any tile needs one.
    const Case cases[] = {
        {150, 195, false}, {150, 196, true}, {196, 240, false}, {240, 120, false}, {0, 150, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultRules::needsLargerThumbnail(c.loaded, c.side), c.reload) << c.loaded << " → " << c.side;
}

TEST(ResultRulesTest, TheStoredTileSideStaysInTheSlidersRange)
{
    struct Case {
        std::optional<double> stored;
        double side;
    };
    // Values are held between 90 and 340, both included, so 12 becomes 90 and 5000 becomes 340. A
    // missing value gives 150, and so does NaN, which compares false with both bounds and would
    // slip through a plain clamp.
    const Case cases[] = {
        {std::nullopt, 150}, {200, 200}, {90, 90}, {340, 340}, {12, 90}, {5000, 340}, {std::nan(""), 150},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultRules::tileSideFrom(c.stored), c.side);
}
