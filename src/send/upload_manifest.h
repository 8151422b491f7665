#pragma once

#include "google/upload_records.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <optional>

// What the archive owner learns of a finished batch: one record per file that
// arrived, gathered into a batch manifest that names the uploader, the event,
// the quality and how many partial matches wait for approval.
namespace UploadManifest {

// Letters and digits of any script, "-" and "_" are kept, everything else
// becomes "_", one whole character at a time (GateKeys::archiveKey): the form
// of every realtime-database key the uploads write.
QString safeKey(const QString &text);

// "yyyyMMdd_HHmmss" of the instant in the zone, Gregorian digits whatever the
// user's locale or calendar, so the seat check can read every key back.
// Nothing past the year 9999, where the stamp would outgrow its 15 characters.
std::optional<QString> stamp(const QDateTime &instant, const QTimeZone &zone);
// A ledger entry id or a batch key: the stamp, "_" and the safe key of `who`.
QString entryId(const QString &stamp, const QString &who);

// The event's day (and last day) in the event calendar's zone, so the owner
// reads the same date as the event shows, wherever the uploader sits.
QString eventDateText(const ConcertShow &event);

// The record of one file that arrived.
QJsonObject record(const MatchedPhoto &item, const QString &driveFileId, const QString &fileName,
                   const QString &driveFolderId, bool original, const std::optional<LVAssetDetails> &details);

// Counts of the partial matches among the records; none when there are none.
std::optional<QJsonObject> partialMatchSummary(const QJsonArray &records, const QString &selectedBy,
                                               const QDateTime &now);

struct Batch {
    QString uploaderEmail;
    QString uploaderUid;
    bool original = false;
    QString destination; // "archive" or "personal"
    QString archiveKey;
};

// The whole manifest of a batch, with the summary when there are partial matches.
QJsonObject batchManifest(const QJsonArray &records, const ConcertShow &event, const Batch &batch,
                          const QDateTime &now);

} // namespace UploadManifest
