#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Times inside invite records are ISO 8601 internet date-time texts. We write
// UTC to the whole second with the zone letter Z ("2025-06-01T19:30:00Z"), the
// form every edition reads. Reading also takes fractional seconds and numeric
// offsets ("…T19:30:00.250+02:00"), which other writers produce; a date
// without a time or without a zone does not read.
namespace InviteTimeText {

std::optional<QDateTime> parse(const QString &text);
QString format(const QDateTime &instant);

} // namespace InviteTimeText
