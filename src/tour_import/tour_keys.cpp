/*
 * Builds the text keys that decide whether two shows are the same; showKey and matchText trim
 * differently, so their results can't be interchanged.
 */
#include "tour_import/tour_import_row.h"

#include "model/app_calendar.h"
#include "platform/horizontal_trim.h"

QString TourKeys::dayKey(const QDateTime &date)
{
    return appCalendar().day(date).toString(Qt::ISODate);
}

QString TourKeys::showKey(const QString &venue, const QDateTime &date)
{
    return trimmedHorizontal(venue.toLower()) + u'|' + dayKey(date);
}

QString TourKeys::matchText(const QString &text)
{
    return text.toLower().trimmed();
}
