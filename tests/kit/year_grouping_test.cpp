/*
 * Pins down how a list of dates is split into year sections. Grouping works on positions in the
 * caller's list: order holds them all, newest first, and each section lists its own. The tests
 * cover the length at which sections begin, the order of ties and undated entries, the calendar in
 * which a year is reckoned, and the count text. The helpers build dates in UTC, so the input
 * doesn't depend on the machine's zone.
 */
#include "kit/year_grouping.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using YearGrouping::Section;

QDateTime utc(int year, int month, int day, int hour = 20)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
}

// `count` dates in `year`, one a week from mid-January, latest last.
QList<QDateTime> datesIn(int year, int count)
{
    // From 15 January in weekly steps, so dates stay within the year up to a count of 51. Position
    // 0 is the oldest.
    QList<QDateTime> dates;
    for (int i = 0; i < count; ++i)
        dates.append(utc(year, 1, 15).addDays(7 * i));
    return dates;
}

QList<int> range(int from, int to) // positions from..to, descending when from > to
{
    QList<int> result;
    // The direction is chosen from the two ends on each pass: range(9, 0) gives 9, 8 and so on
    // down to 0, and equal ends give a single position.
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        result.append(i);
    return result;
}

TEST(YearGrouping, SectionsOnlyLongListsThatSpanTwoSections)
{
    struct Case {
        const char *name;
        QList<QDateTime> dates;
        bool sectioned;
        QStringList sectionIds;
    };
    // Sections need both more than ten entries and at least two sections. Ten dates in three years
    // fail the first condition and eleven in one year fail the second. Undated counts as a
    // section, so ten dates in 2021 and one empty date do pass.
    const Case cases[] = {
        {"10 events over three years stay flat", datesIn(2022, 4) + datesIn(2023, 3) + datesIn(2024, 3), false,
         {"2024", "2023", "2022"}},
        {"11 events in one year stay flat", datesIn(2024, 11), false, {"2024"}},
        {"11 events in two years are sectioned, newest year first", datesIn(2023, 5) + datesIn(2024, 6), true,
         {"2024", "2023"}},
        {"undated entries make a last section of their own", datesIn(2021, 10) + QList<QDateTime>{{}}, true,
         {"2021", "Undated"}},
        {"11 undated entries are one section, so flat", QList<QDateTime>(11), false, {"Undated"}},
        {"an empty list is flat", {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const YearGrouping::Grouping grouping = YearGrouping::group(c.dates);
        EXPECT_EQ(grouping.sectioned, c.sectioned);
        QStringList ids;
        // The sections are filled in for a flat list as well, so callers must go by the sectioned
        // flag and not by whether sections exist.
        for (const Section &section : grouping.sections)
            ids.append(section.id);
        EXPECT_EQ(ids, c.sectionIds);
        EXPECT_EQ(grouping.order.size(), c.dates.size());
    }
}

TEST(YearGrouping, NewestFirstWithTiesAndUndatedInTheCallersOrder)
{
    const QDateTime same = utc(2024, 5, 1);
    const QList<QDateTime> dates = {
        {},                 // 0 undated
        utc(2022, 3, 1),    // 1
        same,               // 2
        {},                 // 3 undated
        utc(2025, 1, 9),    // 4
        same,               // 5 same instant as 2, given later
        utc(2023, 12, 31),  // 6
    };
    const YearGrouping::Grouping grouping = YearGrouping::group(dates);
    // Positions 2 and 5 share an instant and keep the caller's order, as do the undated 0 and 3,
    // which come after the oldest date.
    EXPECT_EQ(grouping.order, (QList<int>{4, 2, 5, 6, 1, 0, 3}));
    const QList<Section> expected = {
        {"2025", {4}}, {"2024", {2, 5}}, {"2023", {6}}, {"2022", {1}}, {"Undated", {0, 3}},
    };
    EXPECT_EQ(grouping.sections, expected);
}

// Years are reckoned in the event calendar's zone, not in UTC or the machine's.
TEST(YearGrouping, YearsAreReckonedInTheEventCalendar)
{
    QList<QDateTime> dates = datesIn(2024, 10);
    dates.append(utc(2024, 1, 1, 2)); // 21:00 on 31 December 2023 in New York
    const YearGrouping::Grouping grouping = YearGrouping::group(dates);
    ASSERT_EQ(grouping.sections.size(), 2);
    EXPECT_EQ(grouping.sections[1], (Section{"2023", {10}}));
    // The ten January to March dates were given oldest first, so newest first is position 9 down
    // to 0.
    EXPECT_EQ(grouping.sections[0].positions, range(9, 0));
}

TEST(YearGrouping, CountTextNamesOneOrMany)
{
    EXPECT_EQ(YearGrouping::countText(1, QStringLiteral("event")), u"1 event");
    EXPECT_EQ(YearGrouping::countText(2, QStringLiteral("event")), u"2 events");
    EXPECT_EQ(YearGrouping::countText(0, QStringLiteral("race")), u"0 races");
}

} // namespace
