// The event editor's pure rules: which dates and times each date mode stores,
// the backward range that is not saved, the archives a new event is linked
// into and the text that may be searched.
#include "model/app_calendar.h"
#include "screens/event_editor/event_editor_text.h"

#include <gtest/gtest.h>

namespace {

using namespace EventEditorText;

// The hour defaults to noon, well away from midnight, so cases about days alone do not hinge on a
// day boundary.
QDateTime newYork(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), appCalendar().timeZone);
}

Archive archiveNamed(const char *id, const char *name)
{
    Archive archive;
    archive.id = QUuid::fromString(QString::fromLatin1(id));
    archive.name = QString::fromLatin1(name);
    return archive;
}

} // namespace

TEST(EventEditorRules, EachDateModeStoresItsOwnDatesAndTimes)
{
    // `hasStart` and `hasEnd` are the form's toggles going in; the fields after them are what must
    // come out. The range row, for example, turns on only the start toggle and expects an end date
    // and a start time but no end time.
    struct Case {
        const char *name;
        DateMode mode;
        bool hasStart;
        bool hasEnd;
        bool endDate;   // an end date is stored
        bool allTime;
        bool startTime; // a start time is stored
        bool endTime;
    };
    const Case cases[] = {
        {"single without times", DateMode::single, false, false, false, false, false, false},
        {"single with both times", DateMode::single, true, true, false, false, true, true},
        {"range with a start time", DateMode::range, true, false, true, false, true, false},
        // Times switched on in another mode would narrow an all-time event.
        {"all time with both toggles left on", DateMode::allTime, true, true, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DateFields fields;
        fields.mode = c.mode;
        fields.selectedDate = newYork(2026, 6, 5);
        // Set in every case, even for a single date, so that the mode alone decides whether an end
        // date is stored.
        fields.endDate = newYork(2026, 6, 7);
        fields.hasStartTime = c.hasStart;
        fields.startTime = newYork(2026, 1, 1, 19, 30);
        fields.hasEndTime = c.hasEnd;
        fields.endTime = newYork(2026, 1, 1, 23, 0);
        const std::optional<EventTimes> times = eventTimes(fields);
        // Stops the test here when there is no result, since the lines below dereference it.
        ASSERT_TRUE(times);
        EXPECT_EQ(times->date, fields.selectedDate);
        EXPECT_EQ(times->endDate.has_value(), c.endDate);
        EXPECT_EQ(times->allTime, c.allTime);
        EXPECT_EQ(times->startTime.has_value(), c.startTime);
        EXPECT_EQ(times->endTime.has_value(), c.endTime);
    }
}

TEST(EventEditorRules, TimesAreComposedOnTheEventDayInNewYork)
{
    DateFields fields;
    fields.selectedDate = newYork(2026, 6, 5);
    fields.hasStartTime = true;
    // Both times carry another day, and a zone that need not be New York. Only their clock reading
    // may survive: 22:00 on 2 January 2025 has to become 22:00 in New York on 5 June 2026, not the
    // same instant converted.
    fields.startTime = QDateTime(QDate(2025, 1, 2), QTime(22, 0)); // the computer's zone
    fields.hasEndTime = true;
    fields.endTime = QDateTime(QDate(2025, 1, 2), QTime(2, 15));
    const std::optional<EventTimes> times = eventTimes(fields);
    ASSERT_TRUE(times);
    // `QDateTime` equality compares instants. 22:00 in New York on that June day is 02:00 UTC on
    // the 6th, so a time composed in a different offset would not match.
    EXPECT_EQ(times->startTime->toTimeZone(appCalendar().timeZone),
              QDateTime(QDate(2026, 6, 5), QTime(22, 0), appCalendar().timeZone));
    // An end before the start stays on the same day.
    EXPECT_EQ(times->endTime->toTimeZone(appCalendar().timeZone),
              QDateTime(QDate(2026, 6, 5), QTime(2, 15), appCalendar().timeZone));
}

TEST(EventEditorRules, ARangeEndingBeforeItStartsIsNotSaved)
{
    struct Case {
        const char *name;
        DateMode mode;
        QDateTime from;
        QDateTime to;
        bool saved;
    };
    // The comparison goes by day, not by instant: 20:00 to 09:00 on 5 June is kept, while 5 June
    // to 4 June is refused.
    const Case cases[] = {
        {"end a day before the start", DateMode::range, newYork(2026, 6, 5), newYork(2026, 6, 4), false},
        {"same day, earlier hour", DateMode::range, newYork(2026, 6, 5, 20), newYork(2026, 6, 5, 9), true},
        {"end after the start", DateMode::range, newYork(2026, 6, 5), newYork(2026, 6, 9), true},
        // A hidden end date counts only in range mode.
        {"single date with an old end", DateMode::single, newYork(2026, 6, 5), newYork(2026, 6, 1), true},
        {"all time with an old end", DateMode::allTime, newYork(2026, 6, 5), newYork(2026, 6, 1), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DateFields fields;
        fields.mode = c.mode;
        fields.selectedDate = c.from;
        fields.endDate = c.to;
        // The two functions have to agree: `eventTimes` gives nothing exactly where
        // `isBackwardRange` is true, so a warning based on one matches what the other refuses.
        EXPECT_EQ(isBackwardRange(fields), !c.saved);
        EXPECT_EQ(eventTimes(fields).has_value(), c.saved);
    }
}

TEST(EventEditorRules, DateModeTextsRoundTrip)
{
    // Runs over `allDateModes`, so a mode added to that list is covered without touching the test.
    // Two modes sharing a title would fail, as one text cannot lead back to both.
    for (DateMode mode : allDateModes)
        EXPECT_EQ(dateModeFromText(dateModeTitle(mode)), mode);
    EXPECT_EQ(dateModeTitle(DateMode::range), u"Date Range");
    // Matching is by exact text, so this lower-case form gives no mode.
    EXPECT_FALSE(dateModeFromText(QStringLiteral("all time")));
}

TEST(EventEditorRules, ANewEventIsLinkedIntoEveryChosenArchiveInTheStoresOrder)
{
    const QList<Archive> all{archiveNamed("{00000000-0000-4000-8000-000000000001}", "Mine A"),
                             archiveNamed("{00000000-0000-4000-8000-000000000002}", "Mine B"),
                             archiveNamed("{00000000-0000-4000-8000-000000000003}", "Joined C")};
    // The ids follow the order of `all`, which is the order the results are checked against.
    const QUuid a = all[0].id, b = all[1].id, c = all[2].id;
    const QUuid unknown = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-0000000000ff}"));
    struct Case {
        const char *name;
        QSet<QUuid> selected;
        // The archive the editor was opened for, if there is one. It is linked even when it is not
        // among the selected ones.
        std::optional<QUuid> owning;
        QList<QUuid> linked;
    };
    // The selection is a set and has no order of its own, so {c, a} must come out as a, c. An
    // owning archive moves to the front and is not repeated: with b owning and all three selected,
    // the result is b, a, c. An id that is not in `all` is dropped, whether it was selected or
    // owning.
    const Case cases[] = {
        {"none chosen", {}, std::nullopt, {}},
        {"chosen in reverse", {c, a}, std::nullopt, {a, c}},
        {"owning archive first, once", {a, b, c}, b, {b, a, c}},
        {"owning archive alone", {}, c, {c}},
        {"unknown ones left out", {unknown, b}, unknown, {b}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(linkedArchiveIds(all, test.selected, test.owning), test.linked);
    }
}

TEST(EventEditorRules, VenueSearchNeedsTwoCharacters)
{
    struct Case {
        const char *text;
        bool searchable;
    };
    const Case cases[] = {{"", false}, {"M", false}, {"  M  ", false}, {"e\u0301", false}, {"MS", true},
                          {"Madison", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isSearchableVenueText(QString::fromUtf8(c.text)), c.searchable);
    }
    // Coordinates are rounded to four decimals, not cut off: -73.99339 becomes -73.9934.
    EXPECT_EQ(coordinateText(40.75051, -73.99339), u"40.7505, -73.9934");
}
