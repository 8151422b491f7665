#pragma once

#include "model/archive.h"

#include <QString>

// What the card shown in place of an archive's events says, and when the
// archive screen must ask the contribute check first. The card's widget comes
// with the brand kit.
namespace PausedCard {

// The line the card shows, centred and wrapping in a narrow window.
QString message();
// The user doesn't own the archive and it has an invite code: ask the check
// before reading its events. Owners and archives without a code never ask.
bool needsContributeCheck(const Archive &archive);

} // namespace PausedCard
