#pragma once

#include "account/friend_records.h"

#include <QHash>
#include <QList>
#include <QString>

// The words of the friends screen and its small rules.
namespace FriendsText {

inline const QString title = QStringLiteral("Friends");
inline const QString done = QStringLiteral("Done");
inline const QString findFriends = QStringLiteral("Find Friends");
inline const QString searchPlaceholder = QStringLiteral("Search by username");
inline const QString searching = QStringLiteral("Searching...");
inline const QString noUserFound = QStringLiteral("No user found with that username");
inline const QString friendRequests = QStringLiteral("Friend Requests");
inline const QString wantsToBeFriends = QStringLiteral("Wants to be friends");
inline const QString pending = QStringLiteral("Pending");
inline const QString waiting = QStringLiteral("Waiting...");
inline const QString myFriends = QStringLiteral("My Friends");
inline const QString noFriends = QStringLiteral("No friends yet");
inline const QString noFriendsHint = QStringLiteral("Search by username above or invite a friend");
inline const QString blocked = QStringLiteral("Blocked");
inline const QString unblock = QStringLiteral("Unblock");
inline const QString someone = QStringLiteral("Someone");
inline const QString friendsBadge = QStringLiteral("Friends");
inline const QString add = QStringLiteral("Add");
inline const QString accept = QStringLiteral("Accept");
inline const QString decline = QStringLiteral("Decline");
inline const QString removeFriend = QStringLiteral("Remove Friend");
inline const QString inviteCaption = QStringLiteral("Friends not on Loomvale yet?");
inline const QString inviteButton = QStringLiteral("Invite a Friend");
inline const QString accepted = QStringLiteral("Accepted!");
inline const QString blockFailed = QStringLiteral("That didn't go through. Try again.");

QString requestSent(const QString &username);   // "Friend request sent to @name!"
QString nowFriends(const QString &username);    // "You're now friends with @name!"
QString blockedMessage(const QString &username); // "Blocked @name"
QString reportItem(const QString &username);    // "Report @name"
QString blockItem(const QString &username);     // "Block @name"
QString moreFor(const QString &username);       // the person menu's accessible name

// A received request's name line: "@" and the username, or the e-mail alone
// when the username is empty.
QString requestName(const QString &username, const QString &email);
// A sent request's name line: "@" and the username, or "Someone". The person
// hasn't answered yet, so their e-mail is not shown.
QString sentRequestName(const QString &username);
// The e-mail a search result shows: only a friend's or that of someone who
// asked to be friends. A stranger's address is kept for the request record
// but never shown.
std::optional<QString> shownResultEmail(const FriendSearchResult &result);
// A blocked person's line: "@" and the username, or "Someone".
QString blockedName(const QString &username);

struct BlockedPerson {
    QString uid;
    QString username;
    friend bool operator==(const BlockedPerson &, const BlockedPerson &) = default;
};
// The blocked people by lower-cased username (ties by identifier, so the
// order never depends on the map's).
QList<BlockedPerson> sortedBlocked(const QHash<QString, QString> &blocked);

} // namespace FriendsText
