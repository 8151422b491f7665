#pragma once

namespace httplib {
class Server;
}
struct CloudState;

// The backend's cloud functions under "/functions/<name>": the upload pass
// and its confirmation, the owner's Drive and Photos connection, the archive
// scaffold, the owner status, the gallery switch, the featured summary and
// the deletion of the caller's account.
// Each checks the caller's token and the rights the real backend enforces.
void addCloudFunctionRoutes(httplib::Server &server, CloudState &state);
