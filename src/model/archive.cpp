#include "model/archive.h"

#include "model/json_fields.h"

using JsonFields::listToJson;
using JsonFields::readListOrEmpty;
using JsonFields::readOptional;
using JsonFields::readOptionalList;
using JsonFields::readRequired;
using JsonFields::toJsonValue;
using JsonFields::writeOptional;

namespace {
const QLatin1String kId("id");
const QLatin1String kName("name");
const QLatin1String kOwnerEmail("ownerEmail");
const QLatin1String kDriveFolderId("driveFolderId");
const QLatin1String kIsOwner("isOwner");
const QLatin1String kInviteCode("inviteCode");
const QLatin1String kShareLink("shareLink");
const QLatin1String kContributorPermission("contributorPermission");
const QLatin1String kFestivalName("festivalName");
const QLatin1String kEventIds("eventIds");
const QLatin1String kTaggedFriends("taggedFriends");
const QLatin1String kCategory("category");
const QLatin1String kExcludedEventIds("excludedEventIds");
const QLatin1String kPrivateUploads("privateUploads");
} // namespace

std::optional<Archive> Archive::fromJson(const QJsonObject &object)
{
    Archive archive;
    QString permission;
    const bool ok = readRequired(object, kId, archive.id) && readRequired(object, kName, archive.name)
        && readRequired(object, kOwnerEmail, archive.ownerEmail)
        && readRequired(object, kDriveFolderId, archive.driveFolderId)
        && readRequired(object, kIsOwner, archive.isOwner) && readOptional(object, kInviteCode, archive.inviteCode)
        && readOptional(object, kShareLink, archive.shareLink)
        && readRequired(object, kContributorPermission, permission)
        && readOptional(object, kFestivalName, archive.festivalName)
        && readListOrEmpty(object, kEventIds, archive.eventIds)
        && readListOrEmpty(object, archiveEventsKey, archive.archiveEvents)
        && readOptionalList(object, kTaggedFriends, archive.taggedFriends)
        && readOptional(object, kCategory, archive.category)
        && readOptionalList(object, kExcludedEventIds, archive.excludedEventIds)
        && readOptional(object, kPrivateUploads, archive.privateUploads);
    if (!ok)
        return std::nullopt;
    const std::optional<ContributorPermission> parsed = contributorPermissionFromText(permission);
    if (!parsed)
        return std::nullopt;
    archive.contributorPermission = *parsed;
    return archive;
}

QJsonObject Archive::toJson() const
{
    QJsonObject object{
        {kId, toJsonValue(id)},
        {kName, name},
        {kOwnerEmail, ownerEmail},
        {kDriveFolderId, driveFolderId},
        {kIsOwner, isOwner},
        {kContributorPermission, contributorPermissionText(contributorPermission)},
        {kEventIds, listToJson(eventIds)},
        {archiveEventsKey, listToJson(archiveEvents)},
    };
    writeOptional(object, kInviteCode, inviteCode);
    writeOptional(object, kShareLink, shareLink);
    writeOptional(object, kFestivalName, festivalName);
    writeOptional(object, kTaggedFriends, taggedFriends);
    writeOptional(object, kCategory, category);
    writeOptional(object, kExcludedEventIds, excludedEventIds);
    writeOptional(object, kPrivateUploads, privateUploads);
    return object;
}
