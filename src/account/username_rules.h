#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The form of a public username, checked after lower-casing: 1 to 30
// characters from a-z, 0-9, '.' and '_', no '.' at either end, no "..".
namespace UsernameRules {

enum class Verdict { valid, empty, tooLong, invalidCharacters, leadingPeriod, trailingPeriod, consecutivePeriods };

Verdict validate(const QString &name);
// What the username screen says; nothing for a valid name.
std::optional<QString> message(Verdict verdict);
// A lower-case name of the valid form: the grammar a name read from the
// database must pass before it becomes a path segment.
bool isName(const QString &segment);

// How long a given-up name stays held for everyone, its last holder included.
inline constexpr qint64 holdDays = 30;
// Whether a hold made at `releasedAt` still keeps its name at `now`: until
// 30 whole days have passed. The server dates a hold by its own clock, so a
// hold dated after `now` starts now.
bool holdKeeps(const QDateTime &releasedAt, const QDateTime &now);

} // namespace UsernameRules
