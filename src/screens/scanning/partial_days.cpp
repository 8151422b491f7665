#include "screens/scanning/partial_days.h"

#include "model/app_calendar.h"

#include <QHash>

QList<PartialDay> partialDays(const QList<MatchedPhoto> &photos)
{
    const AppCalendar &calendar = appCalendar();
    QList<PartialDay> days;
    QHash<QDate, qsizetype> indexOf;
    for (const MatchedPhoto &photo : photos) {
        const QDate date = calendar.day(photo.dateTaken);
        auto found = indexOf.constFind(date);
        if (found == indexOf.constEnd()) {
            found = indexOf.insert(date, days.size());
            days.append({date.toString(QStringLiteral("yyyy-MM-dd")), date.toString(QStringLiteral("ddd d MMM")), {}});
        }
        days[*found].photos.append(photo);
    }
    return days;
}
