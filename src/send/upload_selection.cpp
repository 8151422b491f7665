#include "send/upload_selection.h"

#include "model/upload_history.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace {

// Items counted in one go on one lane.
constexpr qsizetype kChunk = 4096;

// The counting lanes, apart from the global pool so that long jobs there
// never hold up the screen's counts.
QThreadPool &countingPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

namespace UploadSelection {

QString archiveKey(const QUuid &archiveId)
{
    return archiveId.toString(QUuid::WithoutBraces).toUpper();
}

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

Counts count(const QList<MatchedPhoto> &items, const QStringList &keys, const std::optional<MultiRacePlan> &plan,
             const QSet<QString> &uploadedSet)
{
    if (keys.isEmpty())
        return {};
    QHash<QUuid, QString> planKeys;
    if (plan) {
        for (auto it = plan->archiveForEvent.cbegin(); it != plan->archiveForEvent.cend(); ++it)
            planKeys.insert(it.key(), archiveKey(it.value()));
    }

    const auto countChunk = [&](qsizetype first, qsizetype end) {
        Counts counts;
        QStringList planKey(QString{});
        // One buffer for every history entry ("<item id>::<key>"): the prefix
        // is written once per item and only the key changes.
        QString entry;
        for (qsizetype i = first; i < end; ++i) {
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
    };

    // A look-up in the history costs a hash of a long text and a few cache
    // misses, so tens of thousands of items times their keys take longer
    // than a frame on one core. Large selections are counted in chunks on
    // the counting lanes (only reading the items and the set) and put back
    // together in item order.
    const qsizetype chunks = (items.size() + kChunk - 1) / kChunk;
    if (chunks <= 1)
        return countChunk(0, items.size());
    QList<Counts> parts(chunks);
    QList<qsizetype> order(chunks);
    std::iota(order.begin(), order.end(), 0);
    QtConcurrent::blockingMap(&countingPool(), order, [&](qsizetype chunk) {
        parts[chunk] = countChunk(chunk * kChunk, std::min(items.size(), (chunk + 1) * kChunk));
    });
    Counts counts;
    for (const Counts &part : std::as_const(parts)) {
        counts.alreadyUploaded += part.alreadyUploaded;
        counts.toUpload.append(part.toUpload);
    }
    return counts;
}

} // namespace UploadSelection
