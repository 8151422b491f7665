#pragma once

#include "send/batch_delivery.h"
#include "send/upload_manifest.h"

#include <QJsonArray>
#include <QString>

#include <QCoroTask>

#include <optional>

class Clock;
class DatabaseClient;
class GoogleDriveService;

// Hands the manifest of a finished batch to the archive owner. After direct
// uploads it is written as a JSON file into "_manifests" beside the files and
// entered in the archive's and the uploader's ledgers; after pass uploads the
// backend's "confirmUpload" receives it and keeps the ledgers itself.
class ManifestDelivery {
public:
    ManifestDelivery(GoogleDriveService &drive, DatabaseClient &database, const Clock &clock);

    // The backend's confirmation when the delivery names an invite code, else
    // the manifest file and ledger entries; throws as those two do. The
    // delivery's `confirmedAt` (the clock's now when it has none) gives the
    // entry's stamp and the upload time, so a delivery tried again names the
    // entry of its first try: the backend answers with what it stored, and
    // the direct road writes only what is still missing. Only a delivery
    // tried `again` looks for its manifest file among those already written.
    enum class Attempt { first, again };
    QCoro::Task<> deliver(BatchDelivery delivery, Attempt attempt);

    struct Direct {
        QString uploaderEmail;
        QString uploaderUid;
        std::optional<QString> archiveFolder; // none for the user's own Drive
        std::optional<QString> manifestParent;
        bool original = false;
        Attempt attempt = Attempt::first;
    };
    // The Drive file and each ledger entry are tried in turn and a failure of
    // one doesn't stop the next. When every stamp tried is already taken by
    // this uploader's other entries, nothing is written and the batch is told
    // (`DriveError` passRefused "ledger_entry_taken"), as for a refused
    // confirmation. No records, nothing written.
    QCoro::Task<> writeManifest(QJsonArray records, ConcertShow event, Direct target, QDateTime at);

    // Tried twice; a second refusal or failure is thrown (`DriveError`
    // passRefused or the transport's error) so the upload shows it. No
    // records, nothing sent.
    QCoro::Task<> confirmUpload(QJsonArray records, ConcertShow event, PassUploadContext context, QString subfolderId,
                                bool original, QDateTime at);

private:
    // The stamp of the batch's ledger entry: the second of `at`, or, when an
    // entry of this uploader from another batch already holds that id, the
    // next second (waited for while it is still to come), so two batches
    // never share an id and the id keeps its shape. An entry naming the
    // batch's very Drive files is the batch's own, written by an earlier try.
    QCoro::Task<std::optional<QString>> freeStamp(QString archiveKey, QString uploaderEmail, QString uploaderUid,
                                                  QDateTime at, QJsonArray records);
    // Tried `again`, leaves a file of that name already in the folder (an
    // earlier try's) as it is.
    QCoro::Task<> writeManifestFile(QByteArray document, QString fileName, std::optional<QString> parent,
                                    Attempt attempt);

    GoogleDriveService &m_drive;
    DatabaseClient &m_database;
    const Clock &m_clock;
};
