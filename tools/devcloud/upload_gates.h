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
// Whether entries of the ledger under the contributor key of this address
// name another address: a lookalike one ("ann.lee@mail.test" beside
// "ann@lee.mail.test") makes the same key, and the first to send photos holds it.
bool contributorKeyHeldByAnother(const QJsonValue &root, const QString &archiveKey, const QString &email);
// Whether the address already holds a seat in the archive: an entry of its
// ledger under its key that names it.
bool holdsSeat(const QJsonValue &root, const QString &archiveKey, const QString &email);
// The ban and seat rules, the client's own check before it sends: the owner
// and administrators pass, the owner holds no seat, and the owner's
// subscription limit comes before the archive's whole-number cap. A key
// held by a lookalike address is refused as "email_key_taken".
std::optional<UploadRefusal> seatRefusal(const QJsonValue &root, const QString &archiveKey,
                                         const QString &ownerEmail, const QString &contributorEmail, bool admin);

} // namespace UploadGates
