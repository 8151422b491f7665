#pragma once

#include "model/archive.h"
#include "model/archive_event.h"
#include "model/concert_show.h"
#include "tour_import/tour_import_row.h"

#include <QList>
#include <QUuid>

#include <optional>

class ArchiveManager;
class EventStore;

// The last step of a tour import: each placed row becomes a new event,
// brings an existing event of the chosen archive up to date, or is found
// already in place (and may link a saved event into the archive). Importing
// an overlapping file again creates nothing twice.
namespace TourImportCommit {

// What the rows come to, before anything is written.
struct Plan {
    QList<ConcertShow> created;          // new events, in row order
    QList<ConcertShow> linked;           // saved events of no archive that join the chosen one
    QList<ArchiveEvent> updated;         // archive events rewritten from their rows
    QList<TourImportRow> failedRows;     // no place: neither created nor matched
    QList<TourImportRow> cityFallbackRows; // created with their city's place
    int duplicateCount = 0;              // rows already in place, linked ones included
};

// The place name the venue look-up found, unless the row kept the file's
// text (placed by its city or by the file's own coordinates).
QString venueName(const TourImportRow &row);
// The time of day on the date's day in the event calendar; a time that
// doesn't exist that day moves forward.
std::optional<QDateTime> timeOnDay(const QDateTime &date, int minutes);
struct EventTimes {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
};
// A start time without an end date gives the start and the end (five hours
// later when the file gives none), both on the row's day; otherwise none.
EventTimes eventTimes(const TourImportRow &row);

// `localShows` are the saved events of no archive; `archive` the chosen
// archive as it stands (none when no archive is chosen or it is gone);
// `archiveChosen` whether the user chose one. Positions index `rows`.
Plan plan(const QList<TourImportRow> &rows, const QList<int> &positions, const QList<ConcertShow> &localShows,
          const std::optional<Archive> &archive, bool archiveChosen);

// Stores the plan: new events into the store (carrying the archive's id),
// new and linked events into the archive, rewritten events into both, and
// queues the archive's changed events for its shared record. Returns the
// created events as stored.
QList<ConcertShow> apply(const Plan &plan, const std::optional<QUuid> &archiveId, EventStore &store,
                         ArchiveManager *archives);

} // namespace TourImportCommit
