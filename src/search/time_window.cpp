/*
 * Reduces dates to day numbers and minutes of the day, once for an event and once for an item, so
 * that `fits` only compares integers.
 */
#include "search/time_window.h"

#include "model/app_calendar.h"
#include "model/capture_calendar.h"

namespace {
// Unset and invalid times both give -1, which `fits` reads as no limit.
int minuteOf(const std::optional<QDateTime> &time)
{
    return time && time->isValid() ? appCalendar().minuteOfDay(*time) : -1;
}
} // namespace

CaptureMoment CaptureMoment::of(const QDateTime &captureDate)
{
    return {CaptureCalendar::dayNumber(captureDate), appCalendar().minuteOfDay(captureDate)};
}

std::optional<TimeWindow> TimeWindow::of(const QDateTime &date, const std::optional<QDateTime> &endDate,
                                         bool allTime, const std::optional<QDateTime> &startTime,
                                         const std::optional<QDateTime> &endTime)
{
    if (!date.isValid())
        return std::nullopt;
    TimeWindow window;
    window.allTime = allTime;
    window.startDay = CaptureCalendar::dayNumber(date);
    window.endDay = endDate && endDate->isValid() ? CaptureCalendar::dayNumber(*endDate) : window.startDay;
    window.startMin = minuteOf(startTime);
    window.endMin = minuteOf(endTime);
    // 22:00 to 02:00 gives 1320 and 120, so it wraps; equal times do not.
    window.wraps = window.startMin >= 0 && window.endMin >= 0 && window.endMin < window.startMin;
    return window;
}

bool TimeWindow::fits(CaptureMoment at) const
{
    const qint64 day = at.day;
    const int minute = at.minute;
    // With that window and a last day of 100, day 101 fits at minute 90 but not at 121. Days
    // further out never fit.
    if (!allTime && (day < startDay || day > endDay))
        return wraps && day == endDay + 1 && minute <= endMin;
    if (startMin < 0)
        return true;
    if (endMin < 0)
        return minute >= startMin;
    if (endMin >= startMin)
        return minute >= startMin && minute <= endMin;
    return minute >= startMin || minute <= endMin;
}
