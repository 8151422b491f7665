/*
 * Turns the user's selection into destinations and works out which items still have to go there.
 * The functions keep no state and feed one another: the selected ids are put in order, the order
 * gives the destination keys, and the keys are looked up in the upload history. A multi-race plan
 * replaces the common keys with one archive for each event.
 */
#include "upload/upload_selection.h"

#include "model/upload_history.h"

#include <algorithm>

namespace UploadSelection {

QString archiveKey(const QUuid &archiveId)
{
    // History entries are compared as text with this key in them, so another spelling of the id
    // would make earlier uploads look unsent.
    return archiveId.toString(QUuid::WithoutBraces).toUpper();
}

// Known archives come in the order of the list, then ids the list lacks, sorted by key because a
// QSet has no stable order. With A, B, C in the list, a selection of X, C and A gives A, C, X. An
// archive listed twice is placed once.
QList<QUuid> orderedArchiveIds(const QSet<QUuid> &selected, const QList<Archive> &allArchives)
{
    QList<QUuid> ordered;
    QSet<QUuid> placed;
    for (const Archive &archive : allArchives) {
        if (selected.contains(archive.id) && !placed.contains(archive.id)) {
            ordered.append(archive.id);
            placed.insert(archive.id);
        }
    }
    QList<QUuid> unknown;
    for (const QUuid &id : selected) {
        if (!placed.contains(id))
            unknown.append(id);
    }
    std::sort(unknown.begin(), unknown.end(),
              [](const QUuid &a, const QUuid &b) { return archiveKey(a) < archiveKey(b); });
    return ordered + unknown;
}

QStringList destinationKeys(bool toPersonal, const QList<QUuid> &archiveIds)
{
    QStringList keys;
    if (toPersonal)
        keys.append(personalKey);
    for (const QUuid &id : archiveIds)
        keys.append(archiveKey(id));
    return keys;
}

// Keeps the order of the ids and drops those not in the list, so the result can be shorter than
// the input.
QList<Archive> resolveArchives(const QList<QUuid> &ids, const QList<Archive> &allArchives)
{
    QList<Archive> archives;
    for (const QUuid &id : ids) {
        const auto found = std::find_if(allArchives.begin(), allArchives.end(),
                                        [&](const Archive &archive) { return archive.id == id; });
        if (found != allArchives.end())
            archives.append(*found);
    }
    return archives;
}

QList<Archive> multiRaceArchives(const QList<MatchedPhoto> &items, const std::optional<MultiRacePlan> &plan,
                                 const QList<Archive> &allArchives)
{
    if (!plan)
        return {};
    // The items decide which archives are reached, the plan decides their order. If event 1 goes
    // to A and event 2 to B, items from event 2 alone give just B.
    QSet<QUuid> reached;
    for (const MatchedPhoto &item : items) {
        if (const auto archive = plan->archiveForEvent.constFind(item.show.id); archive != plan->archiveForEvent.cend())
            reached.insert(*archive);
    }
    QList<QUuid> ordered;
    for (const QUuid &id : plan->archiveIds) {
        if (reached.contains(id))
            ordered.append(id);
    }
    return resolveArchives(ordered, allArchives);
}

// An item counts as already uploaded only when the history holds it for each of its keys: sent to
// the own Drive but not to a chosen archive, it still goes into toUpload. With a plan, items whose
// event has no archive are counted nowhere, so the two numbers can add up to less than the items.
// Without keys the counts stay empty, plan or not.
Counts count(const QList<MatchedPhoto> &items, const QStringList &keys, const std::optional<MultiRacePlan> &plan,
             const QSet<QString> &uploadedSet)
{
    Counts counts;
    if (keys.isEmpty())
        return counts;
    QHash<QUuid, QString> planKeys;
    if (plan) {
        for (auto it = plan->archiveForEvent.cbegin(); it != plan->archiveForEvent.cend(); ++it)
            planKeys.insert(it.key(), archiveKey(it.value()));
    }
    // Holds one element from the start, so that planKey[0] can be overwritten for each item
    // without building a new list.
    QStringList planKey(QString{});
    // One buffer for every history entry ("<item id>::<key>"): the prefix is
    // written once per item and only the key changes.
    QString entry;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const MatchedPhoto &item = items.at(i);
        const QStringList *itemKeys = &keys;
        if (plan) {
            const auto found = planKeys.constFind(item.show.id);
            if (found == planKeys.cend())
                continue;
            planKey[0] = *found;
            itemKeys = &planKey;
        }
        entry.resize(0);
        entry.append(UploadHistory::itemId(item));
        entry.append(QLatin1String("::"));
        const qsizetype prefix = entry.size();
        bool sentEverywhere = true;
        for (const QString &key : *itemKeys) {
            entry.truncate(prefix);
            entry.append(key);
            if (!uploadedSet.contains(entry)) {
                sentEverywhere = false;
                break;
            }
        }
        if (sentEverywhere)
            ++counts.alreadyUploaded;
        else
            counts.toUpload.append(i);
    }
    return counts;
}

} // namespace UploadSelection
