#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Why an archive takes no upload from someone: the HTTP status and the code
// the client knows.
struct UploadRefusal {
    int status;
    QString code;
};

// The gates every upload into an archive passes, whichever road it takes: the
// upload pass, its confirmation and a direct upload's ledger entry. They read
// the database tree as it stands, so the functions and the rules judge alike.
namespace UploadGates {

// The invite record of the archive whose ledger key (the safe key of its
// Drive folder id) this is; nothing for a ledger no archive names, such as a
// user's own Drive.
std::optional<QJsonObject> archiveNamedBy(const QJsonValue &root, const QString &archiveKey);
// Retired, lapsed or paused archives take nothing.
std::optional<UploadRefusal> closedArchive(const QJsonObject &record);
// The ban and seat rules, the client's own check before it sends: the owner
// and administrators pass, the owner holds no seat, and the owner's
// subscription limit comes before the archive's whole-number cap.
std::optional<UploadRefusal> seatRefusal(const QJsonValue &root, const QString &archiveKey,
                                         const QString &ownerEmail, const QString &contributorEmail, bool admin);

} // namespace UploadGates
