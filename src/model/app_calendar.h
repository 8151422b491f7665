#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QTimeZone>

// The fixed calendar in which event days, capture days, times of day and years
// are reckoned: the system calendar in "America/New_York" (the system's own
// zone when that one is unknown). Made once, thread-safely; read-only afterwards.
struct AppCalendar {
    QCalendar calendar;
    QTimeZone timeZone;

    // The calendar date of an instant in the event zone.
    QDate day(const QDateTime &instant) const { return instant.toTimeZone(timeZone).date(); }
    int year(const QDateTime &instant) const { return calendar.partsFromDate(day(instant)).year; }
    // hour × 60 + minute, 0 to 1439; seconds are ignored and an invalid
    // instant gives 0.
    int minuteOfDay(const QDateTime &instant) const
    {
        const QTime time = instant.toTimeZone(timeZone).time();
        return time.isValid() ? time.hour() * 60 + time.minute() : 0;
    }
};

const AppCalendar &appCalendar();
