/*
 * Keeps the blocks in two copies: a snapshot behind a lock and the map behind the property. A
 * refresh or an accepted edit ends in publish, which replaces the snapshot first and queues the
 * change of the map. Both note the session number before their call and compare it after, since
 * the account may change while they wait.
 */
#include "gates/lv_block_list.h"

#include "gates/safety_calls.h"
#include "platform/account_session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>

LVBlockList::LVBlockList(QObject *parent)
    : QObject(parent)
{
}

void LVBlockList::publish(const QHash<QString, QString> &blocked)
{
    {
        std::scoped_lock lock(m_lock);
        m_snapshot = blocked;
    }
    // Queued even on this object's own thread, so setBlocked and its signal never run inside
    // publish or under its lock.
    QMetaObject::invokeMethod(this, [this, blocked] { setBlocked(blocked); }, Qt::QueuedConnection);
}

bool LVBlockList::isBlocked(const QString &uid) const
{
    // fromReply keeps an entry whose "uid" is an empty text, so the snapshot itself could hold
    // that key.
    if (uid.isEmpty())
        return false;
    std::scoped_lock lock(m_lock);
    return m_snapshot.contains(uid);
}

QHash<QString, QString> LVBlockList::latest() const
{
    std::scoped_lock lock(m_lock);
    return m_snapshot;
}

void LVBlockList::setBlocked(const QHash<QString, QString> &blocked)
{
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    Q_EMIT blockedChanged();
}

std::optional<QHash<QString, QString>> LVBlockList::fromReply(const QJsonObject &reply)
{
    const QJsonValue list = reply.value(QStringLiteral("blocked"));
    if (!list.isArray())
        return std::nullopt;
    QHash<QString, QString> blocked;
    for (const QJsonValue &entry : list.toArray()) {
        // One non-object rejects the whole reply, so refresh keeps the old list instead of
        // publishing part of a new one.
        if (!entry.isObject())
            return std::nullopt;
        const QJsonValue uid = entry.toObject().value(QStringLiteral("uid"));
        if (!uid.isString())
            continue;
        // A missing username reads as empty text, and the user still counts as blocked.
        blocked.insert(uid.toString(), entry.toObject().value(QStringLiteral("username")).toString());
    }
    return blocked;
}

QCoro::Task<> LVBlockList::refresh(SafetyCalls &calls)
{
    QPointer<LVBlockList> self(this);
    const quint64 session = calls.session().sessionNumber();
    const std::optional<QJsonObject> reply = co_await calls.call(QStringLiteral("getBlocks"), QJsonObject());
    if (!self || !reply || calls.session().sessionNumber() != session)
        co_return;
    if (const std::optional<QHash<QString, QString>> blocked = fromReply(*reply))
        publish(*blocked);
}

QCoro::Task<bool> LVBlockList::block(SafetyCalls &calls, QString uid, QString username)
{
    co_return co_await setBlock(calls, std::move(uid), std::move(username));
}

QCoro::Task<bool> LVBlockList::unblock(SafetyCalls &calls, QString uid)
{
    co_return co_await setBlock(calls, std::move(uid), std::nullopt);
}

// A username blocks; none unblocks.
QCoro::Task<bool> LVBlockList::setBlock(SafetyCalls &calls, QString uid, std::optional<QString> username)
{
    QPointer<LVBlockList> self(this);
    const quint64 session = calls.session().sessionNumber();
    QJsonObject payload;
    payload.insert(QStringLiteral("targetUid"), uid);
    payload.insert(QStringLiteral("blocked"), username.has_value());
    const std::optional<QJsonObject> reply = co_await calls.call(QStringLiteral("setBlock"), std::move(payload));
    if (!reply)
        co_return false;
    // Done for the account that asked; a list now showing another's stays as it is.
    if (!self || calls.session().sessionNumber() != session)
        co_return true;
    // Read after the wait and from the snapshot, so an edit published meanwhile is kept even if
    // the map hasn't caught up yet.
    QHash<QString, QString> blocked = latest();
    if (username)
        blocked.insert(uid, *username);
    else
        blocked.remove(uid);
    publish(blocked);
    co_return true;
}
