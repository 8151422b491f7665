#pragma once

#include "screens/create/create_archive_services.h"
#include "screens/social/friend_picker_services.h"

#include <functional>
#include <optional>

struct AppConfig;
class AccountSession;
class ArchiveManager;
class Clock;
class EventStore;
class LVSheetFrame;
class PlaceSearch;
class RaceShelf;
class QWidget;
class Telemetry;

// Opens the group-archive form, prefilled, over the editor.
using GroupArchiveSheet = std::function<LVSheetFrame *(QWidget *parent, CreateArchiveInputs inputs)>;

// What tagging friends at an event takes from the host.
struct EventTagServices {
    FriendsService &friends;          // the friends who can be tagged
    NotificationLedger &ledger;       // receives the "tagged you" notices
    FriendPickerServices picker;
    UIApplication &application;       // the invitation text's "Email"
    const Clock &clock;               // the notices' time
    GroupArchiveSheet groupArchive;   // none: no group archive is offered
};

// What the event editor takes from its host.
struct EventEditorServices {
    EventStore &events;        // receives the new event
    ArchiveManager *archives;  // the archives to link into; none from the create-archive form
    PlaceSearch &places;       // the venue search
    Telemetry &telemetry;      // "event_created"
    AccountSession &session;   // signed out, the form notes that nothing reaches the account
    const AppConfig &config;   // the map's tile server
    // None: the form has no friends card and sends no notices.
    std::optional<EventTagServices> tags = std::nullopt;
    // The course shelf; none: the shelf panel says it couldn't load.
    RaceShelf *raceShelf = nullptr;
};
