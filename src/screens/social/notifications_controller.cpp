/*
 * Holds the state behind the inbox screen and carries out what the user does with a notice.
 * `handleTap` parks an open tag or invite in a member and announces it; `joinInvite` or
 * `skipInvite` then takes the parked invite and records the outcome in the ledger. State changes
 * are announced through `stateChanged`, after the members are set.
 */
#include "screens/social/notifications_controller.h"

#include "account/notification_ledger.h"
#include "account/user_account_service.h"
#include "invites/invite_codes.h"
#include "model/archive_manager.h"
#include "model/invite_record_store.h"
#include "platform/database_path.h"

#include <QPointer>

namespace {
bool isOpen(const NotificationEntry &entry)
{
    return entry.status == NotificationStatus::unread || entry.status == NotificationStatus::deferred;
}
} // namespace

NotificationsController::NotificationsController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

QCoro::Task<> NotificationsController::refresh()
{
    m_readState = ReadState::reading;
    Q_EMIT stateChanged();
    // The controller may be destroyed while the ledger is being read, so its members are touched
    // afterwards only if this pointer still holds.
    const QPointer<NotificationsController> self(this);
    const bool read = co_await m_services.ledger.check();
    if (!self)
        co_return;
    m_readState = read ? ReadState::read : ReadState::failed;
    Q_EMIT stateChanged();
}

// The entry is taken by value so that the coroutine owns it across the wait. Opening a tag or an
// invite leaves its status alone; other unread notices become read, and the rest are left as they
// are.
QCoro::Task<> NotificationsController::handleTap(NotificationEntry entry)
{
    if (entry.type == NotificationType::friendTagged && isOpen(entry)) {
        m_selectedTag = entry;
        Q_EMIT stateChanged();
    } else if (entry.type == NotificationType::archiveInvite && isOpen(entry)) {
        m_inviteToJoin = entry;
        Q_EMIT stateChanged();
    } else if (entry.status == NotificationStatus::unread) {
        co_await m_services.ledger.setStatus(entry.id, NotificationStatus::read);
    }
}

QCoro::Task<> NotificationsController::joinInvite()
{
    // Taking the invite out before the first wait means a second call finds nothing and cannot
    // join twice.
    const std::optional<NotificationEntry> entry = std::exchange(m_inviteToJoin, std::nullopt);
    Q_EMIT stateChanged();
    if (!entry || !entry->metadata)
        co_return;
    // Another user wrote this code: only a well-formed invite code is looked up.
    const QString code = InviteCodes::normalized(entry->metadata->value(QStringLiteral("archiveInviteCode")));
    if (!SegmentGrammar::isInviteCode(code))
        co_return;

    const QPointer<NotificationsController> self(this);
    const InviteLookup lookup = co_await lookUpInvite(m_services.invites, code);
    const std::optional<ArchiveInvite> &found = lookup.invite;
    // A failed lookup leaves the notice's status unchanged, so it stays open and can be tapped
    // again.
    if (!found) {
        if (self) {
            m_joinMessage = QStringLiteral("Couldn't join: ") + lookup.failure;
            Q_EMIT stateChanged();
        }
        co_return;
    }
    m_services.archives.addJoinedArchive(*found);
    // The new membership goes to the cloud record like any other join.
    m_services.account.syncContributions(m_services.archives);
    if (self) {
        m_joinMessage = QStringLiteral("Joined ") + found->archiveName + u'!';
        Q_EMIT stateChanged();
    }
    // The push runs on its own: the answer to the notice never waits on it.
    QCoro::connect(m_services.account.pushOwnedArchives(m_services.archives), &m_services.account, [] {});
    co_await m_services.ledger.setStatus(entry->id, NotificationStatus::actioned);
}

QCoro::Task<> NotificationsController::skipInvite()
{
    const std::optional<NotificationEntry> entry = std::exchange(m_inviteToJoin, std::nullopt);
    Q_EMIT stateChanged();
    // Deferred still counts as open in `isOpen`, so a skipped invite can be brought back by
    // tapping its notice.
    if (entry)
        co_await m_services.ledger.setStatus(entry->id, NotificationStatus::deferred);
}

// Drops a parked invite along with the message, without writing any status to the ledger.
void NotificationsController::clearJoinMessage()
{
    m_joinMessage.reset();
    m_inviteToJoin.reset();
    Q_EMIT stateChanged();
}

void NotificationsController::clearSelectedTag()
{
    m_selectedTag.reset();
    Q_EMIT stateChanged();
}
