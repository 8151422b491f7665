/*
 * Ties the local stores to one recorded user and runs the cloud refresh over them. Beginning a
 * session clears the stores when its user differs from the recorded one; ending a session clears
 * them and removes the record. A refresh reads the cloud record, merges it, restores owned
 * archives from the invites and pushes the result. That order matters, because the pushed data is
 * built from the stores the earlier steps have filled.
 */
#include "account/session_lifecycle.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/user_account_service.h"
#include "invites/shared_invite_listing.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/account_session.h"
#include "platform/user_defaults.h"

#include <QPointer>

SessionLifecycle::SessionLifecycle(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_events(m_deps.defaults)
{
    m_events.load();
}

void SessionLifecycle::beginSession()
{
    const std::optional<QString> uid = m_deps.session.userId();
    if (!uid)
        return;
    // With no user recorded, whoever the stores were kept for is unknown.
    if (m_deps.defaults.string(lastUidKey) != uid) {
        forgetAccount();
        // Recorded after the clearing, so a run cut short in between still finds the old
        // identifier next time and clears again.
        m_deps.defaults.setString(lastUidKey, *uid);
    }
}

void SessionLifecycle::endSession()
{
    forgetAccount();
    m_deps.defaults.remove(lastUidKey);
}

// Merging or pushing any of this under another user would put one user's data
// into another's cloud record.
void SessionLifecycle::forgetAccount()
{
    m_deps.archives.clearAll();
    m_events.setShows({});
    m_events.save();
    m_deps.history.setUploadedSet({});
    m_deps.history.setYearSet({});
    m_deps.history.save();
    m_deps.friends.removeOthersCache();
    m_deps.ledger.followSession();
}

QCoro::Task<> SessionLifecycle::refresh()
{
    QPointer<SessionLifecycle> self(this);
    co_await mergeAndPush();
    if (self)
        Q_EMIT refreshEnded();
}

QCoro::Task<> SessionLifecycle::mergeAndPush()
{
    QPointer<SessionLifecycle> self(this);
    const quint64 session = m_deps.session.sessionNumber();
    const std::optional<QString> email = m_deps.session.userEmail();
    // `self` is tested first, since `m_deps` can't be read once the object is gone.
    const auto stillCurrent = [&] { return self && m_deps.session.sessionNumber() == session; };
    if (!email)
        co_return;

    UserAccountService &account = m_deps.account;
    const std::optional<CloudUserData> record = co_await account.sync();
    if (!stillCurrent() || !record)
        co_return;
    account.mergeCloudData(*record, m_deps.archives, m_deps.history, &m_events);
    // Kept for the session, so the claim check doesn't list every record again.
    const std::optional<QList<ArchiveInvite>> invites = co_await m_deps.invites.list();
    if (!stillCurrent())
        co_return;
    // Without a listing only this restore is skipped; the merged stores are still pushed.
    if (invites)
        m_deps.archives.restoreOwnedArchives(*invites, *email);
    co_await account.pushCloudData(account.buildCloudData(m_deps.archives, m_deps.history, &m_events));
}
