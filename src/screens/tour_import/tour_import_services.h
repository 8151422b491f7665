#pragma once

#include "model/archive.h"
#include "model/concert_show.h"

#include <QList>

#include <functional>
#include <optional>

class AccountSession;
class ArchiveManager;
class EventStore;
class PlaceSearch;
class Telemetry;
class VenueLookupCache;

// What the tour import takes from its host.
struct TourImportServices {
    EventStore &events;          // the imported shows are saved here
    PlaceSearch &places;         // venue and city look-ups
    VenueLookupCache &venueCache; // places found, remembered between imports
    Telemetry &telemetry;
    AccountSession &session;     // the import stops when the user signs out
};

// What the screen that opens the import hands it.
struct TourImportSetup {
    // The user's archives: the choice of one to add the shows to, and the
    // commit's archive steps. None: the shows go to the user's events only.
    ArchiveManager *archives = nullptr;
    // The import goes into this archive; no choice is offered.
    std::optional<Archive> lockedArchive;
    // Receives the shows the import created (possibly none) once it ends.
    std::function<void(const QList<ConcertShow> &)> onImported;
};
