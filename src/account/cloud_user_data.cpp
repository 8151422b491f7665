/*
 * Maps each cloud list to its child name and converts the profile stamp to and from JSON. Reading
 * a profile needs all three keys and gives nothing if one fails.
 */
#include "account/cloud_user_data.h"

#include "model/json_fields.h"

namespace {
const QLatin1String kProfileEmail("email");
const QLatin1String kGoogleUid("googleUid");
const QLatin1String kLastSyncAt("lastSyncAt");
} // namespace

// These texts are names of stored data: changing one would make the program look past lists
// already saved under the old name.
QString cloudListKey(CloudList list)
{
    switch (list) {
    case CloudList::events:
        return QStringLiteral("events");
    case CloudList::ownedArchives:
        return QStringLiteral("ownedArchives");
    case CloudList::contributions:
        return QStringLiteral("contributions");
    case CloudList::uploadHistory:
        return QStringLiteral("uploadHistory");
    }
    Q_UNREACHABLE();
}

std::optional<UserProfile> UserProfile::fromJson(const QJsonObject &object)
{
    using JsonFields::readRequired;
    UserProfile profile;
    if (!readRequired(object, kProfileEmail, profile.email) || !readRequired(object, kGoogleUid, profile.googleUid)
        || !readRequired(object, kLastSyncAt, profile.lastSyncAt))
        return std::nullopt;
    return profile;
}

QJsonObject UserProfile::toJson() const
{
    return QJsonObject{{kProfileEmail, email}, {kGoogleUid, googleUid}, {kLastSyncAt, lastSyncAt}};
}
