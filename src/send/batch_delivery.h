#pragma once

#include "model/concert_show.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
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
    // The folder the files went into: the event folder of a direct batch, the
    // pass's subfolder otherwise.
    QString folderId;
    QJsonArray records;
    // When the owner was first told: its second is the ledger entry's stamp
    // and the instant the manifest's upload time, so every later try (the
    // next start's, after a kill or a lost answer) names the same entry and
    // the backend recognises it. None until the first try.
    std::optional<QDateTime> confirmedAt;

    static std::optional<BatchDelivery> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};
