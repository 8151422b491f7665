#pragma once

class AccountSession;
class ArchiveManager;
class Clock;
class DatabaseClient;
class InviteRecordStore;
class Telemetry;
class UserAccountService;

// What the join screen takes from its host.
struct JoinArchiveServices {
    InviteRecordStore &invites;  // the look-up of a code's invite record
    ArchiveManager &archives;    // joining adds the archive here
    UserAccountService &account; // the user's contributions, rewritten after joining
    Telemetry &telemetry;
    AccountSession &session;     // a signed-in user sees the photo-credit card after joining
    DatabaseClient &database;    // the photo-credit card loads and saves through these
    Clock &clock;
};
