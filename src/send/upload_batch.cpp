/*
 * Runs one batch from chosen items to a manifest delivered to the archive owner, either by sending
 * bytes or by copying files that already lie in Drive. Items go through a window of parallel
 * transfers; each arrival is journalled as it happens, the results are put back in order, and the
 * manifest is delivered once. The journal lets confirmArrivals deliver batches that an ended
 * process left behind, and the set of batches under way keeps it from touching those still running
 * here. For that, a batch must enter the set before its first transfer and leave it after its
 * journal entry is dropped.
 */
#include "send/upload_batch.h"

#include "google/google_drive_service.h"
#include "google/google_log.h"
#include "google/upload_names.h"
#include "platform/clock.h"
#include "send/arrival_journal.h"
#include "send/upload_window.h"

#include <algorithm>

namespace {

void sortByPosition(QList<PlacedItem> &placed)
{
    // Parallel transfers can finish in any order; sorting by position makes results and manifest
    // follow the order of the items.
    std::sort(placed.begin(), placed.end(), [](const PlacedItem &a, const PlacedItem &b) { return a.first < b.first; });
}

QJsonArray recordsOf(const QList<UploadedItem> &results, const QString &folderId, bool original)
{
    QJsonArray records;
    for (const UploadedItem &result : results)
        records.append(UploadManifest::record(result.photo, result.driveFileId, result.fileName, folderId, original,
                                              result.details));
    return records;
}

// "Uploading 6 of 9...": the batch's finished items counted on from the
// earlier batches of the send.
QString countText(const QString &verb, const BatchRequest &request, int finished, int batchTotal)
{
    const BatchRequest::SendCount &send = request.sendCount;
    // With 4 items sent before, a send total of 9 and 2 of this batch's 5 finished, the text says
    // 6 of 9. A send total of 7 would be raised to 4 + 5 = 9, so the count can't pass its total.
    // Without a send total, the batch is counted alone.
    const int total = send.total > 0 ? std::max(send.total, send.before + batchTotal) : batchTotal;
    const int done = send.total > 0 ? send.before + finished : finished;
    return QStringLiteral("%1 %2 of %3...").arg(verb).arg(done).arg(total);
}

} // namespace

UploadBatch::UploadBatch(GoogleDriveService &drive, DatabaseClient &database, const Clock &clock,
                         const PrivateTempFolder &temp, ArrivalJournal &journal)
    : m_drive(drive)
    , m_clock(clock)
    , m_items(drive, temp)
    , m_manifests(drive, database, clock)
    , m_journal(journal)
{
}

BatchDelivery UploadBatch::deliveryOf(const BatchRequest &request)
{
    BatchDelivery delivery;
    // A fresh id for each batch, under which both the journal and the set of batches under way
    // know it.
    delivery.batchId = QUuid::createUuid();
    delivery.event = request.event;
    delivery.uploaderEmail = request.contributorEmail;
    delivery.uploaderUid = request.contributorUid;
    delivery.original = request.quality == UploadQuality::original;
    delivery.archiveFolder = request.archiveFolder;
    delivery.destinationKey = request.destinationKey;
    if (request.pass)
        delivery.inviteCode = request.pass->inviteCode;
    return delivery;
}

void UploadBatch::noteArrival(const BatchDelivery &delivery, const BatchRequest &request, const UploadedItem &item)
{
    // The journal is the user's; without a uid there is no file to keep it in.
    if (!delivery.uploaderUid.isEmpty())
        m_journal.noteArrival(delivery, UploadManifest::record(item.photo, item.driveFileId, item.fileName,
                                                               delivery.folderId, delivery.original, item.details));
    // The caller hears of the item only after the journal was given it.
    if (request.arrived)
        request.arrived(item);
}

void UploadBatch::noteConfirming(BatchDelivery &delivery)
{
    // An instant already set is kept, because the ledger entry's stamp comes from it and a later
    // try must name the same entry. The delivery is changed in place, so the caller passes on the
    // very instant that was journalled.
    if (!delivery.confirmedAt)
        delivery.confirmedAt = m_clock.now();
    if (!delivery.uploaderUid.isEmpty())
        m_journal.noteConfirming(delivery);
}

// Settles transfers that were announced in the journal but whose end was never noted, by asking
// the upload host about each session. Returns the batches with at least one transfer still in
// doubt, which must not be confirmed yet.
QCoro::Task<QSet<QUuid>> UploadBatch::resolveIntents(QString uid, std::function<bool()> stillCurrent)
{
    QSet<QUuid> unresolved;
    const QList<ArrivalJournal::OpenIntent> open = m_journal.openIntents(uid);
    for (const ArrivalJournal::OpenIntent &entry : open) {
        const QUuid batchId = entry.batch.batchId;
        // Once the caller is no longer current, no request is made, but the loop goes on so that
        // the batches of the remaining intents are marked as in doubt too.
        if (!stillCurrent()) {
            unresolved.insert(batchId);
            continue;
        }
        // The running batch will note the end of its own transfers.
        if (m_underWay.contains(batchId))
            continue;
        SessionTransfer &transfer = m_drive.transfer();
        // The session address is a credential: one that isn't the upload host's is never asked.
        if (!transfer.isUploadSession(entry.intent.session)) {
            m_journal.dropIntent(uid, batchId, entry.intent);
            continue;
        }
        const UploadSessionStatus status = co_await transfer.queryUploadedRange(entry.intent.session, entry.intent.size);
        const std::optional<QString> fileId =
            status.completion ? SessionTransfer::fileIdOf(*status.completion) : std::nullopt;
        if (fileId) {
            // The intent's record gains the file id only now, as Drive names it in the completed
            // answer.
            QJsonObject record = entry.intent.record;
            record.insert(QStringLiteral("driveFileId"), *fileId);
            // Noted like an ordinary arrival, so the file joins its batch's records before
            // confirmArrivals reads them.
            m_journal.noteArrival(entry.batch, record);
        } else if (status.answered && !status.completion) {
            // The host answered that the upload isn't complete, so there is no file to confirm.
            m_journal.dropIntent(uid, batchId, entry.intent);
        } else {
            // No answer, or a completed one without a readable file id: the intent stays for a
            // later call.
            unresolved.insert(batchId);
        }
    }
    co_return unresolved;
}

// Delivers the manifests of journalled batches that no running batch looks after, and returns how
// many deliveries succeeded. The `arrived` callback hears of a batch before its delivery, and also
// of one that is then left waiting.
QCoro::Task<int> UploadBatch::confirmArrivals(QString uid, std::function<bool()> stillCurrent,
                                              std::function<void(const BatchDelivery &)> arrived)
{
    int told = 0;
    // Intents come first, since settling them can add records to the batches that pending() then
    // returns.
    const QSet<QUuid> unresolved = co_await resolveIntents(uid, stillCurrent);
    const QList<BatchDelivery> pending = m_journal.pending(uid);
    if (pending.isEmpty())
        co_return told;
    for (BatchDelivery delivery : pending) {
        // Asked again for each batch, because the delivery of the one before may have taken a
        // while.
        if (!stillCurrent())
            co_return told;
        // A batch still under way in this process tells its owner itself.
        if (m_underWay.contains(delivery.batchId))
            continue;
        if (arrived)
            arrived(delivery);
        // Skipped without being dropped: a manifest delivered now could lack a file whose fate is
        // still unknown.
        if (unresolved.contains(delivery.batchId))
            continue;
        // An entry of an earlier version, or one killed before it was told, has no instant yet.
        const ManifestDelivery::Attempt attempt =
            delivery.confirmedAt ? ManifestDelivery::Attempt::again : ManifestDelivery::Attempt::first;
        // The attempt is chosen before this call, which fills `confirmedAt` and would otherwise
        // make a first try look like a repeated one. Journalling the instant ahead of the delivery
        // lets a process that ends in between try again with the same stamp.
        if (!delivery.confirmedAt)
            noteConfirming(delivery);
        try {
            co_await m_manifests.deliver(delivery, attempt);
            ++told;
        } catch (...) {
            // One batch's failure is logged and the loop goes on to the next.
            qCWarning(lcGoogle) << "journalled batch not confirmed:" << caughtErrorKind(std::current_exception());
        }
        // Reached after success and failure alike, so a delivery that threw isn't repeated by a
        // later call.
        m_journal.drop(uid, delivery.batchId);
    }
    qCInfo(lcGoogle) << "journalled batches confirmed:" << told;
    co_return told;
}

void UploadBatch::report(const BatchRequest &request, const QString &status, double fraction)
{
    if (request.progress)
        request.progress(status, fraction);
}

QCoro::Task<BatchResult> UploadBatch::uploadMatches(QList<MatchedPhoto> items, BatchRequest request)
{
    QList<MatchedPhoto> selected;
    for (const MatchedPhoto &item : items) {
        if (item.isSelected)
            selected.append(item);
    }
    // The list is moved into a by-value parameter, so it lives in the coroutine frame of send()
    // after this function has returned.
    return send(std::move(selected), std::move(request));
}

QCoro::Task<BatchResult> UploadBatch::uploadMatchesToArchives(BatchResult earlier, BatchRequest request)
{
    // Copying within Drive spares sending the bytes again, but is chosen only when this request
    // has no pass and the earlier files didn't go to the owner's Drive through one. Otherwise the
    // items are uploaded anew.
    if (!request.pass && !earlier.inOwnersDrive)
        return copy(std::move(earlier.results), std::move(request));
    QList<MatchedPhoto> again;
    for (UploadedItem &result : earlier.results) {
        result.photo.isSelected = true;
        again.append(result.photo);
    }
    return send(std::move(again), std::move(request));
}

// The lambdas below hold references to locals of this coroutine, which stay alive because the
// window is awaited here before they go out of scope.
QCoro::Task<BatchResult> UploadBatch::send(QList<MatchedPhoto> items, BatchRequest request)
{
    BatchResult outcome;
    // Returns before any token or folder is asked for, so an empty batch leaves no empty folder in
    // Drive.
    if (items.isEmpty())
        co_return outcome;
    // Shared by all items of the batch through the target; for a pass upload the subfolder's id is
    // read from it.
    SubfolderBox box;
    ItemTarget target;
    target.slug = UploadNames::contributorSlug(request.contributorEmail);
    target.original = request.quality == UploadQuality::original;
    target.pass = request.pass;
    target.event = request.event;
    target.box = &box;
    target.description = ItemUpload::descriptionFor(request.contributorEmail);
    if (request.pass) {
        report(request, QStringLiteral("Preparing the upload..."), 0);
    } else {
        // Awaited so that a sign-in failure ends the batch before any folder or transfer is begun;
        // the token itself isn't needed here.
        const QString token = co_await m_drive.ensureAccessToken();
        Q_UNUSED(token);
        report(request, QStringLiteral("Creating folders..."), 0);
        const std::optional<QString> parent = request.archiveFolder;
        target.folderId = co_await m_drive.ensureEventFolder(request.event, parent);
    }

    const int total = int(items.size());
    ItemUpload &uploads = m_items;
    const UploadWindow<ItemEnd>::Work work = [&uploads, &items, &target](int position, std::stop_token stop) {
        const MatchedPhoto item = items.at(position);
        return uploads.upload(position, item, target, stop);
    };
    BatchDelivery delivery = deliveryOf(request);
    // From here on confirmArrivals leaves this batch alone, though its journal entry may appear at
    // any moment.
    m_underWay.insert(delivery.batchId);
    // The journal is the user's; without a uid there is no file to keep it in.
    if (!delivery.uploaderUid.isEmpty()) {
        // Set after `work` was made, which is fine because `work` holds the target by reference
        // and doesn't run until the window starts.
        target.sending = [this, &delivery](const SendIntent &intent) {
            // The first intent can precede any arrival, so the folder is taken from its record;
            // the journalled batch then names its folder even if the process ends before an item
            // arrives.
            if (delivery.folderId.isEmpty())
                delivery.folderId = intent.record.value(QStringLiteral("driveFolderId")).toString();
            m_journal.noteIntent(delivery, intent);
        };
    }
    const UploadWindow<ItemEnd>::Finished finished = [this, &request, &delivery, &target, &box,
                                                      total](const ItemEnd &end, int count) {
        if (end.arrived) {
            // A pass's subfolder is known once its first item arrived.
            delivery.folderId = request.pass ? box.id : target.folderId;
            noteArrival(delivery, request, *end.arrived);
        }
        // Unreadable items count as finished too, so progress still reaches the end; 3 of 4 gives
        // 0.75, with the cast avoiding integer division.
        report(request, countText(QStringLiteral("Uploading"), request, count, total), double(count) / total);
    };
    WindowOutcome<ItemEnd> window =
        co_await UploadWindow<ItemEnd>::run(total, uploadsAtOnce, work, finished, request.stop);
    std::sort(window.finished.begin(), window.finished.end(),
              [](const ItemEnd &a, const ItemEnd &b) { return a.position < b.position; });
    // An unreadable item is listed apart and isn't a failure of the batch.
    for (const ItemEnd &end : std::as_const(window.finished)) {
        if (end.arrived) {
            outcome.sent.append(end.arrived->photo);
            outcome.results.append(*end.arrived);
        } else {
            outcome.unreadable.append(end.unreadable);
        }
    }
    outcome.folderId = request.pass ? box.id : target.folderId;
    // Read later by uploadMatchesToArchives, which doesn't copy from files sent through a pass.
    outcome.inOwnersDrive = request.pass.has_value();
    outcome.failure = window.failure;

    // Whatever arrived is told to the owner, also when an item failed or the batch was stopped.
    delivery.folderId = outcome.folderId;
    // The window is over, so no callback uses the delivery any more and it can be moved away.
    co_await deliverManifest(outcome, std::move(delivery));
    // Tested after the delivery, which may itself have set the failure.
    if (!outcome.failure && !request.stop.stop_requested())
        report(request, QStringLiteral("Upload complete!"), 1);
    co_return outcome;
}

QCoro::Task<> UploadBatch::deliverManifest(BatchResult &outcome, BatchDelivery delivery)
{
    // Built from the ordered results, so the manifest doesn't depend on the order in which
    // transfers finished.
    delivery.records = recordsOf(outcome.results, delivery.folderId, delivery.original);
    // When nothing arrived there is nothing to confirm, so no instant is journalled.
    if (!delivery.records.isEmpty())
        noteConfirming(delivery);
    try {
        co_await m_manifests.deliver(delivery, ManifestDelivery::Attempt::first);
    } catch (...) {
        // An upload failure that came first is kept, as it is the earlier cause.
        if (!outcome.failure)
            outcome.failure = std::current_exception();
    }
    // A failed delivery is the batch's error, which the user sees; the next
    // start doesn't try it again, but asks about the files whose end the batch never learned.
    if (!delivery.uploaderUid.isEmpty())
        m_journal.drop(delivery.uploaderUid, delivery.batchId);
    // Last, so the journal entry is never there without the batch being marked as under way.
    m_underWay.remove(delivery.batchId);
}

// The counterpart of send() for files already in Drive: each is copied into the event's folder,
// and the batch is then journalled and delivered in the same way. No intents are noted, only
// arrivals.
QCoro::Task<BatchResult> UploadBatch::copy(QList<UploadedItem> earlier, BatchRequest request)
{
    BatchResult outcome;
    if (earlier.isEmpty())
        co_return outcome;
    const QString token = co_await m_drive.ensureAccessToken();
    Q_UNUSED(token);
    const std::optional<QString> parent = request.archiveFolder;
    const QString folderId = co_await m_drive.ensureEventFolder(request.event, parent);

    const int total = int(earlier.size());
    ItemUpload &uploads = m_items;
    const QString email = request.contributorEmail;
    const UploadWindow<PlacedItem>::Work work = [&uploads, &earlier, &folderId, &email](int position,
                                                                                        std::stop_token stop) {
        const UploadedItem item = earlier.at(position);
        return uploads.copy(position, item, folderId, email, stop);
    };
    BatchDelivery delivery = deliveryOf(request);
    delivery.folderId = folderId;
    m_underWay.insert(delivery.batchId);
    const UploadWindow<PlacedItem>::Finished finished = [this, &request, &delivery, total](const PlacedItem &placed,
                                                                                         int count) {
        // Each finished copy is an arrival, as this window has no unreadable items to tell apart.
        noteArrival(delivery, request, placed.second);
        report(request, countText(QStringLiteral("Copying"), request, count, total), double(count) / total);
    };
    WindowOutcome<PlacedItem> window =
        co_await UploadWindow<PlacedItem>::run(total, copiesAtOnce, work, finished, request.stop);
    sortByPosition(window.finished);
    for (const PlacedItem &placed : std::as_const(window.finished)) {
        outcome.sent.append(placed.second.photo);
        outcome.results.append(placed.second);
    }
    outcome.folderId = folderId;
    outcome.failure = window.failure;
    // Reached also when a copy failed, so the copies that were made are still told to the owner.
    co_await deliverManifest(outcome, std::move(delivery));
    co_return outcome;
}
