/*
 * Holds the card's fixed sentence and treats a missing invite code like an empty one.
 */
#include "gates/paused_card.h"

namespace PausedCard {

QString message()
{
    return QStringLiteral("This archive is no longer accepting submissions.");
}

bool needsContributeCheck(const Archive &archive)
{
    return !archive.isOwner && !archive.inviteCode.value_or(QString()).isEmpty();
}

} // namespace PausedCard
