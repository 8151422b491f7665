#include "model/archive_manager.h"

#include "model/archive_restore.h"
#include "model/event_reconciliation.h"
#include "model/invite_record_store.h"
#include "model/model_log.h"
#include "model/stored_json.h"
#include "platform/user_defaults.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>

namespace {
// The archive an invite or contribution stands for: the same Drive folder
// when it names one, otherwise the same invite code (upper-cased).
Archive *findByFolderOrCode(QList<Archive> &archives, const QString &driveFolderId, const QString &code)
{
    if (driveFolderId.isEmpty() && code.isEmpty())
        return nullptr;
    const QString upperCode = code.toUpper();
    for (Archive &archive : archives) {
        if (driveFolderId.isEmpty() ? archive.upperInviteCode() == upperCode : archive.driveFolderId == driveFolderId)
            return &archive;
    }
    return nullptr;
}

QSet<QUuid> heldEventIds(const QList<ArchiveEvent> &events)
{
    QSet<QUuid> ids;
    ids.reserve(events.size());
    for (const ArchiveEvent &event : events)
        ids.insert(event.id);
    return ids;
}

Archive *findById(QList<Archive> &archives, const QUuid &id)
{
    const auto it = std::find_if(archives.begin(), archives.end(), [&](const Archive &a) { return a.id == id; });
    return it == archives.end() ? nullptr : &*it;
}
} // namespace

ArchiveManager::ArchiveManager(UserDefaults &defaults, InviteRecordStore &invites, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_invites(invites)
    , m_recordEdits(defaults, invites, [this](const QUuid &id) { return archive(id); })
{
    const std::optional<QByteArray> mine = m_defaults.data(myArchivesKey);
    const std::optional<QByteArray> joined = m_defaults.data(joinedArchivesKey);
    if (mine.value_or(QByteArray()).size() + joined.value_or(QByteArray()).size() < backgroundLoadBytes) {
        adoptLoadedLists(decodeStoredLists(mine, joined));
        return;
    }
    connect(&m_backgroundLoadWatcher, &QFutureWatcherBase::finished, this, &ArchiveManager::finishBackgroundLoad);
    m_backgroundLoad = QtConcurrent::run(&ArchiveManager::decodeStoredLists, mine, joined);
    m_backgroundLoadWatcher.setFuture(m_backgroundLoad);
}

ArchiveManager::DecodedLists ArchiveManager::decodeStoredLists(const std::optional<QByteArray> &mine,
                                                               const std::optional<QByteArray> &joined)
{
    DecodedLists lists;
    if (mine)
        lists.mine = ArchiveListCodec::decode(*mine);
    if (joined)
        lists.joined = ArchiveListCodec::decode(*joined);
    return lists;
}

void ArchiveManager::adoptLoadedLists(DecodedLists lists)
{
    const bool wasLoaded = std::exchange(m_isLoaded, true);
    // A list missing or unreadable as a whole leaves the list as it was.
    if (lists.mine) {
        if (auto archives = StoredJson::adoptDecoded(m_defaults, myArchivesKey, std::move(lists.mine->list))) {
            m_myCodec = std::move(lists.mine->codec);
            setMyArchives(*archives);
        }
    }
    if (lists.joined) {
        if (auto archives = StoredJson::adoptDecoded(m_defaults, joinedArchivesKey, std::move(lists.joined->list))) {
            m_joinedCodec = std::move(lists.joined->codec);
            setJoinedArchives(*archives);
        }
    }
    if (!wasLoaded)
        emit isLoadedChanged();
}

void ArchiveManager::ensureLoaded() const
{
    if (!m_isLoaded)
        const_cast<ArchiveManager *>(this)->finishBackgroundLoad();
}

void ArchiveManager::finishBackgroundLoad()
{
    if (m_isLoaded)
        return;
    m_backgroundLoad.waitForFinished();
    adoptLoadedLists(m_backgroundLoad.result());
}

QList<Archive> ArchiveManager::myArchives() const
{
    ensureLoaded();
    return m_myArchives;
}

QList<Archive> ArchiveManager::joinedArchives() const
{
    ensureLoaded();
    return m_joinedArchives;
}

void ArchiveManager::setMyArchives(const QList<Archive> &archives)
{
    ensureLoaded();
    if (m_myArchives == archives)
        return;
    m_myArchives = archives;
    emit myArchivesChanged();
}

void ArchiveManager::setJoinedArchives(const QList<Archive> &archives)
{
    ensureLoaded();
    if (m_joinedArchives == archives)
        return;
    m_joinedArchives = archives;
    emit joinedArchivesChanged();
}

QList<Archive> ArchiveManager::allArchives() const
{
    ensureLoaded();
    return m_myArchives + m_joinedArchives;
}

std::optional<Archive> ArchiveManager::archive(const QUuid &id) const
{
    ensureLoaded();
    for (const QList<Archive> *list : {&m_myArchives, &m_joinedArchives}) {
        for (const Archive &candidate : *list) {
            if (candidate.id == id)
                return candidate;
        }
    }
    return std::nullopt;
}

Archive ArchiveManager::addJoinedArchive(const ArchiveInvite &invite)
{
    ensureLoaded();
    if (const Archive *existing = findByFolderOrCode(m_joinedArchives, invite.driveFolderId, invite.code))
        return *existing;

    const Archive joined = archiveFromInvite(invite, false);
    setJoinedArchives(m_joinedArchives + QList{joined});
    save();
    return joined;
}

void ArchiveManager::updateArchive(const Archive &archive)
{
    ensureLoaded();
    QList<Archive> list = archive.isOwner ? m_myArchives : m_joinedArchives;
    if (Archive *stored = findById(list, archive.id)) {
        *stored = archive;
        archive.isOwner ? setMyArchives(list) : setJoinedArchives(list);
    }
    save();
}

std::optional<QList<ArchiveEvent>> ArchiveManager::linkEvents(const QUuid &archiveId, const QList<ArchiveEvent> &events)
{
    std::optional<Archive> changed = archive(archiveId);
    if (!changed)
        return std::nullopt;
    // The events decide what the archive holds: a refresh drops an event
    // removed from the shared record but leaves its id named.
    QSet<QUuid> held = heldEventIds(changed->archiveEvents);
    QSet<QUuid> named(changed->eventIds.cbegin(), changed->eventIds.cend());
    QList<ArchiveEvent> added;
    for (const ArchiveEvent &event : events) {
        if (!named.contains(event.id)) {
            named.insert(event.id);
            changed->eventIds.append(event.id);
        }
        if (held.contains(event.id))
            continue;
        held.insert(event.id);
        changed->archiveEvents.append(event);
        added.append(event);
    }
    updateArchive(*changed);
    m_recordEdits.add(archiveId, added, {});
    return added;
}

std::optional<QList<ArchiveEvent>> ArchiveManager::editEvents(const QUuid &archiveId, const QList<ArchiveEvent> &edited)
{
    std::optional<Archive> changed = archive(archiveId);
    if (!changed)
        return std::nullopt;
    QHash<QUuid, qsizetype> positions;
    for (qsizetype i = changed->archiveEvents.size() - 1; i >= 0; --i)
        positions.insert(changed->archiveEvents.at(i).id, i);
    QList<ArchiveEvent> written;
    for (const ArchiveEvent &event : edited) {
        const auto at = positions.constFind(event.id);
        if (at == positions.cend())
            continue;
        changed->archiveEvents[*at] = event;
        written.append(event);
    }
    if (written.isEmpty())
        return written;
    updateArchive(*changed);
    m_recordEdits.addEdits(archiveId, written);
    return written;
}

bool ArchiveManager::removeEvents(const QUuid &archiveId, const QList<QUuid> &eventIds)
{
    std::optional<Archive> changed = archive(archiveId);
    if (!changed)
        return false;
    changed->archiveEvents.removeIf([&](const ArchiveEvent &held) { return eventIds.contains(held.id); });
    changed->eventIds.removeIf([&](const QUuid &id) { return eventIds.contains(id); });
    updateArchive(*changed);
    m_recordEdits.add(archiveId, {}, eventIds);
    return true;
}

QCoro::Task<std::optional<int>> ArchiveManager::refreshEvents(QUuid archiveId)
{
    const QPointer<ArchiveManager> alive(this);
    if (m_recordEdits.pending().contains(archiveId)) {
        co_await m_recordEdits.flush(archiveId);
        if (!alive)
            co_return std::nullopt;
    }
    if (m_recordEdits.isBusy(archiveId))
        co_return std::nullopt;

    const std::optional<Archive> before = archive(archiveId);
    if (!before || before->upperInviteCode().isEmpty())
        co_return std::nullopt;

    const quint64 generation = m_recordEdits.accountGeneration();
    ArchiveInvite invite;
    try {
        invite = co_await m_invites.lookupInvite(*before->inviteCode);
    } catch (const std::exception &error) {
        qCInfo(lcModel) << "an archive's events were not refreshed:" << error.what();
        co_return std::nullopt;
    }
    if (!alive)
        co_return std::nullopt;

    // Other work ran during the read: start again from the archive as it is
    // now, and leave it alone if the user signed out or queued newer edits.
    if (generation != m_recordEdits.accountGeneration() || m_recordEdits.isBusy(archiveId))
        co_return std::nullopt;
    std::optional<Archive> current = archive(archiveId);
    if (!current)
        co_return std::nullopt;

    QList<ArchiveEvent> reconciled = reconcileEvents(current->archiveEvents, invite.archiveEvents);
    const int changes = countEventChanges(current->archiveEvents, reconciled);
    if (changes == 0)
        co_return 0;
    current->archiveEvents = std::move(reconciled);
    updateArchive(*current);
    co_return changes;
}

void ArchiveManager::save()
{
    ensureLoaded();
    m_defaults.setData(myArchivesKey, m_myCodec.encode(m_myArchives));
    m_defaults.setData(joinedArchivesKey, m_joinedCodec.encode(m_joinedArchives));
}

void ArchiveManager::load()
{
    ensureLoaded();
    adoptLoadedLists(decodeStoredLists(m_defaults.data(myArchivesKey), m_defaults.data(joinedArchivesKey)));
}

int ArchiveManager::restoreOwnedArchives(const QList<ArchiveInvite> &invites, const QString &email)
{
    ensureLoaded();
    const int backfilled = backfillFromInvites(invites);
    const QList<Archive> restored = ownedArchivesToRestore(m_myArchives, invites, email);
    if (!restored.isEmpty())
        setMyArchives(m_myArchives + restored);
    if (!restored.isEmpty() || backfilled > 0)
        save();
    return int(restored.size());
}

int ArchiveManager::backfillFromInvites(const QList<ArchiveInvite> &invites)
{
    ensureLoaded();
    QList<Archive> mine = m_myArchives;
    QList<Archive> joined = m_joinedArchives;
    const int changed = fillGapsFromInvites(mine, invites) + fillGapsFromInvites(joined, invites);
    setMyArchives(mine);
    setJoinedArchives(joined);
    return changed;
}

int ArchiveManager::restoreJoinedArchives(const QList<ContributionRecord> &records)
{
    ensureLoaded();
    QList<Archive> joinedArchives = m_joinedArchives;
    int added = 0;
    bool exclusionsChanged = false;
    for (const ContributionRecord &record : records) {
        if (Archive *joined = findByFolderOrCode(joinedArchives, record.driveFolderId, record.inviteCode)) {
            if (!record.excludedEventIds || joined->excludedEventIds == record.excludedEventIds)
                continue;
            QStringList merged = joined->excludedEventIds.value_or(QStringList()) + *record.excludedEventIds;
            merged.sort();
            merged.removeDuplicates();
            joined->excludedEventIds = merged;
            exclusionsChanged = true;
            continue;
        }
        if (findByFolderOrCode(m_myArchives, record.driveFolderId, record.inviteCode))
            continue;

        joinedArchives.append(joinedArchiveFromContribution(record));
        ++added;
    }
    if (added > 0 || exclusionsChanged) {
        setJoinedArchives(joinedArchives);
        save();
    }
    return added;
}

void ArchiveManager::clearAll()
{
    ensureLoaded();
    m_recordEdits.clear();
    setMyArchives({});
    setJoinedArchives({});
    m_defaults.remove(myArchivesKey);
    m_defaults.remove(joinedArchivesKey);
}
