/*
 * Reads a user's cloud record, merges it into the local stores and writes the stores back list by
 * list. The path is `sync`, `mergeCloudData`, `buildCloudData`, `pushCloudData`, in that order:
 * the merge notes in `m_merged` which lists it took in, and a list not noted there for the present
 * session isn't written. A wait may outlast the session, so user and session number are compared
 * again before data is handed on or a list is written. Decoding and encoding run on worker
 * threads, on values passed to them rather than on the shared stores.
 */
#include "account/user_account_service.h"

#include "account/account_log.h"
#include "account/cloud_record_codec.h"
#include "account/iso_time.h"
#include "account/sync_error.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "model/upload_history.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "platform/database_client.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

namespace {
// The lists a sync reads, a merge unlocks and a full push walks through, in this order. A list
// missing here would never enter `m_merged->lists`, so `mayWrite` would refuse it.
constexpr CloudList kLists[] = {CloudList::events, CloudList::ownedArchives, CloudList::contributions,
                                CloudList::uploadHistory};

// Carries the undecoded bodies together with the half-filled record, so both can be moved to the
// worker thread as one value. A list whose read was refused has no body here and is already marked
// unreadable.
struct ReadLists {
    CloudUserData record;
    QHash<CloudList, QByteArray> bodies;
};

// Decodes the list bodies into the record; runs off the window's thread.
CloudUserData decodeLists(ReadLists read)
{
    for (auto it = read.bodies.cbegin(); it != read.bodies.cend(); ++it) {
        // An unreadable body keeps the merge from unlocking that list for writing. Entries the
        // decoder sets aside are stored per list, and `pushList` hands them to the encoder again.
        const CloudRecordCodec::DecodedList decoded = CloudRecordCodec::decodeInto(read.record, it.key(), it.value());
        if (!decoded.readable)
            read.record.unreadable.insert(it.key());
        else if (!decoded.kept.isEmpty())
            read.record.keptEntries.insert(it.key(), decoded.kept);
    }
    // A member of a local isn't moved on return by itself; without `std::move` the whole record
    // would be copied.
    return std::move(read.record);
}
} // namespace

UserAccountService::UserAccountService(DatabaseClient &database, AccountSession &session, Clock &clock,
                                       QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_session(session)
    , m_clock(clock)
{
}

std::optional<QString> UserAccountService::uid() const
{
    return m_session.userId();
}

// Dropping `m_merged` blocks all list writes until the next merge. The syncing flag is left alone,
// because a sync under way clears it itself.
void UserAccountService::reset()
{
    m_merged.reset();
    setHasSynced(false);
    setLastSyncError(std::nullopt);
}

DatabasePath UserAccountService::userPath(const QString &uid) const
{
    return DatabasePath(QStringLiteral("users")).child(uid, SegmentGrammar::isUserId);
}

// An empty uid is refused first, which is what the push methods put into their record while signed
// out. The same user under a different session number is refused too.
bool UserAccountService::isCurrent(const QString &uid, quint64 session) const
{
    return !uid.isEmpty() && m_session.sessionNumber() == session && m_session.userId() == uid;
}

// A list may replace its cloud copy only after a merge in the same session has taken that copy in;
// otherwise a store not yet filled would overwrite it. If the upload history can't be read, for
// example, it stays locked while the other lists can be written.
bool UserAccountService::mayWrite(const QString &uid, quint64 session, CloudList list) const
{
    return isCurrent(uid, session) && m_merged && m_merged->session == session && m_merged->uid == uid
        && m_merged->lists.contains(list);
}

// Reads the profile, then the lists one after another, and decodes them on a worker thread. A
// failed profile read sets the error and gives no record, while a failed list read only marks that
// list unreadable and the sync goes on.
QCoro::Task<std::optional<CloudUserData>> UserAccountService::sync()
{
    const std::optional<QString> uid = m_session.userId();
    if (!uid)
        co_return std::nullopt;
    const QPointer<UserAccountService> self(this);
    const quint64 session = m_session.sessionNumber();
    setIsSyncing(true);
    setLastSyncError(std::nullopt);
    // Runs after failures too, so `hasSynced` says that an attempt ended, not that it succeeded.
    // It touches this object, so after a wait `self` has to be checked before calling it.
    const auto finish = [&] {
        setIsSyncing(false);
        setHasSynced(true);
    };

    ReadLists read;
    read.record.uid = *uid;
    read.record.session = session;
    const DatabasePath user = userPath(*uid);
    QJsonValue storedProfile;
    try {
        const DatabasePath path = user.child(QStringLiteral("profile"));
        const DatabaseReply reply = co_await m_database.get(path);
        SyncError::throwUnlessSuccess(reply, SyncError::Code::fetchFailed);
        storedProfile = reply.value;
    } catch (const SyncError &error) {
        if (self) {
            // Set before `finish`, so whoever reacts to the end of the sync already finds the
            // error text.
            setLastSyncError(error.description());
            finish();
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return std::nullopt;
    if (!isCurrent(*uid, session)) {
        finish();
        co_return std::nullopt;
    }
    const std::optional<UserProfile> profile
        = storedProfile.isObject() ? UserProfile::fromJson(storedProfile.toObject()) : std::nullopt;
    // Without a usable stored profile one is made from the session's email, the uid and the
    // current time. It goes into the returned record; nothing is written here.
    read.record.profile = profile.value_or(
        UserProfile{m_session.userEmail().value_or(QString()), *uid, isoTimeText(m_clock.now())});

    DatabaseReadOptions raw;
    // Parsing is left to `decodeLists`, away from the calling thread.
    raw.rawBody = true;
    for (const CloudList list : kLists) {
        const DatabasePath path = user.child(cloudListKey(list));
        const DatabaseReply reply = co_await m_database.get(path, raw);
        if (!self)
            co_return std::nullopt;
        // The next read would go out with another user's credential.
        if (!isCurrent(*uid, session)) {
            finish();
            co_return std::nullopt;
        }
        if (reply.isSuccess())
            read.bodies.insert(list, reply.body);
        else
            read.record.unreadable.insert(list);
    }
    // A named future: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<CloudUserData> decoding = QtConcurrent::run(decodeLists, std::move(read));
    CloudUserData record = co_await decoding;
    if (!self)
        co_return std::nullopt;
    // Comes before the last session check, so a session that ended during decoding doesn't leave
    // the syncing flag on.
    finish();
    // Read for a session that has ended: nobody may merge it.
    if (!isCurrent(record.uid, record.session))
        co_return std::nullopt;
    co_return record;
}

// Adds owned archives and shows from the cloud by id and removes none; on an equal id the local
// entry stays. Local A and B with B and C from the cloud give A, the local B, and C. The last part
// notes what was merged, which is what later allows the lists to be written.
void UserAccountService::mergeCloudData(const CloudUserData &record, ArchiveManager &archives,
                                        UploadHistory &history, EventStore *events)
{
    if (!isCurrent(record.uid, record.session))
        return;
    if (record.ownedArchives) {
        QList<Archive> mine = archives.myArchives();
        for (const Archive &archive : *record.ownedArchives) {
            if (std::none_of(mine.cbegin(), mine.cend(), [&](const Archive &a) { return a.id == archive.id; }))
                mine.append(archive);
        }
        archives.setMyArchives(mine);
        archives.save();
    }
    if (record.contributions) {
        QList<ContributionRecord> joined;
        for (const CloudContribution &entry : *record.contributions)
            joined.append(entry.record);
        archives.restoreJoinedArchives(joined);
    }
    if (events) {
        if (record.events) {
            QList<ConcertShow> shows = events->shows();
            const qsizetype before = shows.size();
            for (const ConcertShow &show : *record.events) {
                if (std::none_of(shows.cbegin(), shows.cend(), [&](const ConcertShow &s) { return s.id == show.id; }))
                    shows.append(show);
            }
            if (shows.size() != before) {
                events->setShows(shows);
                events->save();
            }
        }
        // Has to follow the archive steps above, so that shows can be linked to archives that have
        // just arrived. It runs even when the record brings no events.
        events->linkShowsToArchives(archives.allArchives());
    }
    if (record.uploadHistory)
        history.mergeUploaded(*record.uploadHistory);

    // A repeated merge in the same session adds to the marks, so a list unlocked earlier stays
    // writable even if it can't be read this time.
    if (!m_merged || m_merged->session != record.session || m_merged->uid != record.uid)
        m_merged = MergedLists{record.uid, record.session, {}, {}, {}, {}};
    for (const CloudList list : kLists) {
        // A readable list absent from the record still counts as merged. Events stay locked when
        // no store was passed, because nothing took them in.
        if (record.unreadable.contains(list) || (list == CloudList::events && !events))
            continue;
        m_merged->lists.insert(list);
        // An empty array replaces the entries of an earlier merge, so those since gone from the
        // cloud aren't written back.
        m_merged->keptEntries.insert(list, record.keptEntries.value(list));
    }
    if (record.contributions) {
        for (const CloudContribution &entry : *record.contributions) {
            m_merged->summariesById.insert(entry.record.id, entry.uploadSummaries);
            // Entries without a folder would all share the empty key and overwrite each other's
            // summaries, so they are found by id only.
            if (!entry.record.driveFolderId.isEmpty())
                m_merged->summariesByFolder.insert(entry.record.driveFolderId, entry.uploadSummaries);
        }
    }
}

QList<CloudContribution> UserAccountService::contributionsOf(const ArchiveManager &archives) const
{
    QList<CloudContribution> entries;
    for (const Archive &archive : archives.joinedArchives()) {
        CloudContribution entry = CloudContribution::fromArchive(archive, isoTimeText(m_clock.now()));
        // Tallies other editions keep are carried back, never replaced by none.
        if (m_merged && m_merged->session == m_session.sessionNumber()) {
            // The id is tried first, then the folder, which still finds the summaries when the ids
            // differ. An archive with an empty folder finds none there, as the merge leaves that
            // key out.
            entry.uploadSummaries = m_merged->summariesById.contains(archive.id)
                ? m_merged->summariesById.value(archive.id)
                : m_merged->summariesByFolder.value(archive.driveFolderId);
        }
        entries.append(std::move(entry));
    }
    return entries;
}

// Gathers the stores into a record without sending anything. Empty lists stay unset, and
// `pushCloudData` skips unset lists, so a full push leaves their cloud copies untouched.
CloudUserData UserAccountService::buildCloudData(const ArchiveManager &archives, const UploadHistory &history,
                                                 const EventStore *events) const
{
    CloudUserData record;
    const std::optional<QString> uid = m_session.userId();
    if (!uid)
        return record;
    record.uid = *uid;
    record.session = m_session.sessionNumber();
    record.profile = UserProfile{m_session.userEmail().value_or(QString()), *uid, isoTimeText(m_clock.now())};

    const QList<Archive> mine = archives.myArchives();
    if (events) {
        QSet<QUuid> owned;
        for (const Archive &archive : mine)
            owned.unite(QSet<QUuid>(archive.eventIds.cbegin(), archive.eventIds.cend()));
        // Shows belonging to an owned archive are left out of the events: with shows 1, 2 and 3
        // and an archive holding 2, the list is 1 and 3.
        QList<ConcertShow> loose;
        for (const ConcertShow &show : events->shows()) {
            if (!owned.contains(show.id))
                loose.append(show);
        }
        if (!loose.isEmpty())
            record.events = loose;
    }
    if (!mine.isEmpty())
        record.ownedArchives = mine;
    if (QList<CloudContribution> entries = contributionsOf(archives); !entries.isEmpty())
        record.contributions = std::move(entries);
    if (const QSet<QString> uploaded = history.uploadedSet(); !uploaded.isEmpty())
        record.uploadHistory = QStringList(uploaded.cbegin(), uploaded.cend());
    return record;
}

// The profile goes first, but a failure there is only logged and the lists are still tried. Each
// list passes its own check in `pushList`, so a session that ends halfway stops the remaining
// ones.
QCoro::Task<> UserAccountService::pushCloudData(CloudUserData record)
{
    if (!isCurrent(record.uid, record.session))
        co_return;
    const QPointer<UserAccountService> self(this);
    const DatabasePath path = userPath(record.uid).child(QStringLiteral("profile"));
    const QJsonObject profile = record.profile.toJson();
    const DatabaseReply reply = co_await m_database.patch(path, profile);
    if (!reply.isSuccess())
        qCDebug(lcAccount) << "profile stamp not written:" << reply.status;
    for (const CloudList list : kLists) {
        if (!self)
            co_return;
        const bool present = (list == CloudList::events && record.events)
            || (list == CloudList::ownedArchives && record.ownedArchives)
            || (list == CloudList::contributions && record.contributions)
            || (list == CloudList::uploadHistory && record.uploadHistory);
        if (present)
            co_await pushList(record, list);
    }
}

QCoro::Task<> UserAccountService::pushList(CloudUserData record, CloudList list)
{
    if (!mayWrite(record.uid, record.session, list)) {
        qCDebug(lcAccount) << "not writing" << cloudListKey(list) << "before its cloud copy was merged";
        co_return;
    }
    const QPointer<UserAccountService> self(this);
    // Copied before `record` is moved into the encoder, because the check after the wait needs
    // both.
    const QString uid = record.uid;
    const quint64 session = record.session;
    // `mayWrite` has just confirmed that `m_merged` is set, and no wait lies in between. The copy
    // lets the worker run without touching it.
    const QJsonArray kept = m_merged->keptEntries.value(list);
    QFuture<QByteArray> encoding = QtConcurrent::run(
        [record = std::move(record), list, kept] { return CloudRecordCodec::encode(record, list, kept); });
    const QByteArray json = co_await encoding;
    // The user may have signed out or switched while the list was encoded.
    if (!self || !mayWrite(uid, session, list))
        co_return;
    const DatabasePath path = userPath(uid).child(cloudListKey(list));
    const DatabaseReply reply = co_await m_database.putEncoded(path, json);
    if (!reply.isSuccess())
        qCDebug(lcAccount) << cloudListKey(list) << "not written:" << reply.status;
}

// The list is set even when empty, so emptying the owned archives reaches the encoder, unlike in
// `buildCloudData`. While signed out the uid is empty and `pushList` refuses the record.
QCoro::Task<> UserAccountService::pushOwnedArchives(const ArchiveManager &archives)
{
    CloudUserData record;
    record.uid = m_session.userId().value_or(QString());
    record.session = m_session.sessionNumber();
    record.ownedArchives = archives.myArchives();
    co_await pushList(record, CloudList::ownedArchives);
}

QCoro::Task<> UserAccountService::pushUploadHistory(const UploadHistory &history)
{
    CloudUserData record;
    record.uid = m_session.userId().value_or(QString());
    record.session = m_session.sessionNumber();
    const QSet<QString> uploaded = history.uploadedSet();
    // Taken from a set, so the order of the entries carries no meaning and may differ from one
    // push to the next.
    record.uploadHistory = QStringList(uploaded.cbegin(), uploaded.cend());
    co_await pushList(record, CloudList::uploadHistory);
}

QCoro::Task<> UserAccountService::pushContributions(QList<CloudContribution> entries)
{
    CloudUserData record;
    record.uid = m_session.userId().value_or(QString());
    record.session = m_session.sessionNumber();
    record.contributions = std::move(entries);
    co_await pushList(record, CloudList::contributions);
}

void UserAccountService::syncContributions(const ArchiveManager &archives)
{
    if (!m_session.userId())
        return;
    // The entries are built before the task starts, so later changes to the archives aren't part
    // of this push.
    QCoro::connect(pushContributions(contributionsOf(archives)), this, [] {});
}

void UserAccountService::setIsSyncing(bool value)
{
    if (m_isSyncing == value)
        return;
    // Stored before the signal, so a slot reading the property sees the new value. An unchanged
    // value returns above without a signal; the two setters below follow the same rule.
    m_isSyncing = value;
    Q_EMIT isSyncingChanged();
}

void UserAccountService::setHasSynced(bool value)
{
    if (m_hasSynced == value)
        return;
    m_hasSynced = value;
    Q_EMIT hasSyncedChanged();
}

void UserAccountService::setLastSyncError(const std::optional<QString> &value)
{
    if (m_lastSyncError == value)
        return;
    m_lastSyncError = value;
    Q_EMIT lastSyncErrorChanged();
}
