#include "model/archive_manager.h"

#include "model/event_reconciliation.h"
#include "model/invite_record_store.h"
#include "model/stored_json.h"
#include "platform/json_codec.h"
#include "platform/user_defaults.h"

#include <QJsonDocument>
#include <QPointer>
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

QList<QUuid> eventIdsOf(const QList<ArchiveEvent> &events)
{
    QList<QUuid> ids;
    ids.reserve(events.size());
    for (const ArchiveEvent &event : events)
        ids.append(event.id);
    return ids;
}

Archive *findById(QList<Archive> &archives, const QUuid &id)
{
    const auto it = std::find_if(archives.begin(), archives.end(), [&](const Archive &a) { return a.id == id; });
    return it == archives.end() ? nullptr : &*it;
}

// A new local archive for an invite the user joined or owns.
Archive archiveFromInvite(const ArchiveInvite &invite, bool isOwner)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = invite.archiveName;
    archive.ownerEmail = invite.ownerEmail;
    archive.driveFolderId = invite.driveFolderId;
    archive.contributorPermission = invite.contributorPermission;
    archive.festivalName = invite.festivalName;
    archive.archiveEvents = invite.archiveEvents;
    archive.category = invite.category;
    archive.privateUploads = invite.privateUploads;
    archive.isOwner = isOwner;
    archive.inviteCode = invite.code;
    return archive;
}
} // namespace

ArchiveManager::ArchiveManager(UserDefaults &defaults, InviteRecordStore &invites, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_invites(invites)
{
    loadPendingRecordEdits();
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
            m_myArchives = std::move(*archives);
            m_myCodec = std::move(lists.mine->codec);
            emit myArchivesChanged();
        }
    }
    if (lists.joined) {
        if (auto archives = StoredJson::adoptDecoded(m_defaults, joinedArchivesKey, std::move(lists.joined->list))) {
            m_joinedArchives = std::move(*archives);
            m_joinedCodec = std::move(lists.joined->codec);
            emit joinedArchivesChanged();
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
    // Archives have no equality of their own, so every assignment notifies.
    m_myArchives = archives;
    emit myArchivesChanged();
}

void ArchiveManager::setJoinedArchives(const QList<Archive> &archives)
{
    ensureLoaded();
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
    m_joinedArchives.append(joined);
    emit joinedArchivesChanged();
    save();
    return joined;
}

void ArchiveManager::updateArchive(const Archive &archive)
{
    ensureLoaded();
    QList<Archive> &list = archive.isOwner ? m_myArchives : m_joinedArchives;
    if (Archive *stored = findById(list, archive.id)) {
        *stored = archive;
        emit archive.isOwner ? myArchivesChanged() : joinedArchivesChanged();
    }
    save();
}

QCoro::Task<std::optional<int>> ArchiveManager::refreshEvents(QUuid archiveId)
{
    const QPointer<ArchiveManager> alive(this);
    if (m_pendingRecordEdits.contains(archiveId)) {
        co_await flushRecordEdits(archiveId);
        if (!alive)
            co_return std::nullopt;
    }
    if (m_recordWritesInFlight.contains(archiveId) || m_pendingRecordEdits.contains(archiveId))
        co_return std::nullopt;

    const std::optional<Archive> before = archive(archiveId);
    if (!before || before->upperInviteCode().isEmpty())
        co_return std::nullopt;

    const quint64 generation = m_accountGeneration;
    ArchiveInvite invite;
    try {
        invite = co_await m_invites.lookupInvite(*before->inviteCode);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!alive)
        co_return std::nullopt;

    // Other work ran during the read: start again from the archive as it is
    // now, and leave it alone if the user signed out or queued newer edits.
    if (generation != m_accountGeneration || m_recordWritesInFlight.contains(archiveId)
        || m_pendingRecordEdits.contains(archiveId))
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

void ArchiveManager::setRecordWriteProblem(const QString &problem)
{
    if (m_recordWriteProblem == problem)
        return;
    m_recordWriteProblem = problem;
    emit recordWriteProblemChanged();
}

void ArchiveManager::queueRecordEdits(const QUuid &archiveId, const QList<ArchiveEvent> &upserts,
                                      const QList<QUuid> &removed)
{
    const std::optional<Archive> target = archive(archiveId);
    if (!target || !target->isOwner || target->upperInviteCode().isEmpty() || (upserts.isEmpty() && removed.isEmpty()))
        return;
    m_pendingRecordEdits[archiveId].merge(upserts, removed);
    savePendingRecordEdits();
    // The write starts on the next turn of the event loop, so the edits a
    // screen queues in one go (several events saved at once) share one write.
    QMetaObject::invokeMethod(
        this, [this, archiveId] { QCoro::connect(flushRecordEdits(archiveId), this, [] {}); }, Qt::QueuedConnection);
}

QCoro::Task<> ArchiveManager::flushRecordEdits(QUuid archiveId)
{
    if (m_recordWritesInFlight.contains(archiveId) || !m_pendingRecordEdits.contains(archiveId))
        co_return;
    const std::optional<Archive> target = archive(archiveId);
    if (!target || target->upperInviteCode().isEmpty())
        co_return;

    const RecordEdits edits = m_pendingRecordEdits.take(archiveId);
    m_recordWritesInFlight.insert(archiveId);
    m_editsInFlight.insert(archiveId, edits);
    const QPointer<ArchiveManager> alive(this);
    const quint64 generation = m_accountGeneration;

    bool written = false;
    try {
        co_await m_invites.updateEvents(*target->inviteCode, edits.upserts, edits.removedList());
        written = true;
    } catch (...) {
    }
    if (!alive)
        co_return; // the edits stay in the stored queue for the next run
    if (generation != m_accountGeneration)
        co_return; // signed out meanwhile: these edits belonged to the previous user

    m_recordWritesInFlight.remove(archiveId);
    m_editsInFlight.remove(archiveId);
    if (written) {
        setRecordWriteProblem({});
        savePendingRecordEdits();
        if (m_pendingRecordEdits.contains(archiveId))
            co_await flushRecordEdits(archiveId);
        co_return;
    }

    RecordEdits putBack = edits;
    if (const auto newer = m_pendingRecordEdits.constFind(archiveId); newer != m_pendingRecordEdits.cend())
        putBack.merge(*newer);
    m_pendingRecordEdits.insert(archiveId, putBack);
    savePendingRecordEdits();
    setRecordWriteProblem(recordWriteProblemText);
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

void ArchiveManager::loadPendingRecordEdits()
{
    const std::optional<QByteArray> stored = m_defaults.data(pendingRecordEditsKey);
    if (!stored)
        return;
    const QJsonObject queue = QJsonDocument::fromJson(*stored).object();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const std::optional<QUuid> archiveId = JsonCodec::uuidFromText(it.key());
        std::optional<RecordEdits> edits = it.value().isObject() ? RecordEdits::fromJson(it.value().toObject()) : std::nullopt;
        if (archiveId && edits)
            m_pendingRecordEdits.insert(*archiveId, std::move(*edits));
    }
}

void ArchiveManager::savePendingRecordEdits()
{
    // Edits under way stay stored until their write succeeds; newer edits of
    // the same archive are merged over them, as a failed write would do.
    QHash<QUuid, RecordEdits> queue = m_editsInFlight;
    for (auto it = m_pendingRecordEdits.cbegin(); it != m_pendingRecordEdits.cend(); ++it)
        queue[it.key()].merge(it.value());
    if (queue.isEmpty()) {
        m_defaults.remove(pendingRecordEditsKey);
        return;
    }
    QJsonObject object;
    for (auto it = queue.cbegin(); it != queue.cend(); ++it)
        object.insert(JsonCodec::uuidText(it.key()), it.value().toJson());
    m_defaults.setData(pendingRecordEditsKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

int ArchiveManager::restoreOwnedArchives(const QList<ArchiveInvite> &invites, const QString &email)
{
    ensureLoaded();
    const int backfilled = backfillFromInvites(invites);
    const QString ownerEmail = email.toLower();
    int added = 0;
    for (const ArchiveInvite &invite : invites) {
        if (invite.ownerEmail.toLower() != ownerEmail || invite.status == QStringLiteral("retired")
            || invite.driveFolderId.isEmpty())
            continue;
        const bool known = std::any_of(m_myArchives.cbegin(), m_myArchives.cend(),
                                       [&](const Archive &a) { return a.driveFolderId == invite.driveFolderId; });
        if (known)
            continue;
        Archive owned = archiveFromInvite(invite, true);
        owned.eventIds = eventIdsOf(invite.archiveEvents);
        m_myArchives.append(owned);
        ++added;
    }
    if (added > 0)
        emit myArchivesChanged();
    if (added > 0 || backfilled > 0)
        save();
    return added;
}

int ArchiveManager::backfillFromInvites(const QList<ArchiveInvite> &invites)
{
    ensureLoaded();
    QHash<QString, const ArchiveInvite *> byCode;
    for (const ArchiveInvite &invite : invites)
        byCode.insert(invite.code.toUpper(), &invite);

    int changed = 0;
    bool mineChanged = false;
    bool joinedChanged = false;
    for (QList<Archive> *list : {&m_myArchives, &m_joinedArchives}) {
        for (Archive &archive : *list) {
            if (!archive.inviteCode)
                continue;
            const ArchiveInvite *invite = byCode.value(archive.inviteCode->toUpper());
            if (!invite)
                continue;
            bool touched = false;
            if (invite->privateUploads == true && archive.privateUploads != true) {
                archive.privateUploads = true;
                touched = true;
            }
            if (!archive.category && invite->category) {
                archive.category = invite->category;
                touched = true;
            }
            if (archive.driveFolderId.isEmpty() && !invite->driveFolderId.isEmpty()) {
                archive.driveFolderId = invite->driveFolderId;
                touched = true;
            }
            if (touched) {
                ++changed;
                (list == &m_myArchives ? mineChanged : joinedChanged) = true;
            }
        }
    }
    if (mineChanged)
        emit myArchivesChanged();
    if (joinedChanged)
        emit joinedArchivesChanged();
    return changed;
}

int ArchiveManager::restoreJoinedArchives(const QList<ContributionRecord> &records)
{
    ensureLoaded();
    int added = 0;
    bool exclusionsChanged = false;
    for (const ContributionRecord &record : records) {
        if (Archive *joined = findByFolderOrCode(m_joinedArchives, record.driveFolderId, record.inviteCode)) {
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

        Archive archive;
        archive.id = record.id;
        archive.name = record.archiveName;
        archive.ownerEmail = record.ownerEmail;
        archive.driveFolderId = record.driveFolderId;
        archive.festivalName = record.festivalName;
        archive.archiveEvents = record.archiveEvents;
        archive.excludedEventIds = record.excludedEventIds;
        archive.inviteCode = record.inviteCode;
        archive.isOwner = false;
        archive.contributorPermission = ContributorPermission::uploadOnly;
        archive.eventIds = eventIdsOf(record.archiveEvents);
        m_joinedArchives.append(archive);
        ++added;
    }
    if (added > 0 || exclusionsChanged) {
        emit joinedArchivesChanged();
        save();
    }
    return added;
}

void ArchiveManager::clearAll()
{
    ensureLoaded();
    ++m_accountGeneration;
    setMyArchives({});
    setJoinedArchives({});
    m_defaults.remove(myArchivesKey);
    m_defaults.remove(joinedArchivesKey);
    m_pendingRecordEdits.clear();
    m_recordWritesInFlight.clear();
    m_editsInFlight.clear();
    m_defaults.remove(pendingRecordEditsKey);
    setRecordWriteProblem({});
}
