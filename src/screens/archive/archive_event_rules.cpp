#include "screens/archive/archive_event_rules.h"

#include <algorithm>

namespace ArchiveEventRules {

bool isLockedRaceDay(const ArchiveEvent &event, const QList<ConcertShow> &shows)
{
    if (event.locked.value_or(false))
        return true;
    const auto saved = std::find_if(shows.cbegin(), shows.cend(),
                                    [&](const ConcertShow &show) { return show.id == event.id; });
    return saved != shows.cend() && !saved->fromCourse.value_or(QString()).isEmpty() && saved->locked.value_or(false);
}

std::optional<QDateTime> endDateAfterMove(const QDateTime &start, const std::optional<QDateTime> &end,
                                          const QDateTime &newDate)
{
    if (!end || !newDate.isValid() || *end >= newDate)
        return end;
    // A stored range that already ended before its start has no length to keep.
    const qint64 length = start.isValid() ? std::max<qint64>(0, start.msecsTo(*end)) : 0;
    return newDate.addMSecs(length);
}

ConcertShow withEditApplied(ConcertShow show, const ArchiveEvent &edited)
{
    show.endDate = endDateAfterMove(show.date, show.endDate, edited.date);
    show.eventName = edited.eventName;
    show.venue = edited.venue;
    show.date = edited.date;
    show.allTime = edited.allTime;
    show.radiusKm = edited.radiusKm;
    return show;
}

} // namespace ArchiveEventRules
