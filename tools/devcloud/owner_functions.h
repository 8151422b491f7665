#pragma once

namespace httplib {
class Server;
}
struct CloudState;

// The backend's owner functions: "connectOwnerDrive" and "connectOwnerPhotos"
// redeem an authorization code the app obtained for the owner (no PKCE: the
// backend could not present a verifier), "ownerScaffold" creates an archive's
// folder in the caller's Drive.
void addOwnerFunctionRoutes(httplib::Server &server, CloudState &state);
