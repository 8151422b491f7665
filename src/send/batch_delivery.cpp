#include "send/batch_delivery.h"

#include "model/json_fields.h"

namespace {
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
} // namespace

std::optional<BatchDelivery> BatchDelivery::fromJson(const QJsonObject &object)
{
    BatchDelivery delivery;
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
    // Written in milliseconds, so the manifest's upload time comes back to the digit.
    const QJsonValue confirmedAt = object.value(kConfirmedAt);
    if (!confirmedAt.isUndefined()) {
        const QDateTime at = QDateTime::fromString(confirmedAt.toString(), Qt::ISODateWithMs);
        if (!at.isValid())
            return std::nullopt;
        delivery.confirmedAt = at;
    }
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
    if (confirmedAt)
        object.insert(kConfirmedAt, confirmedAt->toUTC().toString(Qt::ISODateWithMs));
    return object;
}
