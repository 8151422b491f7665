/*
 * Converts contributions and their upload tallies to and from JSON objects, and builds a fresh
 * contribution out of an archive. Each fromJson fills a local value through a chain of field
 * readers and hands it out only when the whole chain succeeded, so a caller gets a complete entry
 * or nothing. The reading and writing sides share the key constants, so a field added to one side
 * must be added to the other or it is lost on the next round trip.
 */
#include "account/cloud_contribution.h"

#include "model/json_fields.h"

using JsonFields::listToJson;
using JsonFields::readOptional;
using JsonFields::readOptionalList;
using JsonFields::readRequired;
using JsonFields::toJsonValue;
using JsonFields::typedList;
using JsonFields::writeOptional;

namespace {
const QLatin1String kEventName("eventName");
const QLatin1String kEventVenue("eventVenue");
const QLatin1String kItemCount("itemCount");
const QLatin1String kLastUploadAt("lastUploadAt");

const QLatin1String kId("id");
const QLatin1String kArchiveName("archiveName");
const QLatin1String kOwnerEmail("ownerEmail");
const QLatin1String kDriveFolderId("driveFolderId");
const QLatin1String kInviteCode("inviteCode");
const QLatin1String kFestivalName("festivalName");
const QLatin1String kArchiveEvents("archiveEvents");
const QLatin1String kJoinedAt("joinedAt");
const QLatin1String kUploadSummaries("uploadSummaries");
const QLatin1String kExcludedEventIds("excludedEventIds");

// Both lists are required: a missing one fails the entry like a bad element.
template <typename T>
bool readRequiredList(const QJsonObject &object, QLatin1String key, QList<T> &out)
{
    std::optional<QList<T>> list = typedList<T>(object.value(key));
    if (!list)
        return false;
    // Assigned only after the whole list decoded, so a failed read leaves the caller's list as it
    // was.
    out = std::move(*list);
    return true;
}
} // namespace

std::optional<UploadSummary> UploadSummary::fromJson(const QJsonObject &object)
{
    UploadSummary summary;
    if (!readRequired(object, kEventName, summary.eventName) || !readRequired(object, kEventVenue, summary.eventVenue)
        || !readRequired(object, kItemCount, summary.itemCount)
        || !readRequired(object, kLastUploadAt, summary.lastUploadAt))
        return std::nullopt;
    return summary;
}

QJsonObject UploadSummary::toJson() const
{
    return QJsonObject{{kEventName, eventName},
                       {kEventVenue, eventVenue},
                       {kItemCount, itemCount},
                       {kLastUploadAt, lastUploadAt}};
}

std::optional<CloudContribution> CloudContribution::fromJson(const QJsonObject &object)
{
    CloudContribution entry;
    // Refers into entry, so the reads below fill the value that is returned, with no copy back at
    // the end.
    ContributionRecord &record = entry.record;
    // The chain stops at the first reader that fails. Only festivalName and excludedEventIds go
    // through the optional readers; the other eight keys are required.
    const bool ok = readRequired(object, kId, record.id) && readRequired(object, kArchiveName, record.archiveName)
        && readRequired(object, kOwnerEmail, record.ownerEmail)
        && readRequired(object, kDriveFolderId, record.driveFolderId)
        && readRequired(object, kInviteCode, record.inviteCode)
        && readOptional(object, kFestivalName, record.festivalName)
        && readRequiredList(object, kArchiveEvents, record.archiveEvents)
        && readRequired(object, kJoinedAt, entry.joinedAt)
        && readRequiredList(object, kUploadSummaries, entry.uploadSummaries)
        && readOptionalList(object, kExcludedEventIds, record.excludedEventIds);
    if (!ok)
        return std::nullopt;
    return entry;
}

QJsonObject CloudContribution::toJson() const
{
    QJsonObject object{
        {kId, toJsonValue(record.id)},
        {kArchiveName, record.archiveName},
        {kOwnerEmail, record.ownerEmail},
        {kDriveFolderId, record.driveFolderId},
        {kInviteCode, record.inviteCode},
        {kArchiveEvents, listToJson(record.archiveEvents)},
        {kJoinedAt, joinedAt},
        {kUploadSummaries, listToJson(uploadSummaries)},
    };
    // These are the two fields that fromJson reads as optional, so they go through writeOptional
    // instead of the initializer list above.
    writeOptional(object, kFestivalName, record.festivalName);
    writeOptional(object, kExcludedEventIds, record.excludedEventIds);
    return object;
}

// Copies the identifying fields and leaves uploadSummaries empty, because an archive has no
// tallies to give. The caller supplies joinedAt; nothing here reads a clock.
CloudContribution CloudContribution::fromArchive(const Archive &archive, const QString &joinedAt)
{
    CloudContribution entry;
    entry.record.id = archive.id;
    entry.record.archiveName = archive.name;
    entry.record.ownerEmail = archive.ownerEmail;
    entry.record.driveFolderId = archive.driveFolderId;
    // The record's invite code is a required key when read back, so an archive without one stores
    // an empty string instead of leaving the key out.
    entry.record.inviteCode = archive.inviteCode.value_or(QString());
    entry.record.festivalName = archive.festivalName;
    entry.record.archiveEvents = archive.archiveEvents;
    entry.record.excludedEventIds = archive.excludedEventIds;
    entry.joinedAt = joinedAt;
    return entry;
}
