#pragma once

#include "account/friend_records.h"
#include "model/archive.h"
#include "model/tagged_friend.h"

#include <QList>
#include <QString>

// The words and small rules of the detail page's invite-code, tagged-friends
// and contributor-seats cards.
namespace ArchiveCardsText {

inline const QString inviteCode = QStringLiteral("Invite Code");
inline const QString noInviteCode = QStringLiteral("No invite code generated");
inline const QString copy = QStringLiteral("Copy");
inline const QString share = QStringLiteral("Share");

inline const QString whosIn = QStringLiteral("Who's In This Archive");
inline const QString tag = QStringLiteral("Tag");
inline const QString tagHint = QStringLiteral("Tag friends on this archive");
inline const QString noTaggedFriends = QStringLiteral("Tag friends who are contributing to this archive");
inline const QString shareWithTagged = QStringLiteral("Share Invite with Tagged Friends");
inline const QString untagHint = QStringLiteral("Untag %1");

inline const QString contributorSeats = QStringLiteral("Contributor Seats");
inline const QString checkingSeats = QStringLiteral("Checking seats\u2026");
inline const QString seatNote =
    QStringLiteral("A seat is claimed the first time someone uploads. Joining and scanning are always free.");
inline const QString requestMoreSeats = QStringLiteral("Request More Seats");
inline const QString sendingRequest = QStringLiteral("Sending request\u2026");
inline const QString requestSent = QStringLiteral("Request sent \u2014 we'll be in touch.");
inline const QString requestFailed =
    QStringLiteral("Couldn't send the request, so nobody has seen it yet. Try again with a connection.");
inline const QString noFolderForSeats =
    QStringLiteral("Seats can be requested once the archive has its Drive folder.");

// The archive's tagged friends; an archive without a list has none.
QList<TaggedFriend> taggedFriends(const Archive &archive);
// The archive without any entry of the friend's uid, the others in their
// order; a list that loses its last entry stays, empty.
Archive untagged(Archive archive, const QString &uid);
// The archive with the friends chosen added after those already tagged,
// leaving out anyone tagged already or chosen twice.
Archive withFriendsTagged(Archive archive, const QList<FriendRecord> &chosen);
// The owner shares the invitation from the card once someone is tagged on
// an archive that has a code.
bool offersTaggedShare(const Archive &archive);

// "3 of 10 seats used", both numbers in plain decimal.
QString seatsLine(qint64 used, qint64 cap);
// No seat is left: the line and the bar turn red.
bool seatsFull(qint64 used, qint64 cap);
// How far the bar is filled, from 0 to 1; empty for a cap below one.
double seatsFilled(qint64 used, qint64 cap);
// Only an archive with a Drive folder has a key to ask under.
bool canRequestSeats(const Archive &archive);

} // namespace ArchiveCardsText
