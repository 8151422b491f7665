#pragma once

#include <QString>

// The letter group of an invite code, "TAVR-<group>-0042". Codes take their
// letters from archive names, so a letter is one character (a grapheme
// cluster) of any script whose first scalar is Unicode Alphabetic: É, Ж, 中,
// ĸ, Ⓐ all count; digits, spaces and punctuation don't. Groups are made and
// checked by the same rules, so every code the program makes is one it accepts.
namespace InviteCodeLetters {

inline constexpr int groupSize = 4;

// The first four letters of the upper-cased name, padded on the right with X.
QString groupFromName(const QString &name);

// Exactly four letters, none of which upper-casing would change (a letter
// without an upper case, such as ĸ, stays as it is).
bool isGroup(const QString &text);

} // namespace InviteCodeLetters
