#pragma once

namespace httplib {
class Server;
}
struct CloudState;

// The backend's safety functions under "/functions/<name>": the contribute
// check, the caller's blocks (read and set), content reports and the terms
// acceptance. Each acts only for the account behind the body's "token" and
// keeps its records under "backend/", which no client reads or writes.
void addSafetyFunctionRoutes(httplib::Server &server, CloudState &state);
