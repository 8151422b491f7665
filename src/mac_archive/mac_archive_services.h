#pragma once

class ArchiveManager;
class Clock;
class GoogleAuthService;
class GoogleDriveService;
class MacArchiveStore;
class MacSources;
class SafetyCalls;
class UIApplication;
class UploadHistory;
class UserDefaults;

// What an archive's search screen takes from its surroundings: the window's
// places to search and archive store, the shared services it checks with and
// hands on, and the machine's defaults, desktop and clock. The host makes it
// from the composition root.
struct MacArchiveServices {
    MacArchiveStore &store;
    MacSources &sources;
    SafetyCalls &safety;
    GoogleAuthService &auth;
    ArchiveManager &archives;
    GoogleDriveService &drive;
    UploadHistory &uploadHistory;
    UserDefaults &defaults;
    UIApplication &application;
    Clock &clock;
};
