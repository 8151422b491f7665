#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The words of a running search: counts with the locale's digit grouping,
// durations in plain digits.
namespace SearchWording {

// Rounded to whole seconds (halves up): "0 seconds", "1 minute",
// "2 hours 2 minutes"; minutes are dropped once they are 0.
QString duration(double seconds);
// "12 seconds so far": from the start to now; no start reads 0 seconds.
QString elapsed(const std::optional<QDateTime> &startedAt, const QDateTime &now);
// "About 2 minutes left"
QString timeLeft(double seconds);

// "Looking through the drive… 1,250 photos and videos found so far"
QString listingLine(int found, const QLocale &locale = QLocale());
// "Searching… checked 1,000 of 12,408 photos and videos"
QString searchingLine(int checked, int total, const QLocale &locale = QLocale());
// "3 found so far"
QString foundLine(int found, const QLocale &locale = QLocale());
// Checked over total, 0 when there is nothing to look at.
double progress(int checked, int total);

} // namespace SearchWording
