/*
 * Turns chosen items into the calls a run makes. One function drops items with repeated digests,
 * another gathers items by event, and UploadPlan::make pairs each group with positions in the
 * destination list. Those positions hold only for the list given to make, so it must not be
 * reordered between planning and sending. The functions work on their arguments alone and share no
 * state.
 */
#include "send/upload_plan.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {
// Where each key first appears among the destinations.
QHash<QString, int> destinationIndex(const QList<UploadManager::Destination> &destinations)
{
    QHash<QString, int> index;
    // insert() would overwrite an earlier entry, so the contains() check is what keeps the first
    // position: keys A, B, A give A 0 and B 1.
    for (int i = 0; i < destinations.size(); ++i)
        if (!index.contains(destinations.at(i).key))
            index.insert(destinations.at(i).key, i);
    return index;
}
} // namespace

DistinctItems withoutIdenticalFiles(const QList<MatchedPhoto> &items)
{
    DistinctItems distinct;
    QSet<QString> taken;
    for (const MatchedPhoto &item : items) {
        const QString digest = item.file ? item.file->sha256 : QString();
        // An empty digest never enters the set, so items without one can't match each other:
        // digests x, none, x, none keep three items and count one.
        if (!digest.isEmpty()) {
            if (taken.contains(digest)) {
                ++distinct.identical;
                continue;
            }
            taken.insert(digest);
        }
        distinct.items.append(item);
    }
    return distinct;
}

QList<EventGroup> eventGroupsOf(const QList<MatchedPhoto> &items)
{
    QList<EventGroup> groups;
    QHash<QUuid, qsizetype> position;
    for (const MatchedPhoto &item : items) {
        const auto found = position.constFind(item.show.id);
        if (found != position.constEnd()) {
            groups[*found].items.append(item);
            continue;
        }
        // The size before the append is the index the new group gets. An index stays valid when
        // the list grows, where a pointer into it might not.
        position.insert(item.show.id, groups.size());
        groups.append({item.show.id, {item}});
    }
    return groups;
}

UploadPlan UploadPlan::make(const QList<EventGroup> &groups, const QList<UploadManager::Destination> &destinations,
                            const std::optional<UploadManager::ArchiveKeyForEvent> &archiveKeyForEvent)
{
    UploadPlan plan;
    if (!archiveKeyForEvent) {
        // At least 1, because UploadRun::send divides by it; 2 groups and 3 destinations give 6.
        plan.total = std::max<qsizetype>(1, groups.size() * destinations.size());
        QList<int> everywhere;
        for (int i = 0; i < destinations.size(); ++i)
            everywhere.append(i);
        for (const EventGroup &group : groups)
            plan.steps.append({group, everywhere});
        return plan;
    }

    plan.total = std::max<qsizetype>(1, groups.size());
    const QHash<QString, int> index = destinationIndex(destinations);
    constexpr int unplaced = std::numeric_limits<int>::max();
    const auto rank = [&](const EventGroup &group) {
        const auto key = archiveKeyForEvent->constFind(group.eventId);
        return key == archiveKeyForEvent->constEnd() ? unplaced : index.value(*key, unplaced);
    };
    QList<EventGroup> ordered = groups;
    // Stable, so groups of one archive keep their order: ranks 1, 0, 1 come out as second, first,
    // third. Unplaced groups sort last.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const EventGroup &a, const EventGroup &b) { return rank(a) < rank(b); });
    for (const EventGroup &group : ordered) {
        const auto key = archiveKeyForEvent->constFind(group.eventId);
        if (key == archiveKeyForEvent->constEnd())
            continue;
        QList<int> targets;
        for (int i = 0; i < destinations.size(); ++i) {
            if (destinations.at(i).key == *key)
                targets.append(i);
        }
        if (!targets.isEmpty())
            plan.steps.append({group, targets});
    }
    return plan;
}

QString uploadStatusPrefix(const QList<UploadManager::Destination> &destinations, int target, bool multiRace)
{
    const UploadManager::Destination &destination = destinations.at(target);
    if (!multiRace)
        return QStringLiteral("\u2192 ") + destination.label + QStringLiteral(": ");
    const int position = destinationIndex(destinations).value(destination.key) + 1;
    // Joined rather than arg()-filled: a label may itself hold "%1".
    return QStringLiteral("Sending to ") + destination.label + QStringLiteral(" (") + QString::number(position)
           + QStringLiteral(" of ") + QString::number(destinations.size()) + QStringLiteral("): ");
}
