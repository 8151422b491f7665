/*
 * Tests the rules that turn a list of events into what the picker offers, and the card that shows
 * the result. The rules are called with plain values: the year key decides the sections, the
 * sections decide what starts out picked, and the picks decide the button's label and whether a
 * search can start. The card test hands EventPickerCard whole states one after another and reads
 * the rows back from its list's model. Dates carry an explicit time zone, so the results don't
 * depend on the machine's own.
 */
#include "kit/year_grouped_list.h"
#include "kit/year_grouped_model.h"
#include "screens/archive_search/event_picker_card.h"
#include "screens/archive_search/event_picks.h"
#include "model/mac_date_text.h"

#include "screen_probes.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {
const QTimeZone newYork("America/New_York");

// An event on the given New York day; year 0 means no date.
MacEvent event(const QString &id, int year, int month = 6, int day = 1, bool allTime = false)
{
    MacEvent e;
    e.id = id;
    e.name = id;
    // Eight in the evening in New York is 00:00 UTC in summer and 01:00 in winter, so the UTC day
    // is already the next one.
    if (year != 0)
        e.date = QDateTime(QDate(year, month, day), QTime(20, 0), newYork);
    e.allTime = allTime;
    return e;
}

// `count` events spread over the given years in turn, newest first.
QList<MacEvent> eventsOver(int count, QList<int> years)
{
    QList<MacEvent> events;
    // Years alternate while the month counts down from 12: over {2024, 2023}, E0 falls in December
    // 2024, E1 in November 2023 and E2 in October 2024. After twelve events the months start over.
    // The years must not be empty, because the index is taken modulo their number.
    for (int i = 0; i < count; ++i)
        events << event(QStringLiteral("E%1").arg(i), years[i % years.size()], 12 - i % 12, 1);
    return events;
}

} // namespace

TEST(EventPicks, YearKeyIsTheNewYorkYearOrUndated)
{
    MacEvent earlyUtc = event(QStringLiteral("A"), 0);
    // 02:00 UTC on New Year's Day is still the old year in New York.
    earlyUtc.date = QDateTime(QDate(2024, 1, 1), QTime(2, 0), QTimeZone::utc());
    struct Case {
        MacEvent event;
        const char *key;
    } const cases[] = {
        {event(QStringLiteral("A"), 2024), "2024"},
        {earlyUtc, "2023"},
        {event(QStringLiteral("A"), 0), "Undated"},
        {event(QStringLiteral("A"), 2022, 6, 1, true), "Undated"}, // all-time with a date
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventPicks::yearKey(c.event), QLatin1String(c.key)) << c.event.id.toStdString();
}

TEST(EventPicks, LongListsOverSeveralYearsAreSectionedAndStartUnpicked)
{
    // The all-time event belongs to "Undated" in spite of its 2020 date, so these eleven events
    // form two groups, 2024 and Undated.
    QList<MacEvent> elevenWithUndated = eventsOver(10, {2024});
    elevenWithUndated << event(QStringLiteral("AT"), 2020, 1, 1, true);
    // Sections need both more than ten events and more than one year: ten events over three years
    // stay flat, and so do forty in a single year.
    struct Case {
        const char *name;
        QList<MacEvent> events;
        bool sectioned;
    } const cases[] = {
        {"10 events over three years", eventsOver(10, {2024, 2023, 2022}), false},
        {"11 events over two years", eventsOver(11, {2024, 2023}), true},
        {"40 events in one year", eventsOver(40, {2024}), false},
        {"undated counts as a year", elevenWithUndated, true},
        {"no events", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventPicks::usesYearGroups(c.events), c.sectioned);
        // A sectioned list starts with no picks and a flat one with every event picked. The ids
        // within a list are unique, so the size of the set can be compared with the number of
        // events.
        const QSet<QString> picks = EventPicks::defaultPicks(c.events);
        EXPECT_EQ(picks.size(), c.sectioned ? 0 : c.events.size());
    }
}

TEST(EventPicks, ChosenEventsKeepListOrderAndIgnoreStalePicks)
{
    const QList<MacEvent> events{event("C", 2024, 9), event("B", 2024, 8), event("A", 2024, 7)};
    // The order comes from the events, not from the picks: A and C are asked for, C and A come
    // back. GONE matches no event and is dropped without an error.
    EXPECT_EQ(ids(EventPicks::chosenEvents(events, {"A", "C", "GONE"})), (QStringList{"C", "A"}));
    EXPECT_TRUE(EventPicks::chosenEvents(events, {"GONE"}).isEmpty());
}

TEST(EventPicks, OfferedEventsLeavePausedOutAndPutTheNewestFirst)
{
    MacEvent paused = event("P", 2025);
    paused.paused = true;
    // The record is out of order on purpose of the check: the undated event must sink to the end,
    // and the two events of the same moment must keep the order they have here.
    const QList<MacEvent> record{event("OLD", 2020), event("UNDATED", 0), paused, event("NEW", 2024),
                                 event("NEW-TWIN", 2024)};
    EXPECT_EQ(ids(EventPicks::offered(record)), (QStringList{"NEW", "NEW-TWIN", "OLD", "UNDATED"}));
}

TEST(EventPicks, SearchButtonLabelAndEnabling)
{
    EXPECT_EQ(EventPicks::searchButtonLabel(0), u"Search for matches");
    EXPECT_EQ(EventPicks::searchButtonLabel(1), u"Search for matches (1 event)");
    EXPECT_EQ(EventPicks::searchButtonLabel(3), u"Search for matches (3 events)");

    // A search needs at least one event and at least one place to look. The photo library counts
    // only when it is both switched on and readable; an active folder is enough by itself,
    // whatever the state of the library.
    struct Case {
        int chosen;
        bool photosOn;
        bool readable;
        int activeFolders;
        bool enabled;
    } const cases[] = {
        {0, true, true, 2, false},  // nothing picked
        {1, true, true, 0, true},   // the library alone
        {1, true, false, 0, false}, // switched on but unreadable
        {1, false, true, 0, false}, // readable but switched off
        {1, true, false, 1, true},  // a folder instead
        {3, false, false, 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventPicks::canSearch(c.chosen, c.photosOn, c.readable, c.activeFolders), c.enabled)
            << c.chosen << c.photosOn << c.readable << c.activeFolders;
}

TEST(EventPicks, HeaderPickedCountShowsOnlyWhenSomethingIsPicked)
{
    EXPECT_EQ(EventPicks::pickedText(0), QString());
    EXPECT_EQ(EventPicks::pickedText(1), u"1 picked");
    EXPECT_EQ(EventPicks::pickedText(12), u"12 picked");
}

TEST(EventPickerCard, ShowsAnEventsNewNameVenueAndDayAndKeepsItsPick)
{
    EventPickerCard card;
    MacEvent before = event(QStringLiteral("E1"), 2024, 6, 1);
    before.venue = QStringLiteral("Pier 40");
    card.setState({.events = {before}, .picked = {QStringLiteral("E1")}, .recordChecked = true});

    // The same event (same id) as the live schedule now has it.
    MacEvent after = before;
    after.name = QStringLiteral("Harbor Night Run");
    after.venue = QStringLiteral("Pier 76");
    after.date = QDateTime(QDate(2024, 6, 8), QTime(20, 0), newYork);
    // The two compare equal although name, venue and date differ. A card that used this comparison
    // to decide whether to redraw would go on showing the old text, so the test depends on it
    // holding.
    ASSERT_EQ(after, before);
    card.setState({.events = {after}, .picked = {QStringLiteral("E1")}, .recordChecked = true});

    const QList<YearListRow> &rows = card.list()->yearModel()->rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].title, u"Harbor Night Run");
    EXPECT_EQ(rows[0].venue, u"Pier 76");
    // The day must be the new one, June 8, and not the June 1 of the first state.
    EXPECT_EQ(rows[0].detail, MacDateText::day(*after.date));
    EXPECT_TRUE(rows[0].selected);

    // Only the pick changed: the row stays and its selection follows.
    card.setState({.events = {after}, .picked = {}, .recordChecked = true});
    EXPECT_FALSE(card.list()->yearModel()->rows()[0].selected);
}
