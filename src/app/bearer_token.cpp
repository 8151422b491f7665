#include "app/bearer_token.h"

#include "google/google_auth_service.h"

namespace {
// A plain function, not a capturing lambda coroutine: the provider may be
// copied or dropped while a call is still waiting.
QCoro::Task<QString> bearerFrom(GoogleAuthService *auth)
{
    const std::optional<QString> token = co_await auth->validAccessToken();
    co_return token.value_or(QString());
}
} // namespace

AccessTokenProvider bearerTokenProvider(GoogleAuthService &auth)
{
    return [auth = &auth] { return bearerFrom(auth); };
}
