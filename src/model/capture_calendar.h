#pragma once

#include <QDateTime>

#include <optional>

// Capture days and times in the program's calendar (AppCalendar). Capture
// times are camera wall-clock readings placed in its zone, and reading day and
// minute back in the same zone returns the reading, so no zone offset written
// in a file is ever applied.
class CaptureCalendar {
public:
    // The instant at which the zone's clock shows these fields; none when the
    // fields make no valid date or time of day.
    static std::optional<QDateTime> instant(qint64 year, qint64 month, qint64 day,
                                            qint64 hour, qint64 minute, qint64 second);

    // A continuous count of days, 0001-01-01 being day 1, so consecutive days
    // differ by exactly 1 and a range of days is a range of integers.
    static qint64 dayNumber(const QDateTime &instant);
};
