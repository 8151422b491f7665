/*
 * Converts deliveries and send intents to JSON and back, so that a stored one can be taken up
 * again by a later run. Both directions share the keys below. Reading is all or nothing: a
 * required value that is missing or malformed gives no object rather than a partly filled one.
 */
#include "send/batch_delivery.h"

#include "model/json_fields.h"

namespace {
// Stored deliveries carry these texts, so changing a required one makes `fromJson` refuse what was
// written before.
const QLatin1String kBatchId("batchId");
const QLatin1String kEvent("event");
const QLatin1String kUploaderEmail("uploaderEmail");
const QLatin1String kUploaderUid("uploaderUid");
const QLatin1String kOriginal("original");
const QLatin1String kArchiveFolder("archiveFolder");
const QLatin1String kInviteCode("inviteCode");
const QLatin1String kFolderId("folderId");
const QLatin1String kRecords("records");
const QLatin1String kConfirmedAt("confirmedAt");
const QLatin1String kDestinationKey("destinationKey");
const QLatin1String kSendSession("session");
const QLatin1String kSendSize("size");
const QLatin1String kSendRecord("record");
const QLatin1String kSendFileName("fileName");
} // namespace

// The ids keep the order of the records; a record without an id gives an empty string, so
// positions still line up.
QStringList BatchDelivery::itemIds() const
{
    QStringList ids;
    for (const QJsonValue &record : records)
        ids.append(record[QLatin1String("assetId")].toString());
    return ids;
}

std::optional<BatchDelivery> BatchDelivery::fromJson(const QJsonObject &object)
{
    BatchDelivery delivery;
    // Read through the optional reader, but the `!event` test at the end of the condition makes it
    // required.
    std::optional<ConcertShow> event;
    if (!JsonFields::readRequired(object, kBatchId, delivery.batchId)
        || !JsonFields::readRequired(object, kUploaderEmail, delivery.uploaderEmail)
        || !JsonFields::readRequired(object, kUploaderUid, delivery.uploaderUid)
        || !JsonFields::readRequired(object, kOriginal, delivery.original)
        || !JsonFields::readRequired(object, kFolderId, delivery.folderId)
        || !JsonFields::readOptional(object, kArchiveFolder, delivery.archiveFolder)
        || !JsonFields::readOptional(object, kInviteCode, delivery.inviteCode)
        || !JsonFields::readOptionalRecord(object, kEvent, event) || !event)
        return std::nullopt;
    delivery.event = *event;
    // A missing key reads as empty, and `toJson` leaves an empty one out, so the two agree.
    delivery.destinationKey = object.value(kDestinationKey).toString();
    // Written in milliseconds, so the manifest's upload time comes back to the digit.
    const QJsonValue confirmedAt = object.value(kConfirmedAt);
    // Absent means not confirmed yet. A value that is there but is no date, JSON null included,
    // rejects the whole delivery.
    if (!confirmedAt.isUndefined()) {
        const QDateTime at = QDateTime::fromString(confirmedAt.toString(), Qt::ISODateWithMs);
        if (!at.isValid())
            return std::nullopt;
        delivery.confirmedAt = at;
    }
    // An empty array is accepted, as in a batch's header line; a missing one is not.
    const QJsonValue records = object.value(kRecords);
    if (!records.isArray())
        return std::nullopt;
    // The records go to the owner as they were written; one that isn't an object was never written by a batch.
    for (const QJsonValue &record : records.toArray()) {
        if (!record.isObject())
            return std::nullopt;
    }
    delivery.records = records.toArray();
    return delivery;
}

QJsonObject BatchDelivery::toJson() const
{
    QJsonObject object{
        {kBatchId, JsonFields::toJsonValue(batchId)},
        {kEvent, event.toJson()},
        {kUploaderEmail, uploaderEmail},
        {kUploaderUid, uploaderUid},
        {kOriginal, original},
        {kFolderId, folderId},
        {kRecords, records},
    };
    JsonFields::writeOptional(object, kArchiveFolder, archiveFolder);
    JsonFields::writeOptional(object, kInviteCode, inviteCode);
    if (!destinationKey.isEmpty())
        object.insert(kDestinationKey, destinationKey);
    // Written in UTC, so the text doesn't depend on the local zone: 20:15:03.250 at +02:00 becomes
    // 18:15:03.250Z.
    if (confirmedAt)
        object.insert(kConfirmedAt, confirmedAt->toUTC().toString(Qt::ISODateWithMs));
    return object;
}

// The name is kept only inside the record. The journal matches it with the arrived record's name
// to close the intent, so both must spell it alike.
QString SendIntent::fileName() const
{
    return record.value(kSendFileName).toString();
}

std::optional<SendIntent> SendIntent::fromJson(const QJsonObject &object)
{
    SendIntent intent;
    // Strict mode turns a malformed address into an invalid URL instead of correcting it.
    intent.session = QUrl(object.value(kSendSession).toString(), QUrl::StrictMode);
    const std::optional<qint64> size = JsonFields::typed<qint64>(object.value(kSendSize));
    const QJsonValue record = object.value(kSendRecord);
    // An empty session must not get through, because the journal's `closeIntent` takes it to mean
    // every session of the file. A size of 0 is accepted.
    if (!intent.session.isValid() || intent.session.isEmpty() || !size || *size < 0 || !record.isObject())
        return std::nullopt;
    intent.size = *size;
    intent.record = record.toObject();
    if (intent.fileName().isEmpty())
        return std::nullopt;
    return intent;
}

QJsonObject SendIntent::toJson() const
{
    // A double holds whole numbers exactly up to 2^53, far beyond the size of a real file.
    return QJsonObject{{kSendSession, session.toString()}, {kSendSize, double(size)}, {kSendRecord, record}};
}
