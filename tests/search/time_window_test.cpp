/*
 * Checks which capture times a search window accepts. The windows in the table start from 10 June
 * 2024 and vary the end date, the all-time flag and the two clock times; their items sit mostly
 * just inside or outside an edge. The last test fixes the time zone in which day and minute are
 * counted.
 */
#include "model/capture_calendar.h"
#include "search/time_window.h"

#include <gtest/gtest.h>

namespace {
QDateTime at(int day, int hour, int minute)
{
    // Days of June 2024 in the capture zone.
    return *CaptureCalendar::instant(2024, 6, day, hour, minute, 0);
}
std::optional<QDateTime> timeOfDay(int hour, int minute)
{
    // The day is arbitrary: windows on 10 June must take just the clock time from it.
    return at(1, hour, minute);
}
} // namespace

TEST(TimeWindow, WindowsAndTheItemsTheyTake)
{
    const auto none = std::optional<QDateTime>();
    struct Item {
        int day, hour, minute;
        bool fits;
    };
    // The end minute counts as inside: 02:00 fits, 02:01 doesn't. A window past midnight takes the
    // early hours of the day after its last day, and also those of its first day. With an end date
    // of 8 June no day is left between the dates, yet 9 June until 02:00 still fits.
    const struct Case {
        const char *what;
        std::optional<QDateTime> endDate;
        bool allTime;
        std::optional<QDateTime> start, end;
        std::vector<Item> items;
    } cases[] = {
        {"one day 22:00 to 02:00", none, false, timeOfDay(22, 0), timeOfDay(2, 0),
         {{10, 23, 30, true}, {10, 1, 0, true}, {11, 1, 59, true}, {11, 2, 0, true}, {11, 2, 1, false},
          {10, 12, 0, false}, {12, 1, 0, false}, {9, 23, 30, false}}},
        {"all time 22:00 to 02:00", none, true, timeOfDay(22, 0), timeOfDay(2, 0),
         {{3, 23, 30, true}, {20, 1, 0, true}, {3, 12, 0, false}, {20, 12, 0, false}}},
        {"from 18:00 without an end", none, false, timeOfDay(18, 0), none,
         {{10, 18, 0, true}, {10, 23, 59, true}, {10, 17, 59, false}, {11, 0, 30, false}}},
        {"all time from 18:00", none, true, timeOfDay(18, 0), none,
         {{1, 18, 0, true}, {30, 23, 59, true}, {15, 17, 59, false}}},
        {"an end time alone is ignored", none, false, none, timeOfDay(9, 0),
         {{10, 0, 0, true}, {10, 23, 59, true}, {11, 0, 0, false}}},
        {"start equals end: that minute only", none, false, timeOfDay(20, 0), timeOfDay(20, 0),
         {{10, 20, 0, true}, {10, 19, 59, false}, {10, 20, 1, false}, {11, 0, 0, false}}},
        {"three days without times", at(12, 0, 0), false, none, none,
         {{10, 0, 0, true}, {11, 12, 0, true}, {12, 23, 59, true}, {13, 0, 0, false}, {9, 23, 59, false}}},
        {"all time without times", none, true, none, none, {{1, 0, 0, true}, {30, 23, 59, true}}},
        {"end date before the date: no day, but the wrap's early hours", at(8, 0, 0), false, timeOfDay(22, 0),
         timeOfDay(2, 0), {{10, 23, 0, false}, {8, 23, 0, false}, {9, 1, 0, true}, {9, 3, 0, false}}},
    };
    for (const Case &c : cases) {
        const std::optional<TimeWindow> window = TimeWindow::of(at(10, 0, 0), c.endDate, c.allTime, c.start, c.end);
        ASSERT_TRUE(window) << c.what;
        for (const Item &item : c.items) {
            EXPECT_EQ(window->fits(CaptureMoment::of(at(item.day, item.hour, item.minute))), item.fits)
                << c.what << ": day " << item.day << " " << item.hour << ":" << item.minute;
        }
    }
}

TEST(TimeWindow, AnEventWithoutAReadableDateHasNoWindow)
{
    // All-time is set, so the date would not limit anything, yet an invalid one still gives no
    // window.
    EXPECT_FALSE(TimeWindow::of(QDateTime(), std::nullopt, true, std::nullopt, std::nullopt));
}

TEST(TimeWindow, CaptureMomentsAreReckonedInTheCaptureZone)
{
    // 02:00 UTC on a summer day is 22:00 the day before in New York.
    const QDateTime utc(QDate(2024, 7, 2), QTime(2, 0), Qt::UTC);
    const CaptureMoment moment = CaptureMoment::of(utc);
    // Minutes are counted from local midnight: New York is four hours behind UTC in July, so 02:00
    // becomes 22:00, minute 1320.
    EXPECT_EQ(moment.minute, 22 * 60);
    EXPECT_EQ(moment.day, CaptureCalendar::dayNumber(*CaptureCalendar::instant(2024, 7, 1, 12, 0, 0)));
}
