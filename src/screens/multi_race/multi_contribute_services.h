#pragma once

#include <functional>

class AccountSession;
class ArchiveManager;
class Clock;
class FirebaseInviteService;
class PhoneSetup;
class Telemetry;
class UIApplication;
class UploadHistory;
struct UploadScreenServices;

// What the several-races contribution screen takes from its host.
struct MultiContributeServices {
    ArchiveManager &archives;        // the joined archives and their schedules
    FirebaseInviteService &invites;  // the event areas of each archive's record
    UploadHistory &history;          // the years searched and uploaded, per archive
    Telemetry &telemetry;
    AccountSession &session;         // a scan acts for the session it started in
    PhoneSetup &phone;               // offers the races searched to the phone edition
    UIApplication &application;      // the screen's own keep-awake hold
    Clock &clock;
};
