/*
 * Groups the photos in one pass, with a hash from each date to its place in the result, so days
 * and photos keep the order they came in.
 */
#include "screens/scanning/partial_days.h"

#include "model/app_calendar.h"

#include <QHash>

QString partialDayLabel(QDate day, const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // American English "dddd, MMMM d, yyyy" becomes "ddd, MMM d, yyyy".
    format.replace(QLatin1String("dddd"), QLatin1String("ddd")).replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(day, format);
}

QList<PartialDay> partialDays(const QList<MatchedPhoto> &photos, const QLocale &locale)
{
    const AppCalendar &calendar = appCalendar();
    QList<PartialDay> days;
    QHash<QDate, qsizetype> indexOf;
    for (const MatchedPhoto &photo : photos) {
        const QDate date = calendar.day(photo.dateTaken);
        auto found = indexOf.constFind(date);
        if (found == indexOf.constEnd()) {
            // The size before the append is the new day's index; an index stays good when the list
            // reallocates.
            found = indexOf.insert(date, days.size());
            days.append({date.toString(QStringLiteral("yyyy-MM-dd")), partialDayLabel(date, locale), {}});
        }
        days[*found].photos.append(photo);
    }
    return days;
}
