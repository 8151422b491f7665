#include "google/google_user_info.h"

#include <QJsonValue>

std::optional<GoogleUserInfo> GoogleUserInfo::fromJson(const QJsonObject &object)
{
    GoogleUserInfo info;
    const std::pair<QString, std::optional<QString> *> fields[] = {
        {QStringLiteral("id"), &info.id},
        {QStringLiteral("email"), &info.email},
        {QStringLiteral("name"), &info.name},
        {QStringLiteral("picture"), &info.picture},
    };
    for (const auto &[key, field] : fields) {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isString())
            return std::nullopt;
        *field = value.toString();
    }
    return info;
}
