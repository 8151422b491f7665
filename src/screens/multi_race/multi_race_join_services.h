#pragma once

class AccountSession;
class ArchiveManager;
class InviteRecordStore;
class SafetyCalls;
class Telemetry;
class UserAccountService;

// What the several-races join sheet takes from its host.
struct MultiRaceJoinServices {
    InviteRecordStore &invites;  // each code's invite record
    SafetyCalls &safety;         // whether a race takes this user's photos
    ArchiveManager &archives;    // joining adds the archives here
    UserAccountService &account; // the user's contributions, rewritten after joining
    Telemetry &telemetry;
    AccountSession &session;     // the look-up and the join act for one session
};
