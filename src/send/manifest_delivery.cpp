/*
 * Records a finished batch for the archive owner in one of two ways. With an invite code the whole
 * manifest is posted to the backend. Without one, a free ledger second is found first, then the
 * manifest file is written to Drive, and last come the archive's and the user's ledger entries
 * under that same stamp. A failed manifest file is only logged and a refused ledger write is
 * ignored, but a missing stamp or a twice-failed confirmation throws.
 */
#include "send/manifest_delivery.h"

#include "google/drive_error.h"
#include "google/google_drive_service.h"
#include "google/google_log.h"
#include "google/upload_names.h"
#include "platform/clock.h"
#include "platform/database_client.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <qcoro/qcorotimer.h>

namespace {
const QString kManifestFolder = QStringLiteral("_manifests");
// Stamps tried before a batch gives up on its ledger entries.
constexpr int kStampAttempts = 5;

// Expects an archive key that has already been through safeKey(), whereas userLedger() converts
// the uid itself.
DatabasePath manifestLedger(const QString &archiveKey, const QString &entry)
{
    return DatabasePath(QStringLiteral("manifest_ledger")).child(archiveKey).child(entry);
}

// The Drive files a manifest's records name, sorted: they tell one batch from
// any other (the database may give a stored list back as an object).
QStringList driveFileIds(const QJsonValue &files)
{
    QStringList ids;
    const QJsonArray list = files.isObject() ? QJsonArray::fromVariantList(files.toObject().toVariantMap().values())
                                             : files.toArray();
    for (const QJsonValue &record : list)
        ids.append(record[QStringLiteral("driveFileId")].toString());
    // Sorting makes the comparison ignore order, so a list that came back as an object with its
    // keys in another order still matches.
    ids.sort();
    return ids;
}

DatabasePath userLedger(const QString &uid, const QString &entry)
{
    return DatabasePath(QStringLiteral("user_ledger")).child(UploadManifest::safeKey(uid)).child(entry);
}
} // namespace

// Keeps references only: the service, the database and the clock must outlive each delivery still
// running.
ManifestDelivery::ManifestDelivery(GoogleDriveService &drive, DatabaseClient &database, const Clock &clock)
    : m_drive(drive)
    , m_database(database)
    , m_clock(clock)
{
}

QCoro::Task<> ManifestDelivery::deliver(BatchDelivery delivery, Attempt attempt)
{
    // The time of the first try wins; the clock serves only a batch that has none. The chosen time
    // isn't handed back, so a caller that may have to try again must set confirmedAt itself
    // beforehand.
    const QDateTime at = delivery.confirmedAt.value_or(m_clock.now());
    if (delivery.inviteCode) {
        const PassUploadContext pass{*delivery.inviteCode, delivery.uploaderEmail, delivery.uploaderUid};
        co_await confirmUpload(delivery.records, delivery.event, pass, delivery.folderId, delivery.original, at);
        co_return;
    }
    Direct direct;
    direct.uploaderEmail = delivery.uploaderEmail;
    direct.uploaderUid = delivery.uploaderUid;
    direct.archiveFolder = delivery.archiveFolder;
    direct.manifestParent = delivery.folderId;
    direct.original = delivery.original;
    direct.attempt = attempt;
    co_await writeManifest(delivery.records, delivery.event, direct, at);
}

// Finds a second whose entry is free in both ledgers, starting at `at`, and returns its stamp. An
// entry that lists the same Drive files counts as free, so a repeated delivery gets its old stamp
// back. Gives nothing when no stamp can be made or five seconds in a row were taken.
QCoro::Task<std::optional<QString>> ManifestDelivery::freeStamp(QString archiveKey, QString uploaderEmail,
                                                               QString uploaderUid, QDateTime at,
                                                               QJsonArray records)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Named: GCC 12 may destroy a defaulted argument of an awaited call twice.
    const DatabaseReadOptions readOptions;
    const QStringList ownFiles = driveFileIds(records);
    // Free, or this very batch's from an earlier try.
    const auto isFreeFor = [&ownFiles](const DatabaseReply &reply) {
        return !reply.isSuccess() || reply.value.isNull()
               || driveFileIds(reply.value[QStringLiteral("files")]) == ownFiles;
    };
    QDateTime second = at;
    // Cuts off the milliseconds, so 12:00:05.730 becomes 12:00:05 and adding one second lands
    // exactly on the next stamp.
    second.setTime(QTime(second.time().hour(), second.time().minute(), second.time().second()));
    for (int attempt = 0; attempt < kStampAttempts; ++attempt) {
        const std::optional<QString> stamp = UploadManifest::stamp(second, zone);
        if (!stamp)
            co_return std::nullopt;
        const QString entry = UploadManifest::entryId(*stamp, uploaderEmail);
        const DatabasePath archivePath = manifestLedger(archiveKey, entry);
        const DatabaseReply archiveEntry = co_await m_database.get(archivePath, readOptions);
        // An unreadable ledger doesn't block the write: the database refuses to replace an entry.
        bool taken = !isFreeFor(archiveEntry);
        // Both ledgers use the same entry id, so the stamp has to be free in each. Without a uid
        // there is no user ledger to ask.
        if (!taken && !uploaderUid.isEmpty()) {
            const DatabasePath userPath = userLedger(uploaderUid, entry);
            const DatabaseReply userEntry = co_await m_database.get(userPath, readOptions);
            taken = !isFreeFor(userEntry);
        }
        if (!taken)
            co_return stamp;
        // Wait until the clock has reached the next second, then take it.
        const QDateTime next = second.addSecs(1);
        // With 12:00:05 taken and the clock at 12:00:05.730, this waits 270 ms. For a batch first
        // tried long ago the result is negative and there is no wait.
        const qint64 wait = m_clock.now().msecsTo(next);
        if (wait > 0) {
            const std::chrono::milliseconds pause(wait);
            co_await QCoro::sleepFor(pause);
        }
        // An old time jumps straight to the present instead of creeping on by single seconds.
        // Taking the later of the two also keeps the search moving forward if the timer wakes a
        // little early.
        second = std::max(next, m_clock.now());
        second.setTime(QTime(second.time().hour(), second.time().minute(), second.time().second()));
    }
    co_return std::nullopt;
}

// Failures end here as log lines, so the caller goes on to the ledgers whether or not the file was
// written.
QCoro::Task<> ManifestDelivery::writeManifestFile(QByteArray document, QString fileName, std::optional<QString> parent,
                                                  Attempt attempt)
{
    try {
        const QString name = kManifestFolder;
        std::optional<QString> folder = co_await m_drive.findFolder(name, parent);
        if (!folder) {
            // A folder made just now can't hold an earlier try's file, so only one that was found
            // is searched, and only on a repeated attempt.
            folder = co_await m_drive.createFolder(name, parent);
        } else if (attempt == Attempt::again) {
            // If the listing fails, the outer handler takes over and the file isn't uploaded,
            // which avoids writing a second copy blindly.
            const DriveFolderListing listing = co_await m_drive.listFolder(*folder);
            for (const DriveFileInfo &file : listing.files) {
                if (file.name == fileName)
                    co_return; // written by an earlier try of this batch
            }
        }
        try {
            const QString folderId = *folder;
            co_await m_drive.uploads().uploadJSONFile(document, fileName, folderId);
        } catch (...) {
            // The ledger entries still follow.
            qCWarning(lcGoogle) << "manifest file not written:" << caughtErrorKind(std::current_exception());
        }
    } catch (...) {
        // Without the folder the file is skipped.
        qCWarning(lcGoogle) << "manifest folder not found or made:" << caughtErrorKind(std::current_exception());
    }
}

// Nothing is written for an empty batch. Otherwise the stamp is settled first, because the file
// name and both ledger entries are built from it.
QCoro::Task<> ManifestDelivery::writeManifest(QJsonArray records, ConcertShow event, Direct target, QDateTime at)
{
    if (records.isEmpty())
        co_return;
    UploadManifest::Batch batch;
    batch.uploaderEmail = target.uploaderEmail;
    batch.uploaderUid = target.uploaderUid;
    batch.original = target.original;
    // A batch with no archive folder is filed as personal, under a key made from the uploader's
    // address, so it still has a place in the manifest ledger.
    batch.destination = target.archiveFolder ? QStringLiteral("archive") : QStringLiteral("personal");
    batch.archiveKey =
        UploadManifest::safeKey(target.archiveFolder.value_or(QStringLiteral("personal_") + target.uploaderEmail));
    const std::optional<QString> stamp =
        co_await freeStamp(batch.archiveKey, batch.uploaderEmail, batch.uploaderUid, at, records);
    // Thrown before the first write, so a batch without a stamp leaves neither a file nor an entry
    // behind.
    if (!stamp)
        throw DriveError::passRefused(QStringLiteral("ledger_entry_taken"));
    // The manifest is given `at`, even when the stamp has moved on: if 12:00:05 was taken, the
    // entry may be named for 12:00:06 while the manifest is still built with 12:00:05.
    const QJsonObject manifest = UploadManifest::batchManifest(records, event, batch, at);

    const QString fileName = QStringLiteral("_loomvale_manifest_") + *stamp + u'_'
                             + UploadNames::contributorSlug(batch.uploaderEmail) + QStringLiteral(".json");
    // QJsonDocument writes object keys sorted.
    const QByteArray pretty = QJsonDocument(manifest).toJson(QJsonDocument::Indented);
    co_await writeManifestFile(pretty, fileName, target.manifestParent, target.attempt);

    const QString entry = UploadManifest::entryId(*stamp, batch.uploaderEmail);
    // The same manifest as in the file, without the whitespace; both ledgers get these exact
    // bytes.
    const QByteArray compact = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    // The database client reports failures in its reply rather than throwing;
    // a refused entry doesn't keep the user's own ledger from being written.
    const DatabasePath archivePath = manifestLedger(batch.archiveKey, entry);
    const DatabaseWriteOptions writeOptions; // named, as the read options are
    const DatabaseReply archiveReply = co_await m_database.putEncoded(archivePath, compact, writeOptions);
    Q_UNUSED(archiveReply);
    // Without a uid the archive's entry is the last thing written.
    if (batch.uploaderUid.isEmpty())
        co_return;
    const DatabasePath userPath = userLedger(batch.uploaderUid, entry);
    const DatabaseReply userReply = co_await m_database.putEncoded(userPath, compact, writeOptions);
    Q_UNUSED(userReply);
}

QCoro::Task<> ManifestDelivery::confirmUpload(QJsonArray records, ConcertShow event, PassUploadContext context,
                                              QString subfolderId, bool original, QDateTime at)
{
    if (records.isEmpty())
        co_return;
    // Taken straight from `at`, with no search for a free second and no ledger read, since the
    // backend settles clashes on this route.
    const std::optional<QString> stamp = UploadManifest::stamp(at, QTimeZone::systemTimeZone());
    if (!stamp)
        throw DriveError::passRefused(QStringLiteral("bad_request"));
    UploadManifest::Batch batch;
    batch.uploaderEmail = context.contributorEmail;
    batch.uploaderUid = context.contributorUid;
    batch.original = original;
    batch.destination = QStringLiteral("archive");
    batch.archiveKey = QStringLiteral("server_derives_this");
    // Built once, outside the loop, so both tries carry the same key and manifest and the second
    // can be recognised as a repeat. The address in the key is lower-cased, so its spelling can't
    // change the key.
    const QJsonObject body{
        {QStringLiteral("code"), context.inviteCode},
        {QStringLiteral("batchKey"), UploadManifest::entryId(*stamp, context.contributorEmail.toLower())},
        {QStringLiteral("subfolderId"), subfolderId},
        {QStringLiteral("manifest"), UploadManifest::batchManifest(records, event, batch, at)},
    };
    // One more try for a refusal or a lost reply; the backend keeps two
    // batches of one second apart itself, and answers a batch it already
    // stored (the same key and manifest) with that entry.
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            const QString function = QStringLiteral("confirmUpload");
            const QJsonObject reply = co_await m_drive.uploadPass().postJSON(function, body);
            Q_UNUSED(reply);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // The first failure is dropped and the loop goes round at once, without a pause; the
        // second one reaches the caller.
        if (attempt == 2)
            std::rethrow_exception(failure);
    }
}
