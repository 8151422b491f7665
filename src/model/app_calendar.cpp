#include "model/app_calendar.h"

const AppCalendar &appCalendar()
{
    static const AppCalendar calendar = [] {
        QTimeZone zone(QByteArrayLiteral("America/New_York"));
        return AppCalendar{QCalendar(), zone.isValid() ? zone : QTimeZone::systemTimeZone()};
    }();
    return calendar;
}
