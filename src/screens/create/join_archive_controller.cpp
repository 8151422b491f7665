/*
 * Keeps the join flow in a few fields and announces changes through stateChanged, after which
 * listeners read the getters again. A code goes from setInviteCode through the asynchronous
 * lookUpCode into m_foundInvite or m_errorMessage; joinArchive then turns the record into a joined
 * archive, which scanNow hands on. The phase is worked out from these fields and not stored.
 */
#include "screens/create/join_archive_controller.h"

#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "model/archive_manager.h"
#include "model/invite_record_store.h"
#include "platform/account_session.h"

#include <QPointer>

JoinArchiveController::JoinArchiveController(JoinArchiveServices services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

JoinArchiveText::Phase JoinArchiveController::phase() const
{
    return JoinArchiveText::phase(m_hasJoined, m_foundInvite.has_value());
}

bool JoinArchiveController::canLookUp() const
{
    return !m_isLooking && JoinArchiveText::canLookUp(m_inviteCode);
}

void JoinArchiveController::setInviteCode(const QString &text)
{
    if (m_inviteCode == text)
        return;
    m_inviteCode = text;
    Q_EMIT stateChanged();
}

void JoinArchiveController::applyPrefillCode(const std::optional<QString> &prefill)
{
    if (!prefill || !m_inviteCode.isEmpty())
        return;
    setInviteCode(*prefill);
    QCoro::connect(lookUpCode(), this, [] {});
}

QCoro::Task<> JoinArchiveController::lookUpCode()
{
    if (!canLookUp())
        co_return;
    const QString code = JoinArchiveText::codeOf(m_inviteCode);
    // Set before the signal, so a listener that asks canLookUp() already gets false and a second
    // start returns early.
    m_isLooking = true;
    m_errorMessage.reset();
    Q_EMIT stateChanged();

    // The sheet may close while the record is read; its answer then goes nowhere.
    const QPointer<JoinArchiveController> self(this);
    InviteLookup lookup = co_await lookUpInvite(m_services.invites, code);
    // Even reading a member needs the object alive, so this test comes before the first use after
    // the wait.
    if (!self)
        co_return;
    m_isLooking = false;
    m_foundInvite = std::move(lookup.invite);
    if (!m_foundInvite)
        m_errorMessage = lookup.failure;
    Q_EMIT stateChanged();
}

void JoinArchiveController::joinArchive()
{
    // The record stays set after joining, so m_hasJoined is what keeps a second call from adding
    // the archive again.
    if (!m_foundInvite || m_hasJoined)
        return;
    const Archive archive = m_services.archives.addJoinedArchive(*m_foundInvite);
    m_services.telemetry.logEvent(QStringLiteral("join_archive"),
                                  m_services.session.userEmail(),
                                  {{QStringLiteral("archive"), m_foundInvite->archiveName},
                                   {QStringLiteral("code"), m_foundInvite->code}});
    m_services.account.syncContributions(m_services.archives);
    // Both fields are set before the signal, because listeners read joinedArchive() in the joined
    // phase.
    m_joinedArchive = archive;
    m_hasJoined = true;
    Q_EMIT stateChanged();
}

void JoinArchiveController::back()
{
    m_foundInvite.reset();
    m_errorMessage.reset();
    Q_EMIT stateChanged();
}

void JoinArchiveController::scanNow()
{
    if (m_joinedArchive)
        Q_EMIT scanRequested(*m_joinedArchive);
}
