#pragma once

namespace httplib {
class Server;
}
struct CloudState;

// Google's OAuth 2.0 endpoints as a public client sees them: an authorization
// page that approves at once and redirects with a one-use code, the token
// endpoint (authorization code with PKCE, refresh token) and user info.
void addOAuthRoutes(httplib::Server &server, CloudState &state);
