#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a path segment may hold. Ids, codes and keys that come from outside are
// checked against their grammar before they reach a path; a path with a
// segment that fails is invalid and no request is sent for it.
namespace SegmentGrammar {
using Check = bool (*)(const QString &);

// Any non-empty text without control characters, up to 768 bytes of UTF-8,
// other than "." and "..". Everything else (slashes, '?', '#', '%', spaces,
// non-ASCII text) is percent-encoded.
bool isKey(const QString &segment);
// Google and backend user identifiers: letters, digits, '-' and '_'.
bool isUserId(const QString &segment);
// "TAVR-", a letter group (InviteCodeLetters), "-", four digits.
bool isInviteCode(const QString &segment);
// Upper-case hyphenated UUID text.
bool isUuid(const QString &segment);
// Keys the database generates for POST: letters, digits, '-' and '_'.
bool isPushKey(const QString &segment);
} // namespace SegmentGrammar

// A realtime-database path built one segment at a time. Each segment is
// percent-encoded as exactly one segment, so no value can climb out of the
// place it was put or add a query.
class DatabasePath {
public:
    DatabasePath() = default;
    explicit DatabasePath(const QString &name);

    // A segment the program names itself ("users", "profile").
    DatabasePath child(const QString &name) const;
    // A segment that comes from outside, checked against its grammar.
    DatabasePath child(const QString &value, SegmentGrammar::Check grammar) const;

    bool isValid() const { return m_valid; }
    QStringList segments() const { return m_segments; }
    // "invites/TAVR-ABCD-1234" with each segment percent-encoded.
    QByteArray encoded() const;

private:
    QStringList m_segments;
    bool m_valid = true;
};
