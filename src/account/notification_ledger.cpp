/*
 * Sends notices to other users' inboxes and keeps the signed-in user's own inbox in memory with
 * its two counts. What changes the inbox, whether a read, a new status, a block or another
 * session, goes through publish(), which stores the list, recounts and signals what differs. Work
 * on the own inbox starts with actor(), so that an earlier user's notices are gone before anything
 * is awaited. Sending also raises two shared counters, which are updated by conditional writes
 * because several clients may count at once.
 */
#include "account/notification_ledger.h"

#include "account/account_log.h"
#include "gates/lv_block_list.h"
#include "platform/account_session.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/session_actor.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {
DatabasePath inboxPath(const QString &uid)
{
    return DatabasePath(QStringLiteral("notification_ledger")).child(uid, SegmentGrammar::isUserId);
}

// The whole number a counter holds; anything else counts as 0.
qint64 counterValue(const QJsonValue &value)
{
    // A counter that doesn't exist yet arrives as null and gives 0, so its first increment writes
    // 1.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Up to 2 to the 53rd a double holds every whole number exactly. A fraction such as 2.5 or
    // anything larger is refused before the conversion to an integer.
    if (std::trunc(number) != number || std::abs(number) > 9007199254740992.0)
        return 0;
    return value.toInteger();
}
} // namespace

// Starting with the current session number means the first actor() call finds nothing to follow
// and leaves the inbox alone.
NotificationLedger::NotificationLedger(DatabaseClient &database, AccountSession &session, const LVBlockList &blocks,
                                       Clock &clock, QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_session(session)
    , m_blocks(blocks)
    , m_clock(clock)
    , m_inboxSession(session.sessionNumber())
{
    // A block takes the sender's notices out of the inbox at once, not only
    // at the next read.
    connect(&blocks, &LVBlockList::blockedChanged, this, [this] {
        QList<NotificationEntry> kept = m_recent;
        kept.removeIf([this](const NotificationEntry &entry) { return m_blocks.isBlocked(entry.senderUid()); });
        // No comparison is needed here: publish() stays silent when the block took nothing away.
        publish(kept);
    });
}

// Uses the same test as the actionable count, so the length of this list and that number agree.
// The order of the inbox is kept.
QList<NotificationEntry> NotificationLedger::actionableNotifications() const
{
    QList<NotificationEntry> actionable;
    std::copy_if(m_recent.cbegin(), m_recent.cend(), std::back_inserter(actionable),
                 [](const NotificationEntry &entry) { return entry.isActionable(); });
    return actionable;
}

std::optional<SessionActor> NotificationLedger::actor()
{
    followSession();
    return SessionActor::current(m_session);
}

void NotificationLedger::followSession()
{
    if (m_inboxSession == m_session.sessionNumber())
        return;
    m_inboxSession = m_session.sessionNumber();
    // Publishing an empty list also brings both counts down to 0 and signals them.
    publish({});
}

// The day is the local one, unlike the UTC times in the notices. At 2026-06-01T23:30:00Z a
// computer two hours ahead of UTC counts under "2026-06-02".
QString NotificationLedger::statsDay(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<> NotificationLedger::send(NotificationEntry entry)
{
    // Read before the first await, so the notice names the user who sent it even if the session
    // changes while it is being written.
    const std::optional<QString> sender = m_session.userId();
    if (!entry.metadata)
        entry.metadata = QHash<QString, QString>();
    // Every notice carries who sent it, so the recipient's block list can
    // hide it; the backend refuses a notice in anyone else's name.
    entry.metadata->insert(QStringLiteral("senderUid"), sender.value_or(QString()));
    const QPointer<NotificationLedger> self(this);
    const DatabasePath path = inboxPath(entry.recipientUid).child(entry.id);
    const QJsonObject stored = entry.toJson();
    const DatabaseReply reply = co_await m_database.put(path, stored);
    if (!reply.isSuccess())
        qCDebug(lcAccount) << "notice not delivered:" << reply.status;
    // recordStats() reads the clock through a member, so it may start only while the ledger still
    // exists.
    if (self)
        co_await recordStats(entry.type);
}

// Raises two counters in turn, for example "notification_stats/totals/friend_request" and
// "notification_stats/daily/2026-06-01/friend_request".
QCoro::Task<> NotificationLedger::recordStats(NotificationType type)
{
    const QString typeText = notificationTypeText(type);
    // Fixed before the first await, so a notice sent just before midnight isn't counted under the
    // next day because the total took a while.
    const QString day = statsDay(m_clock.now());
    const QPointer<NotificationLedger> self(this);
    const DatabasePath total = DatabasePath(QStringLiteral("notification_stats")).child(QStringLiteral("totals")).child(typeText);
    co_await incrementCounter(total);
    if (!self)
        co_return;
    const DatabasePath daily = DatabasePath(QStringLiteral("notification_stats"))
                                   .child(QStringLiteral("daily"))
                                   .child(day)
                                   .child(typeText);
    co_await incrementCounter(daily);
}

// Reads the value with its ETag and writes one more on condition that the ETag still matches. If
// two clients both read 7, the first stores 8; the second is refused, reads 8 and stores 9, so
// neither count is lost.
QCoro::Task<bool> NotificationLedger::incrementCounter(DatabasePath path)
{
    DatabaseReadOptions withTag;
    withTag.withETag = true;
    for (int attempt = 0; attempt < incrementAttempts; ++attempt) {
        const DatabaseReply read = co_await m_database.get(path, withTag);
        // A counter that can't be read is left alone, never reset.
        if (!read.isSuccess())
            co_return false;
        const qint64 value = counterValue(read.value);
        if (value == std::numeric_limits<qint64>::max())
            co_return false;
        DatabaseWriteOptions unchanged;
        unchanged.ifMatch = read.etag;
        const QJsonValue next(value + 1);
        const DatabaseReply written = co_await m_database.put(path, next, unchanged);
        if (written.isSuccess())
            co_return true;
        // 412 means that the counter changed since it was read, and only then is another attempt
        // worthwhile. Any other failure ends the increment at once.
        if (written.status != 412)
            co_return false;
    }
    co_return false;
}

// False means that the inbox couldn't be read, and the notices shown so far then stay. Having
// nobody signed in, or a session that changed during the read, counts as true because there is no
// failure to report.
QCoro::Task<bool> NotificationLedger::check()
{
    const std::optional<SessionActor> me = actor();
    if (!me)
        co_return true;
    const QPointer<NotificationLedger> self(this);
    const DatabaseReply reply = co_await m_database.get(inboxPath(me->uid));
    if (!self || !me->stillCurrent(m_session))
        co_return true;
    // A stored null is an empty inbox, not an error; toObject() below turns it into an object
    // without members.
    if (!reply.isSuccess() || !(reply.value.isObject() || reply.value.isNull()))
        co_return false;

    QList<NotificationEntry> entries;
    const QJsonObject inbox = reply.value.toObject();
    for (const QJsonValue &stored : inbox) {
        // An entry that can't be read or comes from a blocked sender is left out without failing
        // the whole read.
        if (std::optional<NotificationEntry> entry = NotificationEntry::fromStored(stored, me->uid, m_blocks))
            entries.append(std::move(*entry));
    }
    // Newest first by text (the stored form sorts by time); equal times keep
    // the order in which they were read.
    std::vector<qsizetype> order(entries.size());
    // Positions are sorted instead of the entries, so the notices aren't moved about during the
    // sort. For times 10:00, 12:00 and 10:00 the order becomes 1, 0, 2.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return entries.at(a).createdAt > entries.at(b).createdAt; });
    QList<NotificationEntry> sorted;
    sorted.reserve(entries.size());
    for (const qsizetype index : order)
        sorted.append(entries.at(index));
    publish(sorted);
    co_return true;
}

// Writes only the "status" child, so the rest of the stored notice stays as its sender wrote it.
QCoro::Task<> NotificationLedger::setStatus(QString id, NotificationStatus status)
{
    const std::optional<SessionActor> me = actor();
    if (!me)
        co_return;
    const QPointer<NotificationLedger> self(this);
    const DatabasePath path = inboxPath(me->uid).child(id).child(QStringLiteral("status"));
    const QJsonValue text(notificationStatusText(status));
    const DatabaseReply reply = co_await m_database.put(path, text);
    if (!reply.isSuccess())
        qCDebug(lcAccount) << "status not written:" << reply.status;
    if (!self || !me->stillCurrent(m_session))
        co_return;
    // Taken after the await, because a check or a block may have replaced the inbox meanwhile. The
    // notice may be gone by then, and there is nothing left to update.
    QList<NotificationEntry> entries = m_recent;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const NotificationEntry &entry) {
        return entry.id == id && entry.recipientUid == me->uid;
    });
    if (it == entries.end())
        co_return;
    it->status = status;
    publish(entries);
}

QCoro::Task<> NotificationLedger::markNonActionableRead()
{
    const QPointer<NotificationLedger> self(this);
    // The loop walks a copy because each setStatus() replaces m_recent while this coroutine is
    // suspended, which would invalidate iterators into it.
    const QList<NotificationEntry> entries = m_recent;
    for (const NotificationEntry &entry : entries) {
        if (!self)
            co_return;
        const bool asksForAnswer
            = entry.type == NotificationType::archiveInvite || entry.type == NotificationType::friendTagged;
        // Invitations and tag notices are passed over, so they go on counting as unread until they
        // are dealt with one by one.
        if (entry.status == NotificationStatus::unread && !asksForAnswer)
            co_await setStatus(entry.id, NotificationStatus::read);
    }
}

// The list is stored and signalled before the counts are brought up to date, so a slot that shows
// a count should listen to that count's own signal.
void NotificationLedger::publish(const QList<NotificationEntry> &entries)
{
    if (m_recent != entries) {
        m_recent = entries;
        Q_EMIT recentNotificationsChanged();
    }
    recount();
}

void NotificationLedger::recount()
{
    int unread = 0;
    int actionable = 0;
    for (const NotificationEntry &entry : std::as_const(m_recent)) {
        const bool asksForAnswer
            = entry.type == NotificationType::archiveInvite || entry.type == NotificationType::friendTagged;
        // Each condition adds 0 or 1. An unread friendRequest, a deferred archiveInvite and a read
        // friendShared give 2 unread and 1 actionable, since putting off an invitation doesn't
        // settle it.
        unread += entry.status == NotificationStatus::unread
            || (entry.status == NotificationStatus::deferred && asksForAnswer);
        actionable += entry.isActionable();
    }
    // Both totals are complete before either is compared, and each signal is sent only when its
    // own number moved.
    if (m_unreadCount != unread) {
        m_unreadCount = unread;
        Q_EMIT unreadCountChanged();
    }
    if (m_actionableCount != actionable) {
        m_actionableCount = actionable;
        Q_EMIT actionableCountChanged();
    }
}
