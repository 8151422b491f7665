#pragma once

namespace httplib {
class Server;
}
struct CloudState;

// The realtime database's REST interface: GET, PUT, PATCH, POST and DELETE on
// "/<path>.json", with entity tags, "shallow" reads and the access rules.
void addDatabaseRoutes(httplib::Server &server, CloudState &state);
