#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <mutex>
#include <optional>

class QJsonObject;
class SafetyCalls;

// The signed-in user's blocks: the published map the screens show (user
// identifier to username, changed on the GUI thread) and a lock-guarded
// snapshot of the blocked identifiers that decoders on any thread test, so
// requests and notices from blocked users are dropped as they are read.
// Nothing of it is stored: it is read from the backend after each start and
// each change of signed-in user (the terms gate's check asks for it).
// A reply that lands after the signed-in session changed is dropped, so one
// account's blocks never show in another's list.
class LVBlockList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QHash<QString, QString> blocked READ blocked NOTIFY blockedChanged)

public:
    explicit LVBlockList(QObject *parent = nullptr);

    QHash<QString, QString> blocked() const { return m_blocked; }

    // Replaces the snapshot at once and the published map on the GUI
    // thread's next turn. May be called from any thread.
    void publish(const QHash<QString, QString> &blocked);
    // Whether the user is blocked, by the snapshot; safe on any thread. An
    // empty identifier is never blocked.
    bool isBlocked(const QString &uid) const;

    // Reads the blocks from the backend and publishes them whole. A failed
    // call or a reply it can't read keeps the list as it is.
    QCoro::Task<> refresh(SafetyCalls &calls);
    // Blocks or unblocks one user: true once the backend accepted it, and only
    // then the list changes. Identifiers and names are kept as given.
    QCoro::Task<bool> block(SafetyCalls &calls, QString uid, QString username);
    QCoro::Task<bool> unblock(SafetyCalls &calls, QString uid);

    // The blocks in a "getBlocks" reply, later entries replacing earlier
    // ones; nothing when "blocked" is missing, not a list or holds a
    // non-object. Entries without a text "uid" are skipped.
    static std::optional<QHash<QString, QString>> fromReply(const QJsonObject &reply);

Q_SIGNALS:
    void blockedChanged();

private:
    void setBlocked(const QHash<QString, QString> &blocked);
    // The map last published, which the published one follows a turn later.
    QHash<QString, QString> latest() const;
    QCoro::Task<bool> setBlock(SafetyCalls &calls, QString uid, std::optional<QString> username);

    QHash<QString, QString> m_blocked;
    mutable std::mutex m_lock;
    // The map last published, whose keys readers test; guarded by m_lock.
    QHash<QString, QString> m_snapshot;
};
