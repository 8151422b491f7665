#include "google/token_response.h"

#include "model/json_fields.h"

namespace {
const QLatin1String kAccessToken("access_token");
const QLatin1String kTokenType("token_type");
const QLatin1String kExpiresIn("expires_in");
const QLatin1String kRefreshToken("refresh_token");
const QLatin1String kScope("scope");
} // namespace

std::optional<TokenResponse> TokenResponse::fromJson(const QJsonObject &object)
{
    using JsonFields::readOptional;
    // Absent or null optional keys stay empty; a value of another kind fails the reply.
    TokenResponse reply;
    if (!JsonFields::readRequired(object, kAccessToken, reply.access_token)
        || !readOptional(object, kTokenType, reply.token_type) || !readOptional(object, kExpiresIn, reply.expires_in)
        || !readOptional(object, kRefreshToken, reply.refresh_token) || !readOptional(object, kScope, reply.scope))
        return std::nullopt;
    return reply;
}
