#include "google/google_user_info.h"

#include "model/json_fields.h"

std::optional<GoogleUserInfo> GoogleUserInfo::fromJson(const QJsonObject &object)
{
    using JsonFields::readOptional;
    // Absent or null keys stay empty; a value that is not text fails the reply.
    GoogleUserInfo info;
    if (!readOptional(object, QLatin1String("id"), info.id) || !readOptional(object, QLatin1String("email"), info.email)
        || !readOptional(object, QLatin1String("name"), info.name)
        || !readOptional(object, QLatin1String("picture"), info.picture))
        return std::nullopt;
    return info;
}
