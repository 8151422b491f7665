#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Texts shared by every event record (archive events and event records).
namespace EventText {

// "Name @ Venue", or the venue alone when the name is empty.
QString displayName(const QString &eventName, const QString &venue);

// "All Time", or the day in the medium date style of the user's locale and
// time zone, followed by " – " and the last day for a range. A date that could
// not be read shows as an empty text.
QString dateText(bool allTime, const QDateTime &date, const std::optional<QDateTime> &endDate);

// The locale's medium date: its long form without the weekday and with an
// abbreviated month ("Jun 1, 2026" in US English).
QString mediumDate(const QDate &date, const QLocale &locale = QLocale());

} // namespace EventText
