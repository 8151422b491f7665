/*
 * Formats instants for the archive screen, with both public functions sharing one helper that
 * handles zone and calendar.
 */
#include "model/mac_date_text.h"

#include "model/app_calendar.h"

namespace MacDateText {
namespace {
QString inEventZone(const QDateTime &instant, const QLocale &locale, const QString &format)
{
    if (!instant.isValid())
        return {};
    // The zone is changed before formatting because that can move the day: 02:00 UTC on March 2 is
    // still March 1 in a zone five hours behind.
    const AppCalendar &calendar = appCalendar();
    return locale.toString(instant.toTimeZone(calendar.timeZone), format, calendar.calendar);
}
} // namespace

QString day(const QDateTime &instant, const QLocale &locale)
{
    return inEventZone(instant, locale, QStringLiteral("ddd MMM d, yyyy"));
}

QString dayAndTime(const QDateTime &instant, const QLocale &locale)
{
    return inEventZone(instant, locale, QStringLiteral("ddd MMM d, yyyy · h:mm Ap"));
}

} // namespace MacDateText
