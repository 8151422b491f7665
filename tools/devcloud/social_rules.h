#pragma once

#include "database_rules.h"

// The write rules of the social trees: usernames and their holds, friend
// requests and friendships written into another user's node, the
// notification inbox and its counters.
namespace SocialRules {

// "usernames/$name": claimed only when free or already the caller's, always
// naming the caller; given up only by its holder.
bool usernameWrite(const DatabaseRules::WriteContext &w);
// "released_usernames/$name": a hold written by the name's holder for
// themselves; removed by them, or by anyone once it is 30 days old.
bool releasedUsernameWrite(const DatabaseRules::WriteContext &w);
// "users/$uid/friend_requests/incoming/$other": the sender ($other) writes or
// withdraws their own request.
bool incomingRequestWrite(const DatabaseRules::WriteContext &w);
// "users/$uid/friend_requests/outgoing/$other": the recipient ($other) only
// removes the request they answered.
bool outgoingRequestWrite(const DatabaseRules::WriteContext &w);
// "users/$uid/friends/$other": $other adds themselves only while $uid has
// asked them (a pending request from $uid), and may always remove themselves.
bool friendWrite(const DatabaseRules::WriteContext &w);
// "notification_ledger/$recipient/$id": a sender creates a notice that names
// them as its sender; the recipient changes only the notices they hold.
bool noticeWrite(const DatabaseRules::WriteContext &w);
// "notification_stats/...": a signed-in caller adds exactly one.
bool counterIncrement(const DatabaseRules::WriteContext &w);

} // namespace SocialRules
