#pragma once

#include "invites/race_shelf.h"
#include "model/concert_show.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The race days a course save makes from the races held on the course, and
// which of them it adds: a day is added once, whether it is already among the
// saved events or came earlier in the same save (a course listing one race
// twice).
namespace EventRaceDays {

// "2024-11-3" with an optional "8:05": that wall-clock time (midnight without
// two numbers) in the event zone. None unless the date holds exactly three
// whole numbers that make a day.
std::optional<QDateTime> parseRaceDate(const QString &date, const std::optional<QString> &time = std::nullopt);

// One locked event per held race whose date can be read, in order, matching
// where `course` (the event composed from the form) matches: "<base> <season>
// — <note>", at the venue `base`, remembering the course it came from.
QList<ConcertShow> raceDayShows(const ConcertShow &course, const QString &base, const QString &courseLabel,
                                const QList<HeldRace> &races);

// The course's label, "|" and the event's day in the event calendar,
// "2026-4-9": equal for two events of one course on one day.
QString raceDayKey(const ConcertShow &show);
// The candidates, in order, whose race day is neither stored nor held by an
// earlier candidate.
QList<ConcertShow> newRaceDays(const QList<ConcertShow> &stored, const QList<ConcertShow> &candidates);

} // namespace EventRaceDays
