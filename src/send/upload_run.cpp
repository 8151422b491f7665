/*
 * Carries one upload through a chain of coroutines: token, refreshed destinations, seat checks,
 * plan, calls and ending. The account or the manager can change during a co_await, so stillOurs()
 * has to be asked before the manager is used again, and endIfStopped() only after it. The
 * refreshed destination list in m_in feeds the seat checks, the plan and the calls, while m_sent
 * and m_unreadable gather results for complete(). Once m_ended is set, stillOurs() answers false
 * and the remaining steps fall through.
 */
#include "send/upload_run.h"

#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "gates/contributor_seats.h"
#include "google/drive_error.h"
#include "google/google_drive_service.h"
#include "invites/firebase_invite_service.h"
#include "invites/invite_error.h"
#include "model/upload_history.h"
#include "platform/account_session.h"
#include "send/upload_batch.h"
#include "send/upload_log.h"
#include "send/upload_refusals.h"

#include <QCoroSignal>

using Destination = UploadManager::Destination;
using Phase = UploadManager::Phase;

namespace {
QString notSignedInText()
{
    return DriveError(DriveError::Code::notAuthenticated).description();
}

// The promise in this text rests on the arrived callback set in send(), which marks each item in
// the history as it lands.
QString stoppedText()
{
    return QStringLiteral("The upload was stopped. What arrived is kept and recorded, so sending again sends only "
                          "the rest.");
}
} // namespace

UploadRun::UploadRun(UploadManager &manager, UploadManager::Dependencies deps, Inputs inputs)
    : m_manager(&manager)
    , m_deps(deps)
    , m_in(std::move(inputs))
{
}

// The run object lives in this coroutine's frame, which keeps it alive for the member coroutines
// until run() finishes. The arguments are taken by value because references could dangle once the
// caller goes on.
QCoro::Task<> UploadRun::perform(QPointer<UploadManager> manager, UploadManager::Dependencies deps, Inputs inputs)
{
    if (!manager)
        co_return;
    UploadRun run(*manager, deps, std::move(inputs));
    co_await run.run();
}

QCoro::Task<> UploadRun::run()
{
    const std::optional<QString> token = co_await m_deps.session.validAccessToken();
    if (!stillOurs())
        co_return;
    if (!token || token->isEmpty()) {
        const UploadFailure failure = UploadFailure::fromText(notSignedInText());
        fail(Ending::noToken, failure, failure.userText);
        co_return;
    }
    // Done after the stillOurs() check, so a token fetched for a session that has since ended is
    // not handed to the Drive service.
    m_deps.drive.markSignedIn(*token, m_in.email);

    if (endIfStopped())
        co_return;
    const Refresh refresh = co_await refreshDestinations(m_in.destinations);
    // The order matters: endIfStopped() writes through m_manager, which may be null until
    // stillOurs() has said otherwise.
    if (!stillOurs() || endIfStopped())
        co_return;
    if (refresh.failure) {
        fail(Ending::refreshFailed, UploadFailure::fromText(*refresh.failure), *refresh.failure);
        co_return;
    }
    // Must come before the plan is made, since the plan's targets are indices into this list and
    // send() reads folders and invite codes from it.
    m_in.destinations = refresh.destinations;
    m_manager->setDestinations(m_in.destinations);

    // All archives are checked before the first call, so a refusal by the last one still ends the
    // run with nothing sent. A folder that is set is also non-empty here, because
    // refreshDestinations() turns an empty one into a failure.
    for (const Destination &destination : std::as_const(m_in.destinations)) {
        if (!destination.archiveFolderId)
            continue;
        const std::optional<QString> refusal = co_await checkSeat(destination);
        if (!stillOurs() || endIfStopped())
            co_return;
        if (refusal) {
            fail(Ending::refused, UploadFailure::fromText(*refusal), *refusal);
            co_return;
        }
    }

    const UploadPlan plan = UploadPlan::make(m_in.groups, m_in.destinations, m_in.archiveKeyForEvent);
    if (co_await send(plan))
        complete();
}

// All or nothing: the first archive that can't take items ends the refresh with a failure, and the
// caller then keeps its old list. The list is a by-value copy, as the coroutine suspends at each
// look-up.
QCoro::Task<UploadRun::Refresh> UploadRun::refreshDestinations(QList<Destination> destinations)
{
    QList<Destination> fresh;
    for (const Destination &destination : std::as_const(destinations)) {
        if (!destination.archiveFolderId) {
            fresh.append(destination);
            continue;
        }
        const QString stored = *destination.archiveFolderId;
        const Refresh stopped{destinations, UploadRefusals::notReady(destination)};
        // Without an invite code there is nothing to look up, so the stored folder alone decides.
        if (!destination.inviteCode || destination.inviteCode->isEmpty()) {
            if (stored.isEmpty())
                co_return stopped;
            fresh.append(destination);
            continue;
        }

        // Together these tell three outcomes apart: an invite, a named refusal, or neither when
        // the look-up failed otherwise. The refusal is only noted in the handler, so that
        // stillOurs() is asked before it is acted on.
        std::optional<ArchiveInvite> invite;
        std::optional<InviteError::Code> refused;
        try {
            invite = co_await m_deps.invites.lookupInvite(*destination.inviteCode);
        } catch (const InviteError &error) {
            refused = error.code();
        } catch (const std::exception &error) {
            // Offline or a failed read: the stored folder still takes the items.
            qCInfo(lcUpload) << "invite look-up failed:" << error.what();
        }
        // The returned failure is never shown: run() asks stillOurs() again before reading it.
        if (!stillOurs())
            co_return stopped;

        if (refused) {
            switch (*refused) {
            case InviteError::Code::codeNotFound:
            case InviteError::Code::archiveRetired:
            case InviteError::Code::archiveLapsed:
                co_return Refresh{destinations,
                                  UploadRefusals::inviteRefused(destination, InviteError(*refused).description())};
            case InviteError::Code::beingSetUp:
                co_return stopped;
            // Other codes leave the invite empty and are handled below like a failed look-up, by
            // falling back on the stored folder.
            default:
                break;
            }
        }
        if (!invite) {
            if (stored.isEmpty())
                co_return stopped;
            fresh.append(destination);
            continue;
        }

        // The invite's folder wins over the stored one: stored "A" with invite "B" gives "B", and
        // with an empty invite folder gives "A".
        const QString folder = invite->driveFolderId.isEmpty() ? stored : invite->driveFolderId;
        if (folder.isEmpty())
            co_return stopped;
        Destination updated = destination;
        updated.archiveFolderId = folder;
        // Once an archive takes uploads only through passes, a record that
        // doesn't say so never turns that off for this run.
        updated.privateUploads = destination.privateUploads || invite->privateUploads.value_or(false);
        if (invite->category)
            updated.category = invite->category;
        fresh.append(updated);
    }
    co_return Refresh{fresh, std::nullopt};
}

QCoro::Task<std::optional<QString>> UploadRun::checkSeat(Destination destination)
{
    ContributorSeats::Query query;
    query.archiveFolderId = destination.archiveFolderId.value_or(QString());
    query.ownerEmail = destination.ownerEmail;
    query.userEmail = m_in.email;
    query.isOwner = destination.isOwner;
    const ContributorSeats::Verdict verdict = co_await m_deps.seats.check(query);
    switch (verdict.kind) {
    case ContributorSeats::Verdict::Kind::Passes:
        co_return std::nullopt;
    case ContributorSeats::Verdict::Kind::Banned:
        co_return UploadRefusals::banned(destination);
    case ContributorSeats::Verdict::Kind::SeatsFull:
        co_return UploadRefusals::seatsFull(destination, verdict.seatLimit);
    }
    co_return std::nullopt;
}

// Returns true only when each planned call went through; false means the run is already over and
// the caller must not complete it. The plan may be a reference because run() holds it in its frame
// while awaiting.
QCoro::Task<bool> UploadRun::send(const UploadPlan &plan)
{
    const bool multiRace = m_in.archiveKeyForEvent.has_value();
    int unitsDone = 0;
    // The status counts the whole send, every item once for each destination
    // it goes to, each batch on from the batches before.
    BatchRequest::SendCount sendCount;
    // A group of 3 items for 2 destinations and one of 2 items for 1 destination give 3 * 2 + 2 *
    // 1 = 8.
    for (const UploadPlan::Step &step : plan.steps)
        sendCount.total += int(step.group.items.size() * step.targets.size());
    for (const UploadPlan::Step &step : plan.steps) {
        // Holds the result of the group's first destination, which later destinations of the same
        // group are served from. It starts empty for each group.
        std::optional<BatchResult> first;
        for (const int target : step.targets) {
            const Destination destination = m_in.destinations.at(target);
            BatchRequest request;
            // The items of a group share one event, so the first speaks for all. This needs a
            // non-empty group, which eventGroupsOf() ensures by creating each group with an item.
            request.event = step.group.items.first().show;
            request.contributorEmail = m_in.email;
            request.contributorUid = m_in.uid;
            request.quality = m_in.quality;
            request.archiveFolder = destination.archiveFolderId;
            if (destination.archiveFolderId && destination.privateUploads && destination.inviteCode) {
                PassUploadContext pass{*destination.inviteCode, m_in.email, m_in.uid};
                request.pass = pass;
            }
            // The share of calls already done is where this call's progress starts: after 1 of 4
            // calls it is 0.25. The cast keeps the division from being done in integers.
            request.progress = m_manager->progressReporter(m_in.runId, double(unitsDone) / plan.total, plan.total,
                                                           uploadStatusPrefix(m_in.destinations, target, multiRace));
            // Recorded the moment the destination holds it, so a run that
            // never ends still keeps the next one from sending it again.
            const quint64 session = m_in.session;
            AccountSession &accounts = m_deps.session;
            UploadHistory &history = m_deps.history;
            const QString key = destination.key;
            request.destinationKey = key;
            // Captures the key and session by value and nothing of the run itself. The session
            // number is compared on each arrival, so an item landing after an account switch is
            // not written into the history.
            request.arrived = [&accounts, &history, session, key](const UploadedItem &item) {
                if (accounts.sessionNumber() == session)
                    history.markUploaded({item.photo}, key);
            };
            request.stop = m_in.stop;
            request.sendCount = sendCount;

            BatchResult result;
            try {
                if (first)
                    result = co_await m_deps.batch.uploadMatchesToArchives(*first, request);
                else
                    result = co_await m_deps.batch.uploadMatches(step.group.items, request);
            } catch (...) {
                result.failure = std::current_exception();
            }
            if (!stillOurs())
                co_return false;
            // The same file can be reported by several calls; its name is kept once.
            for (const QString &name : std::as_const(result.unreadable)) {
                if (!m_unreadable.contains(name))
                    m_unreadable.append(name);
            }
            // Looked at before the stop request, so a call that came back with a failure ends as
            // callFailed even if a stop was asked for meanwhile.
            if (result.failure) {
                const UploadFailure failure = UploadFailure::from(result.failure);
                fail(Ending::callFailed, failure,
                     UploadRefusals::quoted(destination.label) + QStringLiteral(": ") + failure.userText);
                co_return false;
            }
            if (endIfStopped())
                co_return false;
            // A later destination gets what arrived at the first; the count
            // moves on by the event's items all the same.
            sendCount.before += int(step.group.items.size());
            // Only the first destination adds to m_sent, so an item sent to three archives counts
            // once. The append has to precede the move, which may empty result.sent.
            if (!first) {
                m_sent.append(result.sent);
                first = std::move(result);
            }
            ++unitsDone;
        }
    }
    co_return true;
}

// Uses the manager without a check of its own, so it may be called only after send() returned
// true.
void UploadRun::complete()
{
    const int items = int(m_sent.size());
    const int videos =
        int(std::count_if(m_sent.cbegin(), m_sent.cend(), [](const MatchedPhoto &item) { return item.isVideo; }));
    UploadManager &manager = *m_manager;
    // The counts are set before the phase, so whatever reacts to the complete phase finds them
    // filled in. With 5 items sent, 2 of them videos, photos become 3.
    manager.setUploadedCount(items);
    manager.setUploadedPhotos(items - videos);
    manager.setUploadedVideos(videos);
    manager.setUnreadableFiles(m_unreadable);
    manager.setProgress(1.0);
    manager.setStatus(QStringLiteral("Complete"));
    manager.setPhase(Phase{Phase::Kind::complete, {}});
    manager.endBackgroundActivity();
    m_ended = true;

    if (items > 0) {
        QList<Destination> thanking;
        for (const Destination &destination : std::as_const(m_in.destinations)) {
            // Notes go only to archives that belong to someone else and were reached with an
            // invite code.
            if (destination.archiveFolderId && !destination.isOwner && destination.inviteCode)
                thanking.append(destination);
        }
        if (!thanking.isEmpty())
            manager.startThankYouNotes(m_in.runId, thanking);
    }
    // Not awaited: the run ends without waiting for the push, and its outcome changes nothing
    // here.
    if (m_deps.account.uid())
        QCoro::connect(m_deps.account.pushUploadHistory(m_deps.history), &manager, [] {});
    QHash<QString, QString> extra;
    extra.insert(QStringLiteral("items"), QString::number(items));
    extra.insert(QStringLiteral("destinations"), manager.destinationLabels().join(u'|'));
    m_deps.telemetry.logEvent(QStringLiteral("upload_complete"), m_in.email, extra);
    qCInfo(lcUpload) << "upload complete:" << items << "items," << m_unreadable.size() << "unreadable,"
                     << m_in.destinations.size() << "destinations";
}

// Ends the run through fail(), so the manager must be known to exist when this is called.
bool UploadRun::endIfStopped()
{
    if (!m_in.stop.stop_requested())
        return false;
    const QString text = stoppedText();
    fail(Ending::stopped, UploadFailure::fromText(text), text);
    return true;
}

// The shown text and the telemetry text are separate: the screen may get the archive's label in
// front, while the log gets failure.telemetryText.
void UploadRun::fail(Ending ending, const UploadFailure &failure, const QString &shownText)
{
    UploadManager &manager = *m_manager;
    manager.setPhase(Phase{Phase::Kind::failed, shownText});
    // A refused seat leaves the status line as it was; every other ending shows the text there too.
    if (ending != Ending::refused)
        manager.setStatus(shownText);
    manager.endBackgroundActivity();
    m_ended = true;
    // Refresh failures, refusals and stops send no failure event.
    if (ending == Ending::noToken || ending == Ending::callFailed) {
        QHash<QString, QString> extra;
        extra.insert(QStringLiteral("error"), failure.telemetryText);
        m_deps.telemetry.logEvent(QStringLiteral("upload_failed"), m_in.email, extra);
    }
    qCInfo(lcUpload) << "upload failed at ending" << int(ending);
}

bool UploadRun::stillOurs()
{
    // m_ended comes first, so a finished run writes nothing more, and the null check must precede
    // isCurrentRun().
    if (m_ended || !m_manager || !m_manager->isCurrentRun(m_in.runId))
        return false;
    if (m_deps.session.sessionNumber() == m_in.session)
        return true;
    // Signed out or switched: nothing more is recorded, pushed or logged for
    // either account; the user sees the run end as not signed in.
    const QString text = notSignedInText();
    m_manager->setPhase(Phase{Phase::Kind::failed, text});
    m_manager->setStatus(text);
    m_manager->endBackgroundActivity();
    // Makes the next call return at the top, so this ending is written only once.
    m_ended = true;
    qCInfo(lcUpload) << "upload stopped: the signed-in session changed";
    return false;
}
