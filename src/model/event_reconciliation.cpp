#include "model/event_reconciliation.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

namespace {
using Bucket = QList<const ArchiveEvent *>;

const ArchiveEvent *soleUnclaimed(const Bucket &bucket, const QSet<QUuid> &claimed)
{
    const ArchiveEvent *found = nullptr;
    for (const ArchiveEvent *candidate : bucket) {
        if (claimed.contains(candidate->id))
            continue;
        if (found)
            return nullptr;
        found = candidate;
    }
    return found;
}
} // namespace

QString utcDayKey(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("0-0-0");
    const QDate day = date.toTimeZone(QTimeZone::utc()).date();
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString eventContentKey(const QString &text, const QDateTime &date)
{
    return text.toLower().trimmed() + u'|' + utcDayKey(date);
}

bool sameEventContent(const ArchiveEvent &a, const ArchiveEvent &b)
{
    return a.eventName == b.eventName && a.venue == b.venue && a.latitude == b.latitude
        && a.longitude == b.longitude && a.radiusKm == b.radiusKm && a.date == b.date && a.endDate == b.endDate
        && a.allTime == b.allTime && a.startTime == b.startTime && a.endTime == b.endTime
        && a.isEnabled == b.isEnabled && a.submissionsPaused == b.submissionsPaused && a.locked == b.locked;
}

QList<ArchiveEvent> reconcileEvents(const QList<ArchiveEvent> &local, const QList<ArchiveEvent> &remote)
{
    QHash<QString, Bucket> byName;
    QHash<QString, Bucket> byVenue;
    for (const ArchiveEvent &event : local) {
        byName[eventContentKey(event.eventName, event.date)].append(&event);
        byVenue[eventContentKey(event.venue, event.date)].append(&event);
    }

    QSet<QUuid> claimed;
    QList<ArchiveEvent> result;
    result.reserve(remote.size());
    for (const ArchiveEvent &incoming : remote) {
        const ArchiveEvent *match = soleUnclaimed(byName.value(eventContentKey(incoming.eventName, incoming.date)), claimed);
        if (!match)
            match = soleUnclaimed(byVenue.value(eventContentKey(incoming.venue, incoming.date)), claimed);
        if (!match) {
            result.append(incoming);
            continue;
        }
        claimed.insert(match->id);
        ArchiveEvent reconciled = incoming;
        if (!incoming.idFromRecord)
            reconciled.id = match->id;
        result.append(std::move(reconciled));
    }
    return result;
}

int countEventChanges(const QList<ArchiveEvent> &oldEvents, const QList<ArchiveEvent> &newEvents)
{
    QHash<QUuid, const ArchiveEvent *> oldById;
    oldById.reserve(oldEvents.size());
    for (const ArchiveEvent &event : oldEvents) {
        if (!oldById.contains(event.id))
            oldById.insert(event.id, &event);
    }

    int changes = 0;
    QSet<QUuid> newIds;
    newIds.reserve(newEvents.size());
    for (const ArchiveEvent &event : newEvents) {
        newIds.insert(event.id);
        const ArchiveEvent *previous = oldById.value(event.id);
        if (!previous || !sameEventContent(*previous, event))
            ++changes;
    }
    for (const ArchiveEvent &event : oldEvents) {
        if (!newIds.contains(event.id))
            ++changes;
    }
    return changes;
}
