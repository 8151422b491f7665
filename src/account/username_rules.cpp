/*
 * Decides whether a text can serve as a public username, and supplies the sentence shown for a
 * refusal. The check lower-cases its input and reports one broken rule, the first in a fixed
 * order. The stricter test for database names and the test for an expired hold build on plain
 * values, and nothing here keeps state.
 */
#include "account/username_rules.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace UsernameRules {
namespace {
constexpr int kLongest = 30;

// User-perceived characters, so a letter with a combining mark counts once.
int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool allowed(uint scalar)
{
    return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9') || scalar == U'.'
        || scalar == U'_';
}
} // namespace

Verdict validate(const QString &name)
{
    const QString lower = name.toLower();
    if (lower.isEmpty())
        return Verdict::empty;
    // Length is tested before the letters, so 31 characters with a space among them report
    // tooLong, not invalidCharacters.
    if (characterCount(lower) > kLongest)
        return Verdict::tooLong;
    for (const uint scalar : lower.toUcs4()) {
        if (!allowed(scalar))
            return Verdict::invalidCharacters;
    }
    if (lower.startsWith(u'.'))
        return Verdict::leadingPeriod;
    if (lower.endsWith(u'.'))
        return Verdict::trailingPeriod;
    if (lower.contains(QStringLiteral("..")))
        return Verdict::consecutivePeriods;
    return Verdict::valid;
}

std::optional<QString> message(Verdict verdict)
{
    switch (verdict) {
    case Verdict::valid:
        return std::nullopt;
    case Verdict::empty:
        return QStringLiteral("Username must be at least 1 character");
    case Verdict::tooLong:
        return QStringLiteral("Username can't exceed 30 characters");
    case Verdict::invalidCharacters:
        return QStringLiteral("Only letters, numbers, underscores, and periods");
    case Verdict::leadingPeriod:
        return QStringLiteral("Can't start with a period");
    case Verdict::trailingPeriod:
        return QStringLiteral("Can't end with a period");
    case Verdict::consecutivePeriods:
        return QStringLiteral("Can't have consecutive periods");
    }
    Q_UNREACHABLE();
}

bool isName(const QString &segment)
{
    // "Anna" passes validate, which lower-cases it, but is no name here.
    return segment == segment.toLower() && validate(segment) == Verdict::valid;
}

bool holdKeeps(const QDateTime &releasedAt, const QDateTime &now)
{
    const QDateTime start = std::min(releasedAt, now);
    // Whole days, rounded down: 29 days and 23 hours give 29 and keep the name, 2592000 seconds
    // give 30 and free it.
    return start.secsTo(now) / 86400 < holdDays;
}

} // namespace UsernameRules
