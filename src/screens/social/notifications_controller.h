#pragma once

#include "account/notification_entry.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class ArchiveManager;
class InviteRecordStore;
class NotificationLedger;
class UserAccountService;

// The notifications screen's flows over the shared ledger: what a click on
// a notice does, the "Join Archive?" question of an invitation and its
// answer, "Skip for Now" and "Mark Read". The list itself is the ledger's.
class NotificationsController : public QObject {
    Q_OBJECT
public:
    // How the last read of the inbox went; a failed one is said, never shown as empty.
    enum class ReadState { reading, read, failed };

    struct Services {
        NotificationLedger &ledger;
        InviteRecordStore &invites;
        ArchiveManager &archives;
        UserAccountService &account; // owned archives and contributions, written after a join
    };

    explicit NotificationsController(Services services, QObject *parent = nullptr);

    NotificationLedger &ledger() const { return m_services.ledger; }
    ReadState readState() const { return m_readState; }
    const std::optional<NotificationEntry> &inviteToJoin() const { return m_inviteToJoin; }
    const std::optional<NotificationEntry> &selectedTag() const { return m_selectedTag; }
    const std::optional<QString> &joinMessage() const { return m_joinMessage; }

    // Reads the inbox afresh: each time the screen shows, and "Try Again".
    QCoro::Task<> refresh();
    // A click on a notice: an open tag is selected for its answer, an open
    // invitation raises the question, any other unread notice is marked read.
    QCoro::Task<> handleTap(NotificationEntry entry);
    // "Join": looks the invitation's code up and joins the archive. A code
    // that is missing or not an invite code is never sent anywhere.
    QCoro::Task<> joinInvite();
    // "Skip for Now": the invitation waits, marked deferred.
    QCoro::Task<> skipInvite();
    void clearJoinMessage();
    void clearSelectedTag();

Q_SIGNALS:
    void stateChanged();

private:
    Services m_services;
    ReadState m_readState = ReadState::reading;
    std::optional<NotificationEntry> m_inviteToJoin;
    std::optional<NotificationEntry> m_selectedTag;
    std::optional<QString> m_joinMessage;
};
