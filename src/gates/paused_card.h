#pragma once

#include "model/archive.h"

#include <QString>

// What the card shown in place of an archive's events says, and when the
// archive screen must ask the contribute check first. The card's widget is
// built with the brand kit.
namespace PausedCard {

// The line the card shows, centred and wrapping in a narrow window.
QString message();
// The system symbol above it, and the two colours (hex) of symbol and text.
QString symbolName();
inline constexpr const char *symbolColour = "8A7E86";
inline constexpr const char *textColour = "0C0E1F";
// Layout in points: symbol size, space between symbol and text, the inset
// around both, the corner radius of the white card.
inline constexpr int symbolSize = 40;
inline constexpr int spacing = 12;
inline constexpr int inset = 28;
inline constexpr int cornerRadius = 14;

// The user doesn't own the archive and it has an invite code: ask the check
// before reading its events. Owners and archives without a code never ask.
bool needsContributeCheck(const Archive &archive);

} // namespace PausedCard
