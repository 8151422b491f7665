/*
 * Holds the choices of the upload screen and turns them, with the state of the services, into the
 * panel, form and completion models its widgets show. Changes in the archives, the history, the
 * scanner or the destinations lead to recount(), which refreshes the copies and counts that the
 * form and the launch read; changes that need no new counts only emit stateChanged(). A press of
 * the start button runs from pressUpload(), by way of the trust question where one is due, to
 * validateAndStart(), the credit save and launchUpload(). appeared() has to run before the choices
 * match what the screen was opened for.
 */
#include "screens/upload/upload_controller.h"

#include "account/credit_store.h"
#include "gates/beta_gate.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "scanning/photo_scanner.h"
#include "screens/upload/upload_form_text.h"
#include "screens/upload/upload_sheet_text.h"
#include "send/upload_destinations.h"
#include "send/upload_manager.h"

#include <QCoroTask>

namespace {
using Kind = UploadManager::Phase::Kind;
} // namespace

UploadController::UploadController(UploadScreenServices services, PhotoScanner &scanner,
                                   std::optional<QUuid> lockedArchiveId, bool lockedPersonal,
                                   std::optional<MultiRacePlan> multiRace, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scanner(scanner)
    , m_lockedArchiveId(lockedArchiveId)
    , m_lockedPersonal(lockedPersonal)
    , m_plan(std::move(multiRace))
    , m_trustFlags(services.defaults)
{
    // The store has to exist before a model is asked for: formModel() and creditStore()
    // dereference m_credit without a check.
    makeCreditStore();
    GoogleAuthService &auth = m_services.auth;
    // The loop works because the listed signals share one pointer type; a signal with other
    // parameters needs a connect of its own.
    for (auto changed : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::userEmailChanged,
                         &GoogleAuthService::userIdChanged})
        connect(&auth, changed, this, &UploadController::stateChanged);
    connect(&auth, &GoogleAuthService::sessionNumberChanged, this, &UploadController::accountChanged);
    // A waiting plan selection is applied before the recount, so that the keys and counts already
    // cover the plan's archives.
    connect(&m_services.archives, &ArchiveManager::isLoadedChanged, this, [this] {
        if (m_planSelectionPending)
            applyPlanSelection();
        recount();
    });
    connect(&m_services.archives, &ArchiveManager::myArchivesChanged, this, &UploadController::recount);
    connect(&m_services.archives, &ArchiveManager::joinedArchivesChanged, this, &UploadController::recount);
    connect(&m_services.history, &UploadHistory::uploadedSetChanged, this, &UploadController::recount);
    connect(&m_scanner, &PhotoScanner::matchedPhotosChanged, this, &UploadController::recount);
    connect(&m_scanner, &PhotoScanner::partialPhotosChanged, this, &UploadController::recount);
    UploadManager &uploads = m_services.uploads;
    // The course of an upload changes what is shown but not the counts, so these signals skip
    // recount(); new entries in the history reach it through uploadedSetChanged.
    for (auto changed : {&UploadManager::phaseChanged, &UploadManager::progressChanged, &UploadManager::statusChanged,
                         &UploadManager::uploadedCountChanged, &UploadManager::uploadedPhotosChanged,
                         &UploadManager::uploadedVideosChanged, &UploadManager::skippedCountChanged,
                         &UploadManager::identicalCountChanged,
                         &UploadManager::destinationsChanged, &UploadManager::thankYouNotesChanged})
        connect(&uploads, changed, this, &UploadController::stateChanged);
    recount();
}

UploadController::~UploadController() = default;

// Replaces the store and notes whose it is. On the first call the pointer is null and the delete
// does nothing; later it also ends the old store's connections. A reference taken from
// creditStore() is dead after this, so its holder must fetch a new one on creditStoreChanged(). A
// missing user id is noted as an empty string, the form accountChanged() compares with.
void UploadController::makeCreditStore()
{
    delete m_credit;
    m_credit = new CreditStore(m_services.database, m_services.clock, this);
    m_creditOwner = m_services.auth.userId().value_or(QString());
    connect(m_credit, &CreditStore::savingChanged, this, &UploadController::stateChanged);
}

// The order of the checks decides. A signed-out user gets signIn even while an upload runs, and
// completion and progress do not wait for the archives to load. A failed upload falls through to
// the form, whose model carries the failure line.
UploadController::Panel UploadController::panel() const
{
    const Kind phase = m_services.uploads.phase().kind;
    if (!m_services.auth.isSignedIn())
        return Panel::signIn;
    if (phase == Kind::complete)
        return Panel::completion;
    if (phase == Kind::uploading)
        return Panel::progress;
    return m_services.archives.isLoaded() ? Panel::form : Panel::loading;
}

// Looks at the phase alone, unlike panel(): signed out during an upload, the panel is signIn while
// the label still says "Hide". A failed upload gives "Cancel".
QString UploadController::closeLabel() const
{
    const Kind phase = m_services.uploads.phase().kind;
    return phase == Kind::complete    ? QStringLiteral("Done")
           : phase == Kind::uploading ? QStringLiteral("Hide")
                                      : QStringLiteral("Cancel");
}

void UploadController::appeared()
{
    // The choices are set up once per controller; coming back into view must not undo what the
    // user has ticked since.
    if (m_prepared)
        return;
    m_prepared = true;
    // Replaces the starting choice, which is My Drive on and no archive: a locked archive turns My
    // Drive off and leaves its own id as the whole selection.
    if (m_lockedArchiveId) {
        m_toPersonal = false;
        m_selected = {*m_lockedArchiveId};
    }
    if (m_lockedPersonal) {
        m_toPersonal = true;
        m_selected.clear();
    }
    if (m_plan) {
        m_toPersonal = false;
        // The flag stays set while the archives are still loading; the isLoadedChanged handler
        // then finishes the selection.
        m_planSelectionPending = true;
        if (m_services.archives.isLoaded())
            applyPlanSelection();
    }
    // Clears a finished or failed upload of an earlier visit; one still
    // running shows its progress.
    if (m_services.uploads.phase().kind != Kind::uploading)
        m_services.uploads.reset();
    checkOriginalQualityRight();
    // Comes after the choices are set, because the destination keys and the counts are derived
    // from them.
    recount();
}

// Reads the scanner and the archive manager directly instead of m_items and m_allArchives, since
// both callers run recount(), which fills those, only afterwards.
void UploadController::applyPlanSelection()
{
    m_planSelectionPending = false;
    m_selected.clear();
    for (const Archive &archive :
         UploadSelection::multiRaceArchives(m_scanner.selectedPhotos(), m_plan, m_services.archives.allArchives()))
        m_selected.insert(archive.id);
}

void UploadController::checkOriginalQualityRight()
{
    const std::optional<QString> email = m_services.auth.userEmail();
    if (!email)
        return;
    // Numbers each request so that a late answer can be told from the current one. Say check 1 is
    // still waiting when the account changes: accountChanged() raises the number to 2, the new
    // request takes 3, and the answer to 1 is dropped.
    const quint64 check = ++m_qualityCheck;
    const quint64 session = m_services.auth.sessionNumber();
    QCoro::connect(m_services.betaGate.allowListHolds(*email), this, [this, check, session](std::optional<bool> holds) {
        if (check != m_qualityCheck || session != m_services.auth.sessionNumber())
            return;
        // A check that could not be answered grants nothing.
        m_canUseOriginal = holds.value_or(false);
        // Keeps the rule that m_quality is original only while m_canUseOriginal is true;
        // chooseQuality() and accountChanged() keep it too.
        if (!m_canUseOriginal)
            m_quality = UploadQuality::high;
        emit stateChanged();
    });
}

void UploadController::accountChanged()
{
    // Nothing one account chose, agreed to or was granted carries over to another.
    setTrustRequest(std::nullopt);
    // Voids a check still under way even when the new account has no email, in which case
    // checkOriginalQualityRight() returns before raising the number itself.
    ++m_qualityCheck;
    m_canUseOriginal = false;
    m_quality = UploadQuality::high;
    m_error.reset();
    // With the same user id the store is kept, and references to it stay valid. The signal goes
    // out only once the new store is in place, so a listener can fetch it at once.
    if (m_creditOwner != m_services.auth.userId().value_or(QString())) {
        makeCreditStore();
        emit creditStoreChanged();
    }
    checkOriginalQualityRight();
    emit stateChanged();
}

// Each step feeds the next: the selection and the archives give the ordered ids, those give the
// keys, and the keys with the history give the counts. Until the archives are loaded the earlier
// values stay, but the change is still announced. m_items and m_counts must be renewed together,
// as the counts hold positions in that very list.
void UploadController::recount()
{
    if (m_services.archives.isLoaded()) {
        m_items = m_scanner.selectedPhotos();
        m_allArchives = m_services.archives.allArchives();
        m_orderedIds = UploadSelection::orderedArchiveIds(m_selected, m_allArchives);
        m_keys = UploadSelection::destinationKeys(m_toPersonal, m_orderedIds);
        m_counts = UploadSelection::count(m_items, m_keys, m_plan, m_services.history.uploadedSet());
    }
    emit stateChanged();
}

void UploadController::togglePersonal()
{
    m_toPersonal = !m_toPersonal;
    recount();
}

void UploadController::toggleArchive(const QUuid &id)
{
    // remove() tells whether the id was there: a selected archive is taken out, another one is put
    // in.
    if (!m_selected.remove(id))
        m_selected.insert(id);
    recount();
}

void UploadController::setSkipDuplicates(bool skip)
{
    // Needs no recount: m_counts holds both the already uploaded number and the positions to
    // upload, and the flag is applied when they are read.
    m_skipDuplicates = skip;
    emit stateChanged();
}

void UploadController::chooseQuality(UploadQuality quality)
{
    // The locked option can be clicked but never stays chosen.
    m_quality = quality == UploadQuality::original && !m_canUseOriginal ? UploadQuality::high : quality;
    // Sent even when the quality stays high, because the click has already marked the other
    // segment and the form must be shown again to move the mark back.
    emit stateChanged();
}

void UploadController::signIn()
{
    m_services.auth.signIn(false);
}

void UploadController::openDriveLink(const CompletionText::DriveLink &link)
{
    // A link with a folder id opens that folder, and its result is not used; a link without one
    // opens a Drive search instead.
    if (link.folderId)
        QCoro::connect(m_services.drive.openDriveFolder(*link.folderId), this, [] {});
    else
        m_services.drive.openDriveSearch(UploadSheetText::myDriveSearch);
}

void UploadController::close()
{
    // A running upload is left alone, so hiding the screen does not stop it.
    if (m_services.uploads.phase().kind == Kind::complete)
        m_services.uploads.reset();
}

// Works from the copies recount() made, so a change to m_selected shows here only after the next
// recount.
QList<Archive> UploadController::chosenArchives() const
{
    return UploadSelection::resolveArchives(m_orderedIds, m_allArchives);
}

// With skipping off, the whole selection goes. With it on, toUpload lists positions in m_items:
// for five items and positions 0 and 3, the first and the fourth are sent.
QList<MatchedPhoto> UploadController::itemsToSend() const
{
    if (!m_skipDuplicates)
        return m_items;
    QList<MatchedPhoto> items;
    items.reserve(m_counts.toUpload.size());
    for (qsizetype position : m_counts.toUpload)
        items.append(m_items.at(position));
    return items;
}

UploadFormModel UploadController::formModel() const
{
    UploadFormModel model;
    model.selectedCount = int(m_items.size());
    model.signedInAs = QStringLiteral("Signed in as ") + m_services.auth.userEmail().value_or(QString());

    const auto lockedArchive = [&](const Archive &archive) {
        return UploadFormModel::Destination{archive.id, archive.name, QStringLiteral("Shared archive"), true};
    };
    // Empty both without a locked archive and when its id resolves to nothing; in either case,
    // with no personal lock or plan, the form offers the open choice.
    const QList<Archive> locked =
        m_lockedArchiveId ? UploadSelection::resolveArchives({*m_lockedArchiveId}, m_allArchives) : QList<Archive>();
    if (m_lockedPersonal) {
        model.kind = UploadFormModel::DestinationsKind::locked;
        model.destinations = {{QUuid(), QStringLiteral("My Drive"), QStringLiteral("Your personal Google Drive"), true}};
    } else if (m_plan) {
        model.kind = UploadFormModel::DestinationsKind::locked;
        model.multiRace = true;
        // Names the archives for all chosen items, while pressUpload() and launchUpload() make the
        // same call with only the items to be sent.
        for (const Archive &archive : UploadSelection::multiRaceArchives(m_items, m_plan, m_allArchives))
            model.destinations.append(lockedArchive(archive));
    } else if (!locked.isEmpty()) {
        model.kind = UploadFormModel::DestinationsKind::locked;
        model.destinations = {lockedArchive(locked.first())};
    } else {
        // A null id stands for My Drive here and in the form, which tells the personal row from an
        // archive by it.
        model.destinations = {{QUuid(), QStringLiteral("My Drive"), QStringLiteral("Your personal Google Drive"), m_toPersonal}};
        for (const Archive &archive : m_allArchives) {
            model.destinations.append({archive.id, archive.name,
                                       archive.isOwner ? QStringLiteral("Your archive") : QStringLiteral("by ") + archive.ownerEmail,
                                       m_selected.contains(archive.id)});
        }
        model.noArchives = m_allArchives.isEmpty();
    }

    const UploadFormText::Inputs inputs{m_toPersonal || !m_selected.isEmpty(), int(m_items.size()),
                                        m_counts.alreadyUploaded, int(m_counts.toUpload.size()), m_skipDuplicates};
    // With none uploaded before, the line stays unset, and the form hides the whole skip card.
    if (m_counts.alreadyUploaded >= 1)
        model.alreadyUploadedLine = UploadFormText::alreadyUploadedLine(m_counts.alreadyUploaded, model.selectedCount);
    model.skipDuplicates = m_skipDuplicates;
    model.skipDetail = UploadFormText::skipDetail(inputs);
    model.quality = m_quality;
    model.canUseOriginal = m_canUseOriginal;
    model.startButton = UploadFormText::startButton(inputs, m_services.uploads.phase().kind == Kind::uploading,
                                                    m_credit->saving());
    model.status = UploadFormText::statusLine(inputs);
    model.error = m_error;
    // Kept apart from the error above: that one is the screen's refusal to start, this one the end
    // of an upload that did start, and both can be set at once.
    if (const UploadManager::Phase phase = m_services.uploads.phase(); phase.kind == Kind::failed)
        model.failure = CompletionText::failureLine(phase.failureText);
    return model;
}

// Uses the same condition under which validateAndStart() saves the credit; change both together,
// or credit is asked for and not saved.
std::optional<QString> UploadController::creditUser() const
{
    const std::optional<QString> uid = m_services.auth.userId();
    if (!uid || chosenArchives().isEmpty())
        return std::nullopt;
    return uid;
}

QString UploadController::creditGalleryWords() const
{
    return UploadFormText::galleryWords(chosenArchives());
}

UploadCompletionModel UploadController::completionModel() const
{
    const UploadManager &uploads = m_services.uploads;
    QStringList keys;
    // Takes the keys from the upload itself rather than from m_keys, so the sent count follows
    // where the items went.
    for (const UploadManager::Destination &destination : uploads.destinations())
        keys.append(destination.key);
    // All matched photos, not just the chosen ones, so that the waiting line can also count what
    // was never selected.
    const QList<MatchedPhoto> found = m_scanner.matchedPhotos();
    const int sent = CompletionText::sentCount(found, keys, m_services.history.uploadedSet());
    UploadCompletionModel model;
    model.heading = UploadSheetText::completeTitle(uploads.contributedArchiveName(), uploads.ownArchiveName());
    model.uploadedLine = UploadSheetText::uploadedLine(
        uploadedSummaryText(uploads.uploadedCount(), uploads.uploadedPhotos(), uploads.uploadedVideos()));
    model.unreadableLine = CompletionText::unreadableLine(uploads.unreadableFiles());
    model.skippedLine = UploadSheetText::duplicatesLine(uploads.skippedCount());
    model.identicalLine = CompletionText::identicalLine(uploads.identicalCount());
    model.stillWaiting = CompletionText::stillWaiting(int(found.size()), sent, uploads.uploadedCount());
    model.destinationLabels = uploads.destinationLabels();
    model.links = CompletionText::driveLinks(m_toPersonal, m_selected, m_services.archives.allArchives());
    return model;
}

// The key under which trust agreements are stored: the user id, or else the lower-cased email, so
// that letter case makes no second user. Empty when neither is known.
QString UploadController::currentUser() const
{
    if (const std::optional<QString> uid = m_services.auth.userId())
        return *uid;
    return m_services.auth.userEmail().value_or(QString()).toLower();
}

void UploadController::setTrustRequest(std::optional<QList<Archive>> archives)
{
    if (!archives && !m_trustRequest)
        return;
    m_trustRequest = std::move(archives);
    // Announced even when the same archives are asked again: the statement
    // opens afresh, unticked.
    emit trustRequestChanged();
}

void UploadController::pressUpload()
{
    const QString user = currentUser();
    // A plan's archives are worked out as in launchUpload(), from the items that would be sent, so
    // the question covers the archives those items go to.
    const QList<Archive> destinations =
        m_plan ? UploadSelection::multiRaceArchives(itemsToSend(), m_plan, m_allArchives) : chosenArchives();
    const QList<Archive> unconfirmed = TrustStatement::archivesToConfirm(
        destinations, [&](const QUuid &id) { return !user.isEmpty() && m_trustFlags.hasAgreed(id, user); });
    // Without a user there is nobody to record an agreement for; the press goes on to
    // validateAndStart(), which reports the missing sign-in.
    if (!user.isEmpty() && !unconfirmed.isEmpty()) {
        setTrustRequest(unconfirmed);
        return;
    }
    validateAndStart();
}

void UploadController::agreeToTrust()
{
    const QString user = currentUser();
    if (!m_trustRequest || user.isEmpty())
        return;
    // The agreements are recorded before the request is cleared, since the loop reads the request.
    // The start then goes straight to validateAndStart(), so the question is not put a second
    // time.
    for (const Archive &archive : *m_trustRequest)
        m_trustFlags.markAgreed(archive.id, user);
    setTrustRequest(std::nullopt);
    validateAndStart();
}

void UploadController::cancelTrust()
{
    // Records nothing, so the next press asks again.
    setTrustRequest(std::nullopt);
}

// Returns void so that a check can end its method with "return fail(...)". The message stays until
// a later start passes the checks or the account changes.
void UploadController::fail(const QString &error)
{
    m_error = error;
    emit stateChanged();
}

void UploadController::validateAndStart()
{
    const std::optional<QString> email = m_services.auth.userEmail();
    if (!m_services.auth.isSignedIn() || !email)
        return fail(UploadFormText::notSignedInError);
    if (!m_toPersonal && m_selected.isEmpty())
        return fail(UploadFormText::noDestinationError);
    m_error.reset();
    const std::optional<QString> uid = m_services.auth.userId();
    // Without a user id, or with My Drive alone, there is no credit to save and the upload starts
    // at once.
    if (!uid || chosenArchives().isEmpty()) {
        launchUpload(*email);
        return;
    }
    emit stateChanged();
    // The credit is saved before anything leaves the computer. The upload
    // then starts only for the account that pressed the button: a sign-out
    // or a switch of account during the save stops it.
    const quint64 session = m_services.auth.sessionNumber();
    const QString contributor = *email;
    QCoro::connect(m_credit->save(*uid, true), this, [this, session, contributor](bool saved) {
        // Tested before the result of the save, so a change of account is reported whether or not
        // the save went through.
        if (session != m_services.auth.sessionNumber())
            return fail(UploadFormText::accountChangedError);
        if (saved)
            launchUpload(contributor);
    });
}

void UploadController::launchUpload(const QString &email)
{
    // Items and destinations are read now, not at the press, so changes made while the credit was
    // saving are taken in.
    const QList<MatchedPhoto> items = itemsToSend();
    // Goes with the items just taken: with 10 chosen and 4 already uploaded, skipping on passes 4,
    // while skipping off sends all 10 and passes 0.
    const int skipped = m_skipDuplicates ? m_counts.alreadyUploaded : 0;
    QList<UploadManager::Destination> destinations;
    std::optional<UploadManager::ArchiveKeyForEvent> eventKeys;
    // A plan decides the destinations alone, without m_toPersonal or the ticked archives; only
    // then are there event keys to pass on.
    if (m_plan) {
        for (const Archive &archive : UploadSelection::multiRaceArchives(items, m_plan, m_allArchives))
            destinations.append(UploadDestinations::forArchive(archive));
        eventKeys = UploadDestinations::eventArchiveKeys(*m_plan);
    } else {
        destinations = UploadDestinations::build(m_toPersonal, chosenArchives());
    }
    // Chosen archives that are no longer on this computer leave nothing to
    // send to; say so rather than let the button do nothing.
    if (destinations.isEmpty())
        return fail(UploadFormText::archivesGoneError);
    m_services.uploads.startUpload(items, destinations, skipped, email, m_quality, eventKeys);
    emit stateChanged();
}
