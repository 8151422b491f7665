/*
 * Reduces a typed search and a friend's username and e-mail to lower-case text that can be
 * compared, tests one against the other, and picks the chosen friends for the answer.
 */
#include "screens/social/friend_picker_text.h"

#include "platform/horizontal_trim.h"

namespace FriendPickerText {

QString normalizedQuery(const QString &typed)
{
    // Trimming comes before the "@" test, so "  @Ann " becomes "ann"; "@@ann" keeps one "@".
    QString query = trimmedHorizontal(typed).toLower();
    if (query.startsWith(u'@'))
        query.remove(0, 1);
    return query;
}

QString searchKey(const FriendRecord &friendRecord)
{
    // A line break can't be typed into the one-line field, so no query spans both.
    return friendRecord.username.toLower() + u'\n' + friendRecord.email.toLower();
}

bool matches(const QString &searchKey, const QString &query)
{
    return query.isEmpty() || searchKey.contains(query);
}

QList<FriendRecord> chosenFriends(const QList<FriendRecord> &friends, const QSet<QString> &chosenUids)
{
    QList<FriendRecord> chosen;
    for (const FriendRecord &friendRecord : friends) {
        if (chosenUids.contains(friendRecord.uid))
            chosen.append(friendRecord);
    }
    return chosen;
}

} // namespace FriendPickerText
