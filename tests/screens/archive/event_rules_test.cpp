// The rules the event sheets share: which race days are locked, how a moved
// start carries the end date, and what an edit writes into an event.
#include "model/app_calendar.h"
#include "screens/archive/archive_event_rules.h"
#include "screens/archive/event_edit_text.h"
#include "screens/archive/manage_events_text.h"

#include <gtest/gtest.h>

namespace {

// The saved copies built in these tests reuse this id, because a saved show counts as the event's
// own copy only when the ids match.
const QUuid kRuleEventId = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

// Builds a UTC instant in 2025. The hour matters near midnight, since summer days in New York
// start at 04:00 UTC: day(6, 4, 2) is still 22:00 on June 3 there.
QDateTime day(int month, int dayOfMonth, int hour = 19)
{
    return QDateTime(QDate(2025, month, dayOfMonth), QTime(hour, 0), Qt::UTC);
}

// A paused event with no own lock flag, no end date and no all-time switch, so a test sets just
// the field its rule depends on.
ArchiveEvent ruleEvent()
{
    ArchiveEvent event;
    event.id = kRuleEventId;
    event.eventName = QStringLiteral("Northwind");
    event.venue = QStringLiteral("Prospect Hall");
    event.latitude = 40.66;
    event.longitude = -73.97;
    event.radiusKm = 1.5;
    event.date = day(6, 1);
    event.startTime = day(6, 1, 18);
    event.endTime = day(6, 1, 23);
    event.isEnabled = true;
    event.submissionsPaused = true;
    return event;
}

} // namespace

TEST(EventRules, ARaceDayIsLockedByItsOwnFlagOrByALockedSavedCopyFromACourse)
{
    // An event is locked when its own flag is true, or when the saved show with its id is locked
    // and also has a non-empty course. The cases with a null and an empty course show that the
    // saved lock alone is not enough.
    struct Case {
        const char *name;
        std::optional<bool> ownFlag;
        bool saved;
        std::optional<QString> course;
        std::optional<bool> savedLocked;
        bool locked;
    };
    const QString course = QStringLiteral("Harbour Marathon");
    const Case cases[] = {
        {"nothing says so", std::nullopt, false, std::nullopt, std::nullopt, false},
        {"its own flag, no saved copy", true, false, std::nullopt, std::nullopt, true},
        {"its own flag false", false, false, std::nullopt, std::nullopt, false},
        {"a locked saved copy from a course", std::nullopt, true, course, true, true},
        {"a locked saved copy without a course", std::nullopt, true, std::nullopt, true, false},
        {"a locked saved copy with an empty course", std::nullopt, true, QString(), true, false},
        {"an unlocked saved copy from a course", std::nullopt, true, course, false, false},
        {"its own flag over an unlocked saved copy", true, true, course, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEvent event = ruleEvent();
        event.locked = c.ownFlag;
        QList<ConcertShow> shows;
        // A locked course show under a different id is in the list for every case. If the rule
        // looked at any locked show instead of the matching one, "nothing says so" would come out
        // locked.
        ConcertShow other;
        other.id = QUuid::createUuid();
        other.fromCourse = course;
        other.locked = true;
        shows.append(other);
        if (c.saved) {
            ConcertShow copy;
            copy.id = kRuleEventId;
            copy.fromCourse = c.course;
            copy.locked = c.savedLocked;
            shows.append(copy);
        }
        EXPECT_EQ(ArchiveEventRules::isLockedRaceDay(event, shows), c.locked);
    }
}

// Days are the event calendar's (New York): 19:00 UTC is the same day there.
TEST(EventRules, AStartMovedPastTheEndTakesTheEndAlongKeepingTheLength)
{
    // The end moves only when the new start falls on a later calendar day than the end. It then
    // keeps the old length in days: June 1 to 3 spans two days, so a start moved to June 10 ends
    // on June 12.
    struct Case {
        const char *name;
        QDateTime start;
        std::optional<QDateTime> end;
        QDateTime moved;
        std::optional<QDateTime> expected;
    };
    // When the end is carried along it keeps its own time of day: a 12:00 end stays at 12:00
    // although the moved start is at 19:00. An inverted range or an invalid start gives no usable
    // length, so the end lands on the new start's day.
    const Case cases[] = {
        {"no end date", day(6, 1), std::nullopt, day(6, 9), std::nullopt},
        {"still inside the range", day(6, 1), day(6, 3), day(6, 2), day(6, 3)},
        {"onto the last day", day(6, 1), day(6, 3), day(6, 3), day(6, 3)},
        {"earlier than before", day(6, 1), day(6, 3), day(5, 20), day(6, 3)},
        {"past the end", day(6, 1), day(6, 3), day(6, 10), day(6, 12)},
        {"later on the last day", day(6, 1), day(6, 3, 12), day(6, 3, 20), day(6, 3, 12)},
        {"a UTC day ahead, the same day there", day(6, 1), day(6, 3, 22), day(6, 4, 2), day(6, 3, 22)},
        {"past the end, its time of day kept", day(6, 1, 12), day(6, 3, 12), day(6, 10), day(6, 12, 12)},
        {"a stored range already inverted", day(6, 5), day(6, 3), day(6, 10), day(6, 10)},
        {"an unreadable start", QDateTime(), day(6, 3), day(6, 10), day(6, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QDateTime> end = ArchiveEventRules::endDateAfterMove(c.start, c.end, c.moved);
        EXPECT_EQ(end, c.expected);
        // Checked apart from the expected column: an end never falls on an earlier day than the
        // start. Days are compared, not instants, because "later on the last day" rightly leaves a
        // 12:00 end behind a 20:00 start.
        if (end) {
            EXPECT_GE(appCalendar().day(*end), appCalendar().day(c.moved));
        }
    }
}

TEST(EventRules, AnEditWritesTheFiveFieldsAsTypedAndKeepsTheRest)
{
    const ArchiveEvent before = ruleEvent();
    const ArchiveEvent edited = EventEditText::editedEvent(
        before, {.eventName = QString(), .venue = QStringLiteral("  "), .date = day(6, 2), .allTime = true,
                 .movedRadiusKm = 3.2});
    // Starting from the untouched event and comparing whole values makes the test fail if the edit
    // changes any other compared field, such as the id or the paused flag. The empty name and the
    // two spaces must come through untrimmed.
    ArchiveEvent expected = before;
    expected.eventName = QString();
    expected.venue = QStringLiteral("  ");
    expected.date = day(6, 2);
    expected.allTime = true;
    expected.radiusKm = 3.2;
    EXPECT_EQ(edited, expected);
}

TEST(EventRules, ARadiusTheSliderDidNotMoveIsKeptAsItCameIn)
{
    // An empty moved value means the slider was not touched, and the stored radius is then saved
    // as it is. Reading the radius back from the slider instead would cut 12.0 km to 5.0, as the
    // slider stops at 50.
    struct Case {
        const char *name;
        double stored;
        std::optional<double> moved;
        double saved;
        // The slider counts tenths of a kilometre, held between 1 and 50: 1.5 gives 15, 12.0 gives
        // 50 and 0.02 gives 1.
        int sliderAt;
    };
    const Case cases[] = {
        {"inside the range, untouched", 1.5, std::nullopt, 1.5, 15},
        {"beyond the range, untouched", 12.0, std::nullopt, 12.0, 50},
        {"below the range, untouched", 0.02, std::nullopt, 0.02, 1},
        {"beyond the range, then moved", 12.0, 4.9, 4.9, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveEvent event = ruleEvent();
        event.radiusKm = c.stored;
        const ArchiveEvent edited = EventEditText::editedEvent(
            event, {.eventName = event.eventName, .venue = event.venue, .date = event.date, .movedRadiusKm = c.moved});
        EXPECT_EQ(edited.radiusKm, c.saved);
        // The position comes from the stored radius, not the saved one, so the last case still
        // expects 50 although 4.9 is saved.
        EXPECT_EQ(EventEditText::sliderPosition(c.stored), c.sliderAt);
    }
    EXPECT_EQ(EventEditText::radiusLabel(12), QStringLiteral("Search Radius: 12.0 km"));
    EXPECT_EQ(EventEditText::radiusLabel(0.1), QStringLiteral("Search Radius: 0.1 km"));
}

TEST(EventRules, AnEditedDatePastTheEndNeverSavesARangeEndingBeforeItStarts)
{
    ArchiveEvent event = ruleEvent();
    event.endDate = day(6, 3);
    // No end date is passed in; the edit works it out from the event. June 1 to 3 is two days, so
    // a start on July 1 ends on July 3.
    const ArchiveEvent edited = EventEditText::editedEvent(
        event, {.eventName = event.eventName, .venue = event.venue, .date = day(7, 1)});
    EXPECT_EQ(edited.date, day(7, 1));
    EXPECT_EQ(edited.endDate, day(7, 3));
    // Only the date and end date move; the start and end times keep their June instants.
    EXPECT_EQ(edited.startTime, event.startTime);
    EXPECT_EQ(edited.endTime, event.endTime);

    // The saved show has a range of its own, one day long. Applying the edit must keep that length
    // and give July 2, not copy the event's July 3.
    ConcertShow saved;
    saved.id = kRuleEventId;
    saved.date = day(6, 1);
    saved.endDate = day(6, 2);
    saved.festivalName = QStringLiteral("Summer Nights");
    const ConcertShow renamed = ArchiveEventRules::withEditApplied(saved, edited);
    EXPECT_EQ(renamed.endDate, day(7, 2));
    EXPECT_EQ(renamed.festivalName, saved.festivalName);
    EXPECT_EQ(renamed.radiusKm, edited.radiusKm);
}

TEST(EventRules, RowsAndQuestionsNameTheEvent)
{
    // Without a name the venue stands in for it, both in the question and as the row title. The
    // row's venue is then left empty so the same text is not shown twice.
    ArchiveEvent unnamed = ruleEvent();
    unnamed.eventName.clear();
    EXPECT_EQ(ManageEventsText::removeMessage(unnamed),
              QStringLiteral("Remove “Prospect Hall” from this archive? Photos already uploaded for it stay where they are."));
    EXPECT_EQ(ManageEventsText::detailRemoveMessage(ruleEvent()),
              QStringLiteral("Remove \"Northwind @ Prospect Hall\" from this archive? This only removes it from the "
                             "archive — it stays in Your Events if it exists there."));
    const YearListRow row = ManageEventsText::eventRow(unnamed);
    EXPECT_EQ(row.title, QStringLiteral("Prospect Hall"));
    EXPECT_TRUE(row.venue.isEmpty());
    EXPECT_TRUE(row.detail.endsWith(QStringLiteral(" · paused")));
    ArchiveEvent allTime = ruleEvent();
    allTime.allTime = true;
    // A paused event gets a suffix on its detail, so the flag is cleared to let the text be
    // exactly "All Time". The row also drops the date, although the event still has one.
    allTime.submissionsPaused.reset();
    EXPECT_EQ(ManageEventsText::eventRow(allTime).detail, QStringLiteral("All Time"));
    EXPECT_FALSE(ManageEventsText::eventRow(allTime).date.isValid());
}
