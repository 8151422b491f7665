#pragma once

#include <QDateTime>

#include <optional>

// When an item was captured, as the time test reads it: its capture day
// number and minute of the day. Worked out once per item, when the item is
// made, so matching it against many windows costs plain comparisons.
struct CaptureMoment {
    qint64 day = 0;
    int minute = 0;

    static CaptureMoment of(const QDateTime &captureDate);
    friend bool operator==(const CaptureMoment &, const CaptureMoment &) = default;
};

// An event's time window in capture days and minutes of the day (reckoned by
// CaptureCalendar): its days, or every day for an all-time event, narrowed by
// an optional time of day that may run past midnight.
struct TimeWindow {
    bool allTime = false;
    qint64 startDay = 0;
    qint64 endDay = 0;
    int startMin = -1; // -1: no start time
    int endMin = -1;   // -1: no end time
    bool wraps = false; // both times set and the end before the start

    // None for an event without a readable date, which fits no day, all-time
    // or not. Without an end date the window is the date's day.
    static std::optional<TimeWindow> of(const QDateTime &date, const std::optional<QDateTime> &endDate, bool allTime,
                                        const std::optional<QDateTime> &startTime,
                                        const std::optional<QDateTime> &endTime);

    // Inside the days (or on any day when all-time), the minute test decides:
    // no start time fits every minute (an end time alone is ignored), a start
    // time alone fits from it to midnight, both fit between them, a wrapping
    // window fits after the start or before the end. A wrapping window also
    // takes the early hours of the day after its last day, up to the end time.
    bool fits(CaptureMoment at) const;

    friend bool operator==(const TimeWindow &, const TimeWindow &) = default;
};
