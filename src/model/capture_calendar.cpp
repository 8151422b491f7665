#include "model/capture_calendar.h"

#include "model/app_calendar.h"

#include <limits>

namespace {
// Julian day number of 0001-01-01 in the proleptic Gregorian calendar, minus one.
constexpr qint64 julianDayBeforeFirstDay = 1721425;

bool fitsInt(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}
} // namespace

std::optional<QDateTime> CaptureCalendar::instant(qint64 year, qint64 month, qint64 day,
                                                  qint64 hour, qint64 minute, qint64 second)
{
    for (qint64 field : {year, month, day, hour, minute, second}) {
        if (!fitsInt(field))
            return std::nullopt;
    }
    const QDate date{int(year), int(month), int(day)};
    const QTime time{int(hour), int(minute), int(second)};
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QTimeZone &zone = appCalendar().timeZone;
    QDateTime instant(date, time, zone);
    if (instant.isValid())
        return instant;
    // A clock reading the zone skips when it springs forward (02:30 on a
    // change day) is still a capture time: read it with the offset in force
    // before the change, which lands it as far past the gap's end (03:30).
    const QDateTime asUtc(date, time, Qt::UTC);
    const int offsetBefore = zone.offsetFromUtc(asUtc.addDays(-1));
    instant = asUtc.addSecs(-offsetBefore).toTimeZone(zone);
    if (!instant.isValid())
        return std::nullopt;
    return instant;
}

qint64 CaptureCalendar::dayNumber(const QDateTime &instant)
{
    const QDate day = appCalendar().day(instant);
    return day.isValid() ? day.toJulianDay() - julianDayBeforeFirstDay : 0;
}
