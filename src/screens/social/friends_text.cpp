/*
 * Builds the friends screen's sentences and row names around a username, and holds its rules for
 * missing names, withheld e-mails and the order of blocked people.
 */
#include "screens/social/friends_text.h"

#include <algorithm>

namespace FriendsText {

QString requestSent(const QString &username)
{
    return QStringLiteral("Friend request sent to @") + username + u'!';
}

QString nowFriends(const QString &username)
{
    return QStringLiteral("You're now friends with @") + username + u'!';
}

QString blockedMessage(const QString &username)
{
    return QStringLiteral("Blocked @") + username;
}

QString reportItem(const QString &username)
{
    return QStringLiteral("Report @") + username;
}

QString blockItem(const QString &username)
{
    return QStringLiteral("Block @") + username;
}

QString moreFor(const QString &username)
{
    return QStringLiteral("More for @") + username;
}

QString requestName(const QString &username, const QString &email)
{
    return username.isEmpty() ? email : u'@' + username;
}

QString sentRequestName(const QString &username)
{
    return username.isEmpty() ? someone : u'@' + username;
}

std::optional<QString> shownResultEmail(const FriendSearchResult &result)
{
    using Relationship = FriendSearchResult::Relationship;
    // A result marked none or pendingOutgoing gives nullopt even if it carries an address; a known
    // person without an address gives nullopt too.
    const bool known = result.relationship == Relationship::isFriend
        || result.relationship == Relationship::pendingIncoming;
    return known ? result.email : std::nullopt;
}

QString blockedName(const QString &username)
{
    return username.isEmpty() ? someone : u'@' + username;
}

QList<BlockedPerson> sortedBlocked(const QHash<QString, QString> &blocked)
{
    QList<BlockedPerson> people;
    for (auto it = blocked.cbegin(); it != blocked.cend(); ++it)
        people.append({it.key(), it.value()});
    // Empty usernames sort first, so people shown as "Someone" head the list. The uid decides
    // between "Ann" and "ann", which are equal in lower case; uids are the map's keys, so no two
    // rows tie.
    std::sort(people.begin(), people.end(), [](const BlockedPerson &a, const BlockedPerson &b) {
        const QString left = a.username.toLower();
        const QString right = b.username.toLower();
        return left != right ? left < right : a.uid < b.uid;
    });
    return people;
}

} // namespace FriendsText
