// The race course's pure rules: how a loaded course is announced, the
// counting-zone widths, and the race days of a shelf course. What the save
// makes of a route is the area rules'.
#include "model/app_calendar.h"
#include "screens/event_editor/event_course_text.h"
#include "screens/event_editor/event_race_days.h"

#include <gtest/gtest.h>

TEST(EventCourseRules, ALoadedCourseIsAnnouncedInMilesOrKilometres)
{
    // The unit switches where the miles would round to 1.0 at one decimal: 1.52 km is 0.944 mi and
    // stays in kilometres, while 1.53 km is 0.951 mi and prints as 1.0 mi.
    const struct Case {
        double km;
        const char *text;
    } cases[] = {
        {21.0975, "Course loaded — 13.1 mi · city half 2024"},
        {1.52, "Course loaded — 1.5 km · city half 2024"}, // 0.944 mi is under 0.95
        {1.53, "Course loaded — 1.0 mi · city half 2024"},
        {0, "Course loaded — 0.0 km · city half 2024"},
    };
    // The expected texts hold a dash and a middle dot outside Latin-1 or ASCII, so they have to be
    // decoded as UTF-8 to compare equal.
    for (const Case &c : cases)
        EXPECT_EQ(EventCourseText::courseLoadedText(c.km, QStringLiteral("city half 2024")), QString::fromUtf8(c.text))
            << c.km;
}

TEST(EventCourseRules, EachWidthChoiceStoresItsBlocksEachSide)
{
    // Kilometres on each side of the line, indexed by the width choice. Choice 1, 0.08 km, is also
    // what an index outside 0 to 3 falls back to.
    const double expected[] = {0.04, 0.08, 0.16, 0.24};
    for (int choice = 0; choice < 4; ++choice)
        EXPECT_DOUBLE_EQ(EventCourseText::widthKm(choice), expected[choice]) << choice;
    EXPECT_DOUBLE_EQ(EventCourseText::widthKm(7), 0.08); // out of range: the default
}

TEST(EventCourseRules, AShelfCourseIsTitledAndItsRaceDaysAnnounced)
{
    // An empty detail leaves the bare name, without a trailing dash.
    EXPECT_EQ(EventCourseText::shelfCourseTitle({"c", "Harlem 5K", "", {}, {}}), u"Harlem 5K");
    EXPECT_EQ(EventCourseText::shelfCourseTitle({"c", "NYC Marathon", "Five boroughs", {}, {}}),
              u"NYC Marathon — Five boroughs");
    // The parts are joined as date, season, note, and empty ones are skipped with their separator.
    // The race's times are not part of the text, as the 07:00 in the next case shows.
    EXPECT_EQ(EventCourseText::heldRaceText({"2023", "2023-11-05", "Sunny", "", ""}), u"2023-11-05 · 2023 · Sunny");
    EXPECT_EQ(EventCourseText::heldRaceText({"", "2024-05-18", "", "07:00", ""}), u"2024-05-18");

    EXPECT_EQ(EventCourseText::raceDaysNote(0),
              u"No race days on file for this course yet — add the event yourself below.");
    EXPECT_EQ(EventCourseText::raceDaysNote(1), u"1 race day will be added when you save.");
    EXPECT_EQ(EventCourseText::raceDaysNote(3), u"3 race days will be added when you save.");

    // The arguments are the days added and the days the course lists. When they are equal there is
    // nothing to correct, so no note comes back; otherwise the second number is the difference,
    // here 3 - 2 = 1.
    EXPECT_EQ(EventCourseText::savedRaceDaysNote(3, 3), std::nullopt);
    EXPECT_EQ(EventCourseText::savedRaceDaysNote(2, 3), u"Added 2; 1 were already in your events.");
    EXPECT_EQ(EventCourseText::savedRaceDaysNote(0, 3), u"Those race days are already in your events — nothing added.");
}

TEST(EventCourseRules, ARaceDateIsReadAsWallClockTimeInNewYork)
{
    // Expected values are built from a wall-clock date and time in the calendar's zone, not by
    // adding hours to midnight. On 2024-11-03 New York sets its clocks back, so 7:30 is eight and
    // a half hours after midnight.
    const auto newYork = [](int y, int m, int d, int h = 0, int min = 0) {
        return std::optional(QDateTime(QDate(y, m, d), QTime(h, min), appCalendar().timeZone));
    };
    // The date is read by its whole-number pieces: exactly three must remain and form a real day.
    // In "2024-+4-09" the signed piece doesn't count, which leaves two numbers and no date.
    // Seconds in a time are dropped.
    const struct Case {
        const char *date;
        std::optional<QString> time;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2024-11-03", std::nullopt, newYork(2024, 11, 3)},
        {"2024-4-9", std::nullopt, newYork(2024, 4, 9)},            // no leading zeros
        {"2024--04-09-", std::nullopt, newYork(2024, 4, 9)},        // empty pieces dropped
        {"2024-04-09-x", std::nullopt, newYork(2024, 4, 9)},        // a fourth piece that is no number
        {"2024-04", std::nullopt, std::nullopt},                    // year and month only
        {"2024-04-09-10", std::nullopt, std::nullopt},              // four numbers
        {"2024-02-30", std::nullopt, std::nullopt},                 // no such day
        {"2024-+4-09", std::nullopt, std::nullopt},                 // a sign is not a whole number
        {"2024-11-03", QStringLiteral("7:30"), newYork(2024, 11, 3, 7, 30)},
        {"2024-11-03", QStringLiteral("07:30:15"), newYork(2024, 11, 3, 7, 30)},
        {"2024-11-03", QStringLiteral("7"), newYork(2024, 11, 3)},  // an hour alone: midnight
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(EventRaceDays::parseRaceDate(QString::fromLatin1(c.date), c.time), c.expected);
    }
}

TEST(EventCourseRules, EachHeldRaceWithADateBecomesALockedRaceDayOfTheCourse)
{
    // The template for the days: they copy its place and its route, while names, dates and times
    // come from the other arguments.
    ConcertShow course;
    course.latitude = 40.6033;
    course.longitude = -74.0596;
    course.radiusKm = 0;
    AreaPayload route;
    route.kind = QStringLiteral("route");
    route.label = QStringLiteral("NYC Marathon");
    course.area = route;
    const QList<ConcertShow> days = EventRaceDays::raceDayShows(
        course, QStringLiteral("NYC Marathon"), QStringLiteral("NYC Marathon"),
        {{"2024", "2024-11-03", "", "8:00", "17:00"}, {"", "2023-11", "no day", "", ""}, {"", "2023-11-05", "\tCool ", "", ""}});

    // Three races go in and two come out: "2023-11" has no day, so it is skipped without ending
    // the list.
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].eventName, u"NYC Marathon 2024");
    EXPECT_EQ(days[0].venue, u"NYC Marathon");
    // The date stays at midnight even when the race has a start time; 8:00 and 17:00 go only into
    // the start and end fields.
    EXPECT_EQ(days[0].date, QDateTime(QDate(2024, 11, 3), QTime(0, 0), appCalendar().timeZone));
    EXPECT_EQ(days[0].startTime, QDateTime(QDate(2024, 11, 3), QTime(8, 0), appCalendar().timeZone));
    EXPECT_EQ(days[0].endTime, QDateTime(QDate(2024, 11, 3), QTime(17, 0), appCalendar().timeZone));
    EXPECT_EQ(days[0].fromCourse, u"NYC Marathon");
    EXPECT_EQ(days[0].locked, true);
    EXPECT_EQ(days[0].area, course.area);
    EXPECT_DOUBLE_EQ(days[0].latitude, 40.6033);
    EXPECT_FALSE(days[0].taggedFriends);
    // Without a season the name is trimmed of spaces and tabs, not the note's own.
    EXPECT_EQ(days[1].eventName, u"NYC Marathon  — \tCool");
    // An empty time leaves the start unset instead of turning it into midnight.
    EXPECT_FALSE(days[1].startTime);
    // Each day needs an id of its own, because archives link events by id.
    EXPECT_NE(days[0].id, days[1].id);
}
