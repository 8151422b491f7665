/*
 * Takes a friend's tag from the choice of destinations through a photo scan to the upload and the
 * notice's new status. Phase changes go through setPhase, whose stateChanged tells the screen to
 * redraw. beginScan hands the scanner the tagged event, onScanState opens the review once there
 * are matches, and uploadToAll checks and joins the chosen archives before it hands over the
 * photos. From there onUploadPhase waits for the upload manager to stop, and endUpload closes the
 * run. The coroutines keep a QPointer to the controller, since it can be destroyed while they
 * wait.
 */
#include "screens/multi_race/tag_response_controller.h"

#include "account/notification_ledger.h"
#include "gates/safety_calls.h"
#include "model/archive_manager.h"
#include "model/invite_record_store.h"
#include "platform/clock.h"
#include "screens/upload/completion_text.h"
#include "send/upload_destinations.h"
#include "send/upload_manager.h"

#include <QPointer>

#include <QCoroSignal>

TagResponseController::TagResponseController(TagResponseServices services, NotificationEntry notification,
                                             PhotoScanner::Dependencies scanner, QObject *parent)
    : QObject(parent), m_services(services), m_notification(std::move(notification)), m_scanner(std::move(scanner))
{
    connect(&m_scanner, &PhotoScanner::scanStateChanged, this, &TagResponseController::onScanState);
    connect(&m_services.uploads, &UploadManager::phaseChanged, this, &TagResponseController::onUploadPhase);
}

TagResponseController::~TagResponseController()
{
    // Closing the screen during an upload has to end the keep-awake task here, because its id goes
    // away with this object.
    releaseKeepAwake();
}

// Walks the rows rather than the set, because a QSet has no order. The own Drive has no row, so it
// is missing here even when chosen; chosenInOrder adds it.
QList<TagResponseController::Destination> TagResponseController::chosenDestinations() const
{
    QList<Destination> chosen;
    for (const Destination &destination : m_destinations) {
        if (m_chosen.contains(destination.id))
            chosen.append(destination);
    }
    return chosen;
}

QCoro::Task<> TagResponseController::loadDestinations()
{
    if (!m_notification.metadata)
        co_return;
    m_destinations = TagResponseText::destinationsFor(*m_notification.metadata, m_services.archives.allArchives());
    Q_EMIT stateChanged();
    // The row of an archive to join carries the name its record gives, so
    // the user sees what they would join rather than the sender's words.
    const QPointer<TagResponseController> self(this);
    // Runs over a copy: the body waits and emits signals, and a member list replaced meanwhile
    // would invalidate the iterators. The name is written back by id, so each row sharing a code
    // gets it.
    for (const Destination &destination : QList<Destination>(m_destinations)) {
        if (!destination.isNew)
            continue;
        const std::optional<ArchiveInvite> record = co_await recordOf(destination.inviteCode);
        if (!self)
            co_return;
        if (!record)
            continue;
        for (Destination &row : m_destinations) {
            if (row.id == destination.id)
                row.name = record->archiveName;
        }
        Q_EMIT stateChanged();
    }
}

// The code is taken by value, because a coroutine can outlive the caller's argument. Just the
// records that were found are kept, so a lookup that failed on showing is tried again when
// uploadToAll asks.
QCoro::Task<std::optional<ArchiveInvite>> TagResponseController::recordOf(QString code)
{
    if (const auto known = m_records.constFind(code); known != m_records.constEnd())
        co_return *known;
    const QPointer<TagResponseController> self(this);
    // The caller says what a missing record means where it matters.
    const std::optional<ArchiveInvite> record = (co_await lookUpInvite(m_services.invites, code)).invite;
    if (self && record)
        m_records.insert(code, *record);
    co_return record;
}

void TagResponseController::toggleDestination(const QString &id)
{
    if (!m_chosen.remove(id))
        m_chosen.insert(id);
    Q_EMIT stateChanged();
}

void TagResponseController::beginScan()
{
    if (!canScan() || !m_notification.metadata)
        return;
    const std::optional<ArchiveEvent> event = TagResponseText::eventFrom(*m_notification.metadata,
                                                                         m_services.clock.now());
    if (!event)
        return;
    m_errorMessage.reset();
    // The phase is set before the scan starts, since onScanState opens the review only from the
    // scanning phase and the scanner may report while startScan is still running.
    setPhase(Phase::scanning);
    m_scanner.shows = {event->asConcertShow()};
    m_scanner.startScan();
}

void TagResponseController::tryAgain()
{
    if (m_phase == Phase::scanning)
        setPhase(Phase::pickDestinations);
}

void TagResponseController::createOwnArchive(QWidget *over)
{
    if (!m_services.createArchive)
        return;
    const TagResponseText::Metadata tag = metadata();
    m_services.createArchive(over, TagResponseText::eventFrom(tag, m_services.clock.now()),
                             TagResponseText::createArchiveName(tag));
}

void TagResponseController::skipForNow()
{
    if (m_services.session.userId())
        QCoro::connect(m_services.ledger.setStatus(m_notification.id, NotificationStatus::deferred), this, [] {});
    Q_EMIT closeRequested();
}

void TagResponseController::onScanState()
{
    const ScanState state = m_scanner.scanState();
    // A scan that fails or completes without a match stays in the scanning phase, where the view
    // shows how it ended and tryAgain is accepted.
    if (m_phase == Phase::scanning && state.phase == ScanState::Phase::complete && state.matchCount > 0)
        setPhase(Phase::review);
    else
        Q_EMIT stateChanged();
}

QCoro::Task<> TagResponseController::uploadToAll()
{
    // The phase leaves review before the first wait, so a second click during the run stops at
    // this guard.
    if (m_phase != Phase::review)
        co_return;
    m_errorMessage.reset();
    setPhase(Phase::uploading);
    m_uploadActor = SessionActor::current(m_services.session);
    const std::optional<QString> email = m_services.session.userEmail();
    if (!m_uploadActor || !email || !m_notification.metadata
        || !TagResponseText::eventFrom(*m_notification.metadata, m_services.clock.now())) {
        endUpload(TagResponseText::notSignedIn);
        co_return;
    }
    // Beginning a second task would overwrite the id of the first, which could then no longer be
    // ended.
    if (!holdsKeepAwake())
        m_keepAwake = m_services.application.beginBackgroundTask();

    const QPointer<TagResponseController> self(this);
    QList<UploadManager::Destination> targets;
    m_skippedDestinations.clear();
    for (const QString &id : chosenInOrder()) {
        if (id == TagResponseText::personalDriveId) {
            targets.append(UploadManager::Destination::personal());
            continue;
        }
        const auto row = std::find_if(m_destinations.cbegin(), m_destinations.cend(),
                                      [&](const Destination &destination) { return destination.id == id; });
        // The search finds a row, because apart from the own Drive chosenInOrder yields only ids
        // taken from the rows. The copy keeps the data valid across the waits below.
        const Destination destination = *row;
        std::optional<ArchiveInvite> record;
        if (!destination.archive) {
            record = co_await recordOf(destination.inviteCode);
            if (!self)
                co_return;
            // The account may have changed during the lookup; going on would join the archive for
            // someone else.
            if (!m_uploadActor->stillCurrent(m_services.session)) {
                endUpload(TagResponseText::notSignedIn);
                co_return;
            }
            if (!record) {
                m_skippedDestinations.append(TagResponseText::notFoundText(destination.inviteCode));
                continue;
            }
        }
        // As the archive's own screen does: an archive that won't take this
        // user's photos is neither joined nor sent anything; the others are.
        const bool owned = destination.archive && destination.archive->isOwner;
        // A row without a held archive has its record by now, or the loop has moved on, so one of
        // the two is set and the dereference holds.
        const QString checkedCode = record ? record->code : destination.archive->inviteCode.value_or(QString());
        if (!owned && !checkedCode.isEmpty()) {
            const bool allowed = co_await m_services.safety.isContributionAllowed(checkedCode);
            if (!self)
                co_return;
            if (!allowed) {
                m_skippedDestinations.append(TagResponseText::notAcceptingText(destination.name));
                continue;
            }
        }
        // Joining waits until the record was found and the contribute check passed, so a refused
        // archive is not added to the user's list.
        targets.append(UploadDestinations::forArchive(
            record ? m_services.archives.addJoinedArchive(*record) : *destination.archive));
    }
    if (targets.isEmpty()) {
        endUpload(m_skippedDestinations.join(u'\n'));
        co_return;
    }
    // The manager runs one upload at a time; another one under way is said as it stands.
    if (m_services.uploads.isUploading()) {
        endUpload(m_services.uploads.status());
        co_return;
    }
    // Has to be set before startUpload: if the run ends inside that call, onUploadPhase would
    // otherwise ignore its signal.
    m_followingUpload = true;
    m_sentCount = int(m_scanner.matchedPhotos().size());
    // A run that ends at once (no token) has already been followed when this returns.
    m_services.uploads.startUpload(m_scanner.matchedPhotos(), targets, 0, *email, UploadQuality::high);
}

void TagResponseController::onUploadPhase()
{
    // Signals for an upload this screen did not start, or for a run still going, are passed over.
    if (!m_followingUpload || m_services.uploads.isUploading())
        return;
    m_followingUpload = false;
    const UploadManager::Phase ended = m_services.uploads.phase();
    m_uploadedCount = m_services.uploads.uploadedCount();
    if (ended.kind != UploadManager::Phase::Kind::complete) {
        // An ending without a text of its own is reported as notSignedIn, which endUpload turns
        // into a return to review instead of done.
        endUpload(ended.failureText.isEmpty() ? TagResponseText::notSignedIn : ended.failureText);
        return;
    }
    // Files passed over never arrived, so the tag isn't answered.
    if (const std::optional<QString> unread = CompletionText::unreadableLine(m_services.uploads.unreadableFiles())) {
        endUpload(*unread);
        return;
    }
    // With 3 photos sent and 2 confirmed, the user reads "2 of 3 photos arrived" and the notice
    // keeps its status.
    if (m_uploadedCount < m_sentCount) {
        endUpload(TagResponseText::partlySentText(m_uploadedCount, m_sentCount));
        return;
    }
    // Only an answer that reached every destination closes the notice.
    if (!m_skippedDestinations.isEmpty()) {
        endUpload(m_skippedDestinations.join(u'\n'));
        return;
    }
    if (m_uploadActor && m_uploadActor->stillCurrent(m_services.session))
        QCoro::connect(m_services.ledger.setStatus(m_notification.id, NotificationStatus::actioned), this, [] {});
    endUpload(std::nullopt);
}

void TagResponseController::endUpload(std::optional<QString> error)
{
    releaseKeepAwake();
    m_errorMessage = std::move(error);
    // Without a signed-in session there is nothing to show as uploading.
    setPhase(m_errorMessage == TagResponseText::notSignedIn ? Phase::review : Phase::done);
}

void TagResponseController::setPhase(Phase phase)
{
    m_phase = phase;
    Q_EMIT stateChanged();
}

void TagResponseController::releaseKeepAwake()
{
    if (!holdsKeepAwake())
        return;
    m_services.application.endBackgroundTask(m_keepAwake);
    // Clearing the id makes a second call harmless, as when the destructor runs after endUpload.
    m_keepAwake = UIBackgroundTaskIdentifier::invalid();
}
