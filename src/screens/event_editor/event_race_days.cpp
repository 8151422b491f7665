#include "screens/event_editor/event_race_days.h"

#include "model/app_calendar.h"

#include <QSet>

namespace EventRaceDays {

QString raceDayKey(const ConcertShow &show)
{
    const QDate day = appCalendar().day(show.date);
    return show.fromCourse.value_or(QString()) + u'|'
        + QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QList<ConcertShow> newRaceDays(const QList<ConcertShow> &stored, const QList<ConcertShow> &candidates)
{
    QSet<QString> taken;
    for (const ConcertShow &show : stored)
        taken.insert(raceDayKey(show));
    QList<ConcertShow> added;
    for (const ConcertShow &candidate : candidates) {
        const QString key = raceDayKey(candidate);
        if (taken.contains(key))
            continue;
        taken.insert(key);
        added.append(candidate);
    }
    return added;
}

} // namespace EventRaceDays
