#pragma once

#include "account/notification_entry.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class AccountSession;
struct SessionActor;
class Clock;
class DatabaseClient;
class DatabasePath;
class LVBlockList;

// The signed-in user's inbox of notices from other users, and the sending
// of notices into others' inboxes with the service-wide counters
// ("notification_stats/totals/<type>", ".../daily/<day>/<type>").
//
// The inbox belongs to one user: when the session changes it is emptied
// before anything is read for the new user, and answers that arrive for an
// ended session are dropped. An inbox stored empty is published empty.
// Lives on the GUI thread.
class NotificationLedger : public QObject {
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(int actionableCount READ actionableCount NOTIFY actionableCountChanged)
    Q_PROPERTY(QList<NotificationEntry> recentNotifications READ recentNotifications NOTIFY recentNotificationsChanged)

public:
    // A counter increment refused because another came first starts again at most this often.
    static constexpr int incrementAttempts = 8;

    NotificationLedger(DatabaseClient &database, AccountSession &session, const LVBlockList &blocks, Clock &clock,
                       QObject *parent = nullptr);

    int unreadCount() const { return m_unreadCount; }
    int actionableCount() const { return m_actionableCount; }
    QList<NotificationEntry> recentNotifications() const { return m_recent; }
    QList<NotificationEntry> actionableNotifications() const;

    // Empties the inbox when the session is not the one it was read for.
    // The root calls it whenever the session changes; every operation first.
    void followSession();

    // Writes the notice into its recipient's inbox in the sender's name
    // (the signed-in user becomes its "senderUid") and counts it. Reports nothing.
    QCoro::Task<> send(NotificationEntry entry);
    // Reads the whole inbox; a failed read leaves the list as it was and
    // answers false. Without a session, or for one that ended, nothing is
    // read and the answer is true.
    QCoro::Task<bool> check();
    // Writes the notice's status, then changes that notice of this user's
    // inbox here, also when the write failed.
    QCoro::Task<> setStatus(QString id, NotificationStatus status);
    // Marks every unread notice that asks for nothing as read.
    QCoro::Task<> markNonActionableRead();
    // Adds one to the integer at the path without losing a concurrent
    // increment: the write is conditional on the entity tag read, and
    // starts again when another came first. False when it gave up.
    QCoro::Task<bool> incrementCounter(DatabasePath path);

    // The local day the statistics count a notice under: "yyyy-MM-dd" in the
    // computer's own zone.
    static QString statsDay(const QDateTime &at);

Q_SIGNALS:
    void unreadCountChanged();
    void actionableCountChanged();
    void recentNotificationsChanged();

private:
    // Follows the session first, so an inbox of an earlier one is never shown.
    std::optional<SessionActor> actor();
    QCoro::Task<> recordStats(NotificationType type);
    void publish(const QList<NotificationEntry> &entries);
    void recount();

    DatabaseClient &m_database;
    AccountSession &m_session;
    const LVBlockList &m_blocks;
    Clock &m_clock;
    quint64 m_inboxSession = 0;
    QList<NotificationEntry> m_recent;
    int m_unreadCount = 0;
    int m_actionableCount = 0;
};
