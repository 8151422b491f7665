#include "google/token_response.h"

#include <QJsonValue>

#include <cmath>

namespace {
// Absent or null leaves `out` empty; a value of another kind fails the reply.
bool readText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readWholeNumber(const QJsonObject &object, const QString &key, std::optional<qint64> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble() || std::trunc(value.toDouble()) != value.toDouble())
        return false;
    out = value.toInteger();
    return true;
}
} // namespace

std::optional<TokenResponse> TokenResponse::fromJson(const QJsonObject &object)
{
    const QJsonValue accessToken = object.value(QStringLiteral("access_token"));
    if (!accessToken.isString())
        return std::nullopt;
    TokenResponse reply;
    reply.access_token = accessToken.toString();
    if (!readText(object, QStringLiteral("token_type"), reply.token_type)
        || !readWholeNumber(object, QStringLiteral("expires_in"), reply.expires_in)
        || !readText(object, QStringLiteral("refresh_token"), reply.refresh_token)
        || !readText(object, QStringLiteral("scope"), reply.scope))
        return std::nullopt;
    return reply;
}
