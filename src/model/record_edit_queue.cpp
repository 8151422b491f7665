/*
 * Queues edits to the shared records of archives and writes them through the invite store, one
 * write at a time for each archive. New edits are merged into m_pending and stored; flush() then
 * moves them to m_inFlight while the write runs. Success drops them, and failure puts them back
 * beneath newer edits. Storage holds both sets merged, so edits survive the program ending during
 * a write. clear() raises m_accountGeneration, which tells a write still waiting that its user has
 * signed out.
 */
#include "model/record_edit_queue.h"

#include "model/invite_record_store.h"
#include "model/model_log.h"
#include "platform/json_codec.h"
#include "platform/user_defaults.h"

#include <QJsonDocument>
#include <QPointer>

RecordEditQueue::RecordEditQueue(UserDefaults &defaults, InviteRecordStore &invites, ArchiveLookup findArchive,
                                 QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_invites(invites)
    , m_findArchive(std::move(findArchive))
{
    // Restored edits are only placed in m_pending; loading starts no write.
    load();
}

bool RecordEditQueue::isBusy(const QUuid &archiveId) const
{
    // Edits left over from a failed write count as busy too, not just a running write.
    return m_writesInFlight.contains(archiveId) || m_pending.contains(archiveId);
}

void RecordEditQueue::setWriteProblem(const QString &problem)
{
    if (m_writeProblem == problem)
        return;
    m_writeProblem = problem;
    emit writeProblemChanged();
}

void RecordEditQueue::add(const QUuid &archiveId, const QList<ArchiveEvent> &upserts, const QList<QUuid> &removed)
{
    queue(archiveId, upserts, removed, false);
}

void RecordEditQueue::addEdits(const QUuid &archiveId, const QList<ArchiveEvent> &edited)
{
    queue(archiveId, edited, {}, true);
}

void RecordEditQueue::queue(const QUuid &archiveId, const QList<ArchiveEvent> &upserts, const QList<QUuid> &removed,
                            bool upsertsAreEdits)
{
    const std::optional<Archive> target = m_findArchive(archiveId);
    // Edits for an archive that is unknown, not owned or without an invite code are dropped here,
    // not kept for later. The test for empty lists also keeps m_pending[archiveId] from creating
    // an entry with nothing in it.
    if (!target || !target->isOwner || target->upperInviteCode().isEmpty() || (upserts.isEmpty() && removed.isEmpty()))
        return;
    m_pending[archiveId].merge(upserts, removed, upsertsAreEdits);
    // Stored before the write is scheduled, so the edits aren't lost if the program ends first.
    save();
    // The write starts on the next turn of the event loop, so the edits a
    // screen queues in one go (several events saved at once) share one write.
    QMetaObject::invokeMethod(
        this, [this, archiveId] { QCoro::connect(flush(archiveId), this, [] {}); }, Qt::QueuedConnection);
}

// The id is taken by value because the coroutine goes on using it after being suspended, when a
// caller's reference could be gone.
QCoro::Task<> RecordEditQueue::flush(QUuid archiveId)
{
    // When three events are queued in one go, three flushes are scheduled: the first takes all the
    // merged edits and the other two return here.
    if (m_writesInFlight.contains(archiveId) || !m_pending.contains(archiveId))
        co_return;
    const std::optional<Archive> target = m_findArchive(archiveId);
    // Returning before take() leaves the edits pending.
    if (!target || target->upperInviteCode().isEmpty())
        co_return;

    const RecordEdits edits = m_pending.take(archiveId);
    m_writesInFlight.insert(archiveId);
    // save() reads m_inFlight, so the edits must be there as soon as they have left m_pending, or
    // a save during the write would drop them from storage.
    m_inFlight.insert(archiveId, edits);
    const QPointer<RecordEditQueue> alive(this);
    const quint64 generation = m_accountGeneration;

    bool written = false;
    try {
        co_await m_invites.updateEvents(*target->inviteCode, edits);
        written = true;
    } catch (const std::exception &error) {
        qCWarning(lcModel) << "an archive's shared record was not written:" << error.what();
    }
    // This has to come before any member is touched, since the queue may have been destroyed
    // during the wait.
    if (!alive)
        co_return; // the edits stay in the stored queue for the next run
    // clear() has already emptied both in-flight collections, so an entry found there now belongs
    // to a newer write. Removing it would let a second write start beside that one.
    if (generation != m_accountGeneration)
        co_return; // signed out meanwhile: these edits belonged to the previous user

    m_writesInFlight.remove(archiveId);
    m_inFlight.remove(archiveId);
    if (written) {
        setWriteProblem({});
        save();
        // Edits queued during the write were turned away by the check at the top of flush(), so
        // they are started here.
        if (m_pending.contains(archiveId))
            co_await flush(archiveId);
        co_return;
    }

    // The failed edits form the base and newer ones are merged over them, so the later change
    // takes precedence. No retry is scheduled; the result waits in m_pending for the next flush.
    RecordEdits putBack = edits;
    if (const auto newer = m_pending.constFind(archiveId); newer != m_pending.cend())
        putBack.merge(*newer);
    m_pending.insert(archiveId, putBack);
    save();
    setWriteProblem(writeProblemText);
}

void RecordEditQueue::clear()
{
    // Raising the number makes writes already waiting return without putting the old user's edits
    // back.
    ++m_accountGeneration;
    m_pending.clear();
    m_writesInFlight.clear();
    m_inFlight.clear();
    m_defaults.remove(storageKey);
    setWriteProblem({});
}

void RecordEditQueue::load()
{
    const std::optional<QByteArray> stored = m_defaults.data(storageKey);
    if (!stored)
        return;
    // Unreadable JSON gives an empty object and so an empty queue; below, an entry with a bad id
    // or bad edits is skipped without affecting the others.
    const QJsonObject queue = QJsonDocument::fromJson(*stored).object();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const std::optional<QUuid> archiveId = JsonCodec::uuidFromText(it.key());
        std::optional<RecordEdits> edits = it.value().isObject() ? RecordEdits::fromJson(it.value().toObject()) : std::nullopt;
        if (archiveId && edits)
            m_pending.insert(*archiveId, std::move(*edits));
    }
}

void RecordEditQueue::save()
{
    // Edits under way stay stored until their write succeeds; newer edits of
    // the same archive are merged over them, as a failed write would do.
    QHash<QUuid, RecordEdits> queue = m_inFlight;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        queue[it.key()].merge(it.value());
    // An empty queue removes the key instead of storing an empty object.
    if (queue.isEmpty()) {
        m_defaults.remove(storageKey);
        return;
    }
    QJsonObject object;
    for (auto it = queue.cbegin(); it != queue.cend(); ++it)
        object.insert(JsonCodec::uuidText(it.key()), it.value().toJson());
    m_defaults.setData(storageKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}
