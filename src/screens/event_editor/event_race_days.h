#pragma once

#include "model/concert_show.h"

#include <QList>
#include <QString>

// Which race days of a course a save adds: a day is added once, whether it
// is already among the saved events or came earlier in the same save (a
// course file listing one race twice).
namespace EventRaceDays {

// The course's label, "|" and the event's day in the event calendar,
// "2026-4-9": equal for two events of one course on one day.
QString raceDayKey(const ConcertShow &show);
// The candidates, in order, whose race day is neither stored nor held by an
// earlier candidate.
QList<ConcertShow> newRaceDays(const QList<ConcertShow> &stored, const QList<ConcertShow> &candidates);

} // namespace EventRaceDays
