#pragma once

#include "database_rules.h"
#include "database_tree.h"

#include <QDateTime>

// The write rules of the social trees: usernames and their holds, friend
// requests and friendships written into another user's node, the
// notification inbox and its counters.
namespace SocialRules {

// "usernames/$name": claimed only when free (no claim, and no hold younger
// than 30 days) or already the caller's, always naming the caller; given up
// only by its holder.
bool usernameWrite(const DatabaseRules::WriteContext &w);
// "released_usernames/$name": a hold written whole by the name's holder for
// themselves while the claim still names them; removed by them, or by anyone
// once it is 30 days old.
bool releasedUsernameWrite(const DatabaseRules::WriteContext &w);
// Sets the time of every name hold among the writes to the server's, so no
// hold is dated ahead to keep a name for ever; whether any was set.
bool stampNameHolds(QList<TreeWrite> &writes, const QDateTime &now);
// Where the backend keeps that `blocker` blocked `target` (only the safety
// functions write it, and no client reads it).
QStringList blockPath(const QString &blocker, const QString &target);
// "users/$uid/friend_requests/incoming/$other": the sender ($other) writes or
// withdraws their own request; while $uid has blocked them, only withdraws.
bool incomingRequestWrite(const DatabaseRules::WriteContext &w);
// "users/$uid/friend_requests/outgoing/$other": the recipient ($other) only
// removes the request they answered.
bool outgoingRequestWrite(const DatabaseRules::WriteContext &w);
// "users/$uid/friends/$other": $other adds themselves only while $uid has
// asked them (the request in $uid's outbox) and neither has blocked the
// other, and may always remove themselves.
bool friendWrite(const DatabaseRules::WriteContext &w);
// "notification_ledger/$recipient/$id": a sender whom the recipient hasn't
// blocked creates a notice that names them as its sender and no archive of
// someone else's; the recipient changes only the notices they hold.
bool noticeWrite(const DatabaseRules::WriteContext &w);
// "notification_stats/...": a signed-in caller adds exactly one.
bool counterIncrement(const DatabaseRules::WriteContext &w);

} // namespace SocialRules
