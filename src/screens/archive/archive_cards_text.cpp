/*
 * Holds the rules behind the archive cards as plain functions of their arguments. Those that
 * change an archive work on a copy and return it, so nothing is stored until the caller does so.
 */
#include "screens/archive/archive_cards_text.h"

#include <QSet>

#include <algorithm>

namespace ArchiveCardsText {

QList<TaggedFriend> taggedFriends(const Archive &archive)
{
    return archive.taggedFriends.value_or(QList<TaggedFriend>());
}

Archive untagged(Archive archive, const QString &uid)
{
    if (archive.taggedFriends)
        archive.taggedFriends->removeIf([&](const TaggedFriend &tagged) { return tagged.uid == uid; });
    return archive;
}

Archive withFriendsTagged(Archive archive, const QList<FriendRecord> &chosen)
{
    QList<TaggedFriend> friends = taggedFriends(archive);
    // Holds the uids already in the list and grows with each addition, so a friend chosen twice is
    // added once.
    QSet<QString> tagged;
    for (const TaggedFriend &known : friends)
        tagged.insert(known.uid);
    for (const FriendRecord &record : chosen) {
        if (tagged.contains(record.uid))
            continue;
        tagged.insert(record.uid);
        friends.append(TaggedFriend{record.uid, record.username, record.email});
    }
    // Set even when nobody was added, so an archive without a list gets an empty one.
    archive.taggedFriends = friends;
    return archive;
}

bool offersTaggedShare(const Archive &archive)
{
    return archive.isOwner && archive.inviteCode.has_value() && !taggedFriends(archive).isEmpty();
}

QString seatsLine(qint64 used, qint64 cap)
{
    return QString::number(used) + QStringLiteral(" of ") + QString::number(cap) + QStringLiteral(" seats used");
}

bool seatsFull(qint64 used, qint64 cap)
{
    return used >= cap;
}

double seatsFilled(qint64 used, qint64 cap)
{
    if (cap < 1)
        return 0.0;
    // 3 of 10 seats give 0.3; 12 of 10 are held at 1.0.
    return std::min(1.0, double(used) / double(cap));
}

bool canRequestSeats(const Archive &archive)
{
    return !archive.driveFolderId.isEmpty();
}

} // namespace ArchiveCardsText
