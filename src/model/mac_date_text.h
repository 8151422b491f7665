#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// How the desktop archive screen dates things: in the event calendar's zone
// (AppCalendar), whatever this computer's own zone, with the day and month
// names and the AM/PM marks of the given locale (the user's by default).
// An invalid instant gives an empty text.
namespace MacDateText {

// An event's day: "Sat Mar 1, 2025".
QString day(const QDateTime &instant, const QLocale &locale = QLocale());
// A capture's day and time: "Sat Mar 1, 2025 · 9:05 AM".
QString dayAndTime(const QDateTime &instant, const QLocale &locale = QLocale());

} // namespace MacDateText
