#include "model/capture_calendar.h"

#include "model/app_calendar.h"

#include <gtest/gtest.h>

namespace {
QDateTime newYork(int year, int month, int day, int hour, int minute, int second)
{
    return *CaptureCalendar::instant(year, month, day, hour, minute, second);
}
} // namespace

TEST(CaptureCalendar, LastSecondOfADayAndTheNextOne)
{
    const QDateTime last = newYork(2023, 6, 15, 23, 59, 59);
    EXPECT_EQ(appCalendar().minuteOfDay(last), 1439);
    const QDateTime next = last.addSecs(1);
    EXPECT_EQ(appCalendar().minuteOfDay(next), 0);
    EXPECT_EQ(CaptureCalendar::dayNumber(next), CaptureCalendar::dayNumber(last) + 1);
}

TEST(CaptureCalendar, EarlyUtcSummerInstantFallsOnThePreviousNewYorkDay)
{
    const QDateTime utc(QDate(2023, 7, 2), QTime(2, 0), Qt::UTC);
    EXPECT_EQ(appCalendar().minuteOfDay(utc), 22 * 60);
    EXPECT_EQ(CaptureCalendar::dayNumber(utc), CaptureCalendar::dayNumber(newYork(2023, 7, 1, 12, 0, 0)));
}

TEST(CaptureCalendar, DayNumbersStayContinuousAcrossDaylightSavingChanges)
{
    // 2023-03-12 and 2023-11-05 are New York's change days.
    for (const QDate &change : {QDate(2023, 3, 12), QDate(2023, 11, 5)}) {
        const QDate before = change.addDays(-1);
        const qint64 first = CaptureCalendar::dayNumber(newYork(before.year(), before.month(), before.day(), 12, 0, 0));
        const qint64 second = CaptureCalendar::dayNumber(newYork(change.year(), change.month(), change.day(), 12, 0, 0));
        const qint64 third = CaptureCalendar::dayNumber(newYork(change.year(), change.month(), change.day() + 1, 0, 30, 0));
        EXPECT_EQ(second - first, 1) << change.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(third - second, 1) << change.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(CaptureCalendar::dayNumber(newYork(1, 1, 1, 12, 0, 0)), 1);
}

TEST(CaptureCalendar, AReadingInTheSpringForwardGapLandsPastTheGap)
{
    // New York's clocks skip from 02:00 to 03:00 on 2023-03-12; a camera set to
    // another zone can still read 02:30 then.
    const auto skipped = CaptureCalendar::instant(2023, 3, 12, 2, 30, 0);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->toUTC(), QDateTime(QDate(2023, 3, 12), QTime(7, 30), Qt::UTC));
    EXPECT_EQ(appCalendar().minuteOfDay(*skipped), 3 * 60 + 30);
}

TEST(CaptureCalendar, FieldsThatMakeNoDateGiveNoInstant)
{
    EXPECT_FALSE(CaptureCalendar::instant(2023, 13, 1, 0, 0, 0));
    EXPECT_FALSE(CaptureCalendar::instant(2023, 2, 30, 0, 0, 0));
    EXPECT_FALSE(CaptureCalendar::instant(2023, 1, 1, 24, 0, 0));
    EXPECT_FALSE(CaptureCalendar::instant(qint64(1) << 40, 1, 1, 0, 0, 0));
}
