#pragma once

#include "platform/http_client.h"

class GoogleAuthService;

// The database and function clients ask for a bearer token as plain text,
// empty when nobody is signed in; the account service hands out an optional
// one, renewed first when it is due. This bridges the two.
AccessTokenProvider bearerTokenProvider(GoogleAuthService &auth);
