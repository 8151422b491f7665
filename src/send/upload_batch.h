#pragma once

#include "send/item_upload.h"
#include "send/manifest_delivery.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

class ArrivalJournal;
class Clock;
class DatabaseClient;
class GoogleDriveService;
class PrivateTempFolder;

// One event's chosen items into one destination.
struct BatchRequest {
    ConcertShow event;
    QString contributorEmail;
    QString contributorUid;
    UploadQuality quality = UploadQuality::high;
    std::optional<QString> archiveFolder;   // none for the user's own Drive
    std::optional<PassUploadContext> pass;  // present: the archive takes uploads through the backend
    QString destinationKey;                 // the upload history's key of the destination
    std::function<void(const QString &status, double fraction)> progress;
    // Where the batch's items stand in the whole send, so its status counts
    // on across batches ("Uploading 6 of 9..."): the items earlier batches
    // handled and the send's total. Without a total the batch counts its own.
    struct SendCount {
        int before = 0;
        int total = 0;
    } sendCount;
    // Told of each item as soon as the destination holds it (and the arrival
    // journal has it), before the batch goes on, so a batch that never
    // finishes still leaves it recorded.
    std::function<void(const UploadedItem &arrived)> arrived;
    // A stop asked here ends the items under way (each asks its upload
    // session whether the file is complete) and starts no more; what arrived
    // is still confirmed to the owner.
    std::stop_token stop;
};

// What reached the destination, in position order. A batch that stopped at a
// failed item, or was stopped, still gives the items that arrived before it
// stopped (they are in Drive and in the manifest, so a retry need not send
// them again) and the item's error; a confirmation the backend refused twice,
// or a manifest that found no free ledger entry, is the error too.
struct BatchResult {
    QList<MatchedPhoto> sent;
    QList<UploadedItem> results;
    QString folderId;
    // The files passed over because they can't be read, by their own names.
    QStringList unreadable;
    std::exception_ptr failure;
    // Sent through the backend: the files are the archive owner's, in their
    // Drive, where the user can't read them.
    bool inOwnersDrive = false;

    void rethrowFailure() const
    {
        if (failure)
            std::rethrow_exception(failure);
    }
};

// Sends the batches of an upload: at most three uploads or four copies at a
// time, status texts in the order items finish, the first failure (or the
// caller's stop) stopping the items under way and starting no more, files that
// can't be read passed over, and the owner told of what arrived. Each arrival
// goes into the user's `ArrivalJournal` until the owner was told, so what a
// killed run leaves is told at the next start (`confirmArrivals`).
class UploadBatch {
public:
    static constexpr int uploadsAtOnce = 3;
    static constexpr int copiesAtOnce = 4;

    UploadBatch(GoogleDriveService &drive, DatabaseClient &database, const Clock &clock, const PrivateTempFolder &temp,
                ArrivalJournal &journal);

    // The selected items, from this computer.
    QCoro::Task<BatchResult> uploadMatches(QList<MatchedPhoto> items, BatchRequest request);
    // What an earlier batch of the same event placed, into a further
    // destination: copied in Drive when both the earlier files and the
    // destination are the user's own, otherwise sent again.
    QCoro::Task<BatchResult> uploadMatchesToArchives(BatchResult earlier, BatchRequest request);

    // Tells the owners of what the user's killed runs left in the journal,
    // the way a batch's end does, and clears each entry once told; a failure
    // is logged and the entry cleared too, as a batch's end would have.
    // First asks Drive about every file whose bytes went without word of
    // their arrival: one that arrived joins its batch, one whose session
    // never finished stays unsent, and a batch with a file Drive gave no
    // answer about waits for the next start. `arrived` is given each batch
    // with what reached its destination before the owner is told.
    // Asks `stillCurrent` before each entry and starts no more once it says
    // no (the account changed). Gives the number of entries told.
    QCoro::Task<int> confirmArrivals(QString uid, std::function<bool()> stillCurrent,
                                     std::function<void(const BatchDelivery &)> arrived = {});

private:
    QCoro::Task<BatchResult> send(QList<MatchedPhoto> items, BatchRequest request);
    QCoro::Task<BatchResult> copy(QList<UploadedItem> earlier, BatchRequest request);
    static void report(const BatchRequest &request, const QString &status, double fraction);
    // What the batch will tell the owner, still without records or folder.
    static BatchDelivery deliveryOf(const BatchRequest &request);
    // Asks Drive about the user's open intents (see `confirmArrivals`);
    // gives the batches whose files are not all accounted for.
    QCoro::Task<QSet<QUuid>> resolveIntents(QString uid, std::function<bool()> stillCurrent);
    // Journals the item that arrived, then tells the caller.
    void noteArrival(const BatchDelivery &delivery, const BatchRequest &request, const UploadedItem &item);
    // Gives the delivery the instant of its first try, unless an earlier try
    // gave it one, and journals it as it goes to the owner.
    void noteConfirming(BatchDelivery &delivery);
    // Tells the owner of what arrived (the records in position order): the
    // backend's confirmation for a pass batch, else the manifest file and
    // ledger entries. The delivery is journalled whole first, with the instant
    // of this first try, so a try at the next start names the same entry. A
    // failure of either becomes the outcome's, unless it already has one. The
    // journal's entry goes either way.
    QCoro::Task<> deliverManifest(BatchResult &outcome, BatchDelivery delivery);

    GoogleDriveService &m_drive;
    const Clock &m_clock;
    ItemUpload m_items;
    ManifestDelivery m_manifests;
    ArrivalJournal &m_journal;
    QSet<QUuid> m_underWay; // batches of this process not yet told to their owner
};
