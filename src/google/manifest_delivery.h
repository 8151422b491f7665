#pragma once

#include "google/batch_delivery.h"
#include "google/upload_manifest.h"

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
    // the manifest file and ledger entries; throws as those two do.
    QCoro::Task<> deliver(BatchDelivery delivery);

    struct Direct {
        QString uploaderEmail;
        QString uploaderUid;
        std::optional<QString> archiveFolder; // none for the user's own Drive
        std::optional<QString> manifestParent;
        bool original = false;
    };
    // The Drive file and each ledger entry are tried in turn and a failure of
    // one doesn't stop the next. When every stamp tried is already taken by
    // this uploader's entries, nothing is written and the batch is told
    // (`DriveError` passRefused "ledger_entry_taken"), as for a refused
    // confirmation. No records, nothing written.
    QCoro::Task<> writeManifest(QJsonArray records, ConcertShow event, Direct target);

    // Tried twice; a second refusal or failure is thrown (`DriveError`
    // passRefused or the transport's error) so the upload shows it. No
    // records, nothing sent.
    QCoro::Task<> confirmUpload(QJsonArray records, ConcertShow event, PassUploadContext context, QString subfolderId,
                                bool original);

private:
    // The stamp of a new ledger entry: the clock's second, or, when an entry
    // of this uploader already holds that id, the next second once it has
    // come, so two batches never share an id and the id keeps its shape.
    QCoro::Task<std::optional<QString>> freeStamp(QString archiveKey, QString uploaderEmail, QString uploaderUid);
    QCoro::Task<> writeManifestFile(QByteArray document, QString fileName, std::optional<QString> parent);

    GoogleDriveService &m_drive;
    DatabaseClient &m_database;
    const Clock &m_clock;
};
