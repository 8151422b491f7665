#pragma once

#include "model/concert_show.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// What a batch tells the archive owner of the files that arrived: one
// manifest record per file and where they went. A batch through upload
// passes is confirmed to the backend with its invite code; a direct one gets
// its manifest file beside the files and its ledger entries.
struct BatchDelivery {
    QUuid batchId;
    ConcertShow event;
    QString uploaderEmail;
    QString uploaderUid;
    bool original = false;
    std::optional<QString> archiveFolder; // none for the user's own Drive
    std::optional<QString> inviteCode;    // present: confirmed through the backend
    // The upload history's key of the destination, so what the next start
    // confirms is recorded there too; empty in entries of earlier versions.
    QString destinationKey;
    // The folder the files went into: the event folder of a direct batch, the
    // pass's subfolder otherwise.
    QString folderId;
    QJsonArray records;
    // When the owner was first told: its second is the ledger entry's stamp
    // and the instant the manifest's upload time, so every later try (the
    // next start's, after a kill or a lost answer) names the same entry and
    // the backend recognises it. None until the first try.
    std::optional<QDateTime> confirmedAt;

    // The records' item ids, as the upload history names the items.
    QStringList itemIds() const;

    static std::optional<BatchDelivery> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

// A file whose bytes are about to go: the upload session that will name it in
// Drive and the record it gets once there (its Drive identifier still empty).
// Its record's "fileName" tells it apart within its batch.
struct SendIntent {
    QUrl session;
    qint64 size = 0;
    QJsonObject record;

    QString fileName() const;
    static std::optional<SendIntent> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};
