#pragma once

struct AppConfig;
class AccountSession;
class ArchiveManager;
class EventStore;
class PlaceSearch;
class Telemetry;
class UserDefaults;

// What the event editor takes from its host.
struct EventEditorServices {
    EventStore &events;        // receives the new event
    ArchiveManager *archives;  // the archives to link into; none from the create-archive form
    PlaceSearch &places;       // the venue search
    Telemetry &telemetry;      // "event_created"
    UserDefaults &defaults;    // the signed-in e-mail the telemetry carries
    AccountSession &session;   // signed out, the form notes that nothing reaches the account
    const AppConfig &config;   // the map's tile server
};
