/*
 * Looks up a list of invite codes one after another, then joins the races that passed. lookUpCodes
 * collects two local lists, using refusalOf and accept to sort each readable record, and finish
 * publishes both with one stateChanged. joinAll works only from that published result. A wait can
 * outlast the controller or the session, so lookUpCodes tests both again after each await.
 */
#include "screens/multi_race/multi_race_join_controller.h"

#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "gates/safety_calls.h"
#include "invites/invite_codes.h"
#include "model/archive_manager.h"
#include "model/invite_record_store.h"
#include "platform/account_session.h"
#include "platform/database_path.h"
#include "screens/multi_race/multi_race_text.h"

#include <QPointer>

MultiRaceJoinController::MultiRaceJoinController(MultiRaceJoinServices services, QStringList codes, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_codes(std::move(codes))
{
}

QCoro::Task<> MultiRaceJoinController::lookUpCodes()
{
    if (m_started)
        co_return;
    // Set before the first await, so a second call made while the look-up is suspended also
    // returns.
    m_started = true;
    m_actor = SessionActor::current(m_services.session);
    if (!m_actor) {
        finish({}, {});
        co_return;
    }
    // The sheet may close while the records are read; the answers then go nowhere.
    const QPointer<MultiRaceJoinController> self(this);
    // Kept local until finish, so found() and leftOut() stay empty while isLooking() is true.
    QList<ArchiveInvite> found;
    QList<LeftOutRace> leftOut;
    for (const QString &given : std::as_const(m_codes)) {
        const QString code = InviteCodes::normalized(given);
        // The normalized form is tested, but a refused entry lists the text as it was given.
        if (!SegmentGrammar::isInviteCode(code)) {
            leftOut.append({given, {}, MultiRaceText::notAnInviteCode});
            continue;
        }
        const InviteLookup lookup = co_await lookUpInvite(m_services.invites, code);
        const std::optional<ArchiveInvite> &invite = lookup.invite;
        // This test comes first because m_actor and m_services are members and are gone with the
        // controller.
        if (!self)
            co_return;
        if (!m_actor->stillCurrent(m_services.session)) {
            finish({}, {});
            co_return;
        }
        if (!invite) {
            leftOut.append({code, {}, lookup.failure});
            continue;
        }
        const std::optional<QString> refusal = co_await refusalOf(*invite);
        if (!self)
            co_return;
        // Tested again because refusalOf may have waited too. Ending here also drops the races
        // already collected.
        if (!m_actor->stillCurrent(m_services.session)) {
            finish({}, {});
            co_return;
        }
        if (refusal)
            leftOut.append({code, invite->archiveName, *refusal});
        else
            accept(*invite, found);
    }
    finish(std::move(found), std::move(leftOut));
}

QCoro::Task<std::optional<QString>> MultiRaceJoinController::refusalOf(const ArchiveInvite &invite)
{
    if (!MultiRaceText::isTakingPhotos(invite))
        co_return MultiRaceText::notTakingPhotos;
    // The record's own code is checked, not the text the link carried; a
    // record without one is taken on trust, as a failed check is.
    if (invite.code.isEmpty())
        co_return std::nullopt;
    // After this await no member is touched, since the controller may be gone by then; the caller
    // checks for that.
    const bool allowed = co_await m_services.safety.isContributionAllowed(invite.code);
    if (!allowed)
        co_return MultiRaceText::notAccepting;
    co_return std::nullopt;
}

void MultiRaceJoinController::accept(const ArchiveInvite &invite, QList<ArchiveInvite> &found) const
{
    // Two codes that differ only in letter case reach one race: it shows once
    // and neither counts as left out.
    const QString code = invite.code.toUpper();
    const bool listed = std::any_of(found.cbegin(), found.cend(),
                                    [&](const ArchiveInvite &other) { return other.code.toUpper() == code; });
    if (!listed)
        found.append(invite);
}

void MultiRaceJoinController::finish(QList<ArchiveInvite> found, QList<LeftOutRace> leftOut)
{
    // Both lists and the flag are set before the signal, because the view's slot reads them back
    // at once.
    m_found = std::move(found);
    m_leftOut = std::move(leftOut);
    m_isLooking = false;
    Q_EMIT stateChanged();
}

void MultiRaceJoinController::joinAll()
{
    if (m_joined || m_isLooking || m_found.isEmpty() || !m_actor || !m_actor->stillCurrent(m_services.session))
        return;
    // Not cleared again, so a second click joins nothing and ready is emitted at most once.
    m_joined = true;
    QList<QUuid> archiveIds;
    for (const ArchiveInvite &invite : std::as_const(m_found)) {
        const Archive archive = m_services.archives.addJoinedArchive(invite);
        m_services.telemetry.logEvent(QStringLiteral("join_archive"),
                                      m_services.session.userEmail(),
                                      {{QStringLiteral("archive"), invite.archiveName},
                                       {QStringLiteral("code"), invite.code}});
        // If two invites yield the same archive id, it is passed on once.
        if (!archiveIds.contains(archive.id))
            archiveIds.append(archive.id);
    }
    // One rewrite of the contribution list carries every race just joined.
    m_services.account.syncContributions(m_services.archives);
    Q_EMIT ready(archiveIds, skippedCount());
}
