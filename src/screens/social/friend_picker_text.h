#pragma once

#include "account/friend_records.h"

#include <QList>
#include <QSet>
#include <QString>

// The words of the friend picker and its small rules: what the search field
// matches and which friends "Done" hands back.
namespace FriendPickerText {

inline const QString title = QStringLiteral("Tag Friends");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString done = QStringLiteral("Done");
inline const QString searchPlaceholder = QStringLiteral("Search friends");
inline const QString caption = QStringLiteral("Click to select friends");
inline const QString noMatches = QStringLiteral("No friends match your search.");
inline const QString emptyHeadline = QStringLiteral("No friends on Loomvale yet");
inline const QString emptyCaption = QStringLiteral("Invite friends so you can tag them at events.");
inline const QString inviteCaption = QStringLiteral("Friends not on Loomvale?");
inline const QString inviteButton = QStringLiteral("Invite a Friend");
inline const QString tagged = QStringLiteral("Tagged");

// The search field's text as it is matched: spaces and tabs trimmed, lower
// case, one leading "@" dropped (people type usernames with it).
QString normalizedQuery(const QString &typed);
// The lower-cased text a friend is found by: the username, then the e-mail.
QString searchKey(const FriendRecord &friendRecord);
// Whether a friend with that key shows for the normalized query; every
// friend shows for an empty one.
bool matches(const QString &searchKey, const QString &query);

// What "Done" hands back: the friends whose id is chosen, in the list's order
// (not the order they were chosen in).
QList<FriendRecord> chosenFriends(const QList<FriendRecord> &friends, const QSet<QString> &chosenUids);

} // namespace FriendPickerText
