#include "invites/shared_invite_listing.h"

#include "invites/firebase_invite_service.h"
#include "platform/account_session.h"

#include <QPointer>

#include <QCoroSignal>

SharedInviteListing::SharedInviteListing(FirebaseInviteService &invites, const AccountSession &session,
                                         QObject *parent)
    : QObject(parent)
    , m_invites(invites)
    , m_session(session)
{
}

QCoro::Task<std::optional<QList<ArchiveInvite>>> SharedInviteListing::list()
{
    QPointer<SharedInviteListing> self(this);
    const quint64 session = m_session.sessionNumber();
    const auto keptForSession = [&]() -> std::optional<QList<ArchiveInvite>> {
        if (m_listing && m_listingSession == session)
            return m_listing;
        return std::nullopt;
    };
    while (m_readingSession == session) {
        co_await qCoro(this, &SharedInviteListing::readEnded);
        if (!self)
            co_return std::nullopt;
    }
    if (std::optional<QList<ArchiveInvite>> kept = keptForSession())
        co_return kept;
    if (m_session.sessionNumber() != session)
        co_return std::nullopt;

    m_readingSession = session;
    std::optional<QList<ArchiveInvite>> read;
    try {
        read = co_await m_invites.listAllInvites();
    } catch (const std::exception &) {
        // A failed read is no listing; the next ask reads again.
    }
    if (!self)
        co_return std::nullopt;
    if (m_readingSession == session)
        m_readingSession.reset();
    if (read && m_session.sessionNumber() == session) {
        m_listing = read;
        m_listingSession = session;
    }
    Q_EMIT readEnded();
    if (m_session.sessionNumber() != session)
        co_return std::nullopt;
    co_return read;
}
