#pragma once

#include "model/archive_event.h"
#include "model/concert_show.h"

#include <QDateTime>
#include <QList>

#include <optional>

// Rules every screen that changes an archive's events shares.
namespace ArchiveEventRules {

// A race day taken from a course is view only. It counts as locked when its
// own flag says so or when its saved copy on this computer (the first saved
// event with its id) came from a course and is locked, so the screens that
// hide its controls and the removal that refuses it agree.
bool isLockedRaceDay(const ArchiveEvent &event, const QList<ConcertShow> &shows);

// The end date once the start moves to `newDate`. Days are those of the
// event calendar, and a range is backward by the event editor's own test:
// while the last day is still on or after the new first day the end stays;
// otherwise it moves with the start, keeping its time of day and the
// range's number of days, so no range is saved ending before it starts.
std::optional<QDateTime> endDateAfterMove(const QDateTime &start, const std::optional<QDateTime> &end,
                                          const QDateTime &newDate);


// The saved event with the edited event's name, venue, date, all-time flag
// and radius, its own end date kept after the new date; everything else of
// it stays.
ConcertShow withEditApplied(ConcertShow show, const ArchiveEvent &edited);

} // namespace ArchiveEventRules
