#pragma once

class AccountSession;
class BetaGate;
class SeatRequests;

// What the administrators' screen takes from its host.
struct BetaAdminServices {
    BetaGate &gate;
    SeatRequests &seatRequests;
    AccountSession &session;
};
