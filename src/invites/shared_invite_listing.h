#pragma once

#include "model/archive_invite.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <optional>

class AccountSession;
class FirebaseInviteService;

// The listing of every invite record, read at most once per session and
// shared by all who need it then: the launch's restore of owned archives, a
// sign-in's, and the check for an archive waiting to be claimed. The listing
// holds every archive of the service, so reading it again for each of them
// would cost the most of any start-up request.
class SharedInviteListing : public QObject {
    Q_OBJECT
public:
    SharedInviteListing(FirebaseInviteService &invites, const AccountSession &session, QObject *parent = nullptr);

    // The listing read in the current session, read now when there is none;
    // who asks while a read runs waits for that read. Nothing when the read
    // failed or the session changed meanwhile (the next ask reads again).
    QCoro::Task<std::optional<QList<ArchiveInvite>>> list();

Q_SIGNALS:
    void readEnded();

private:
    FirebaseInviteService &m_invites;
    const AccountSession &m_session;
    std::optional<QList<ArchiveInvite>> m_listing;
    quint64 m_listingSession = 0;
    std::optional<quint64> m_readingSession;
};
