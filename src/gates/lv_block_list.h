#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <mutex>

// The signed-in user's blocks: the published map the screens show (user
// identifier to username, changed on the GUI thread) and a lock-guarded
// snapshot of the blocked identifiers that decoders on any thread test, so
// requests and notices from blocked users are dropped as they are read.
// Nothing of it is stored: it is read from the backend after each start and
// each change of signed-in user.
class LVBlockList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QHash<QString, QString> blocked READ blocked NOTIFY blockedChanged)

public:
    explicit LVBlockList(QObject *parent = nullptr);

    // The one instance the application shares, made on first use.
    static LVBlockList &shared();

    QHash<QString, QString> blocked() const { return m_blocked; }

    // Replaces the snapshot at once and the published map on the GUI
    // thread's next turn. May be called from any thread.
    void publish(const QHash<QString, QString> &blocked);
    // Whether the user is blocked, by the snapshot; safe on any thread. An
    // empty identifier is never blocked.
    bool isBlocked(const QString &uid) const;

Q_SIGNALS:
    void blockedChanged();

private:
    void setBlocked(const QHash<QString, QString> &blocked);

    QHash<QString, QString> m_blocked;
    mutable std::mutex m_lock;
    QSet<QString> m_snapshot; // guarded by m_lock
};
