#pragma once

namespace httplib {
class Server;
}
struct CloudState;
class FaultInjector;
class RequestLog;

// The "/_test/" endpoints, served on loopback only, through which tests seed
// and read the state, mint tokens, turn the OAuth knobs, arm faults and read
// the request log. Clients of the real services never call them.
void addTestControlRoutes(httplib::Server &server, CloudState &state, RequestLog &log, FaultInjector &faults);
