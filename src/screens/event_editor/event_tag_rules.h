#pragma once

#include "account/friend_records.h"
#include "account/notification_entry.h"
#include "model/archive.h"
#include "model/archive_event.h"
#include "model/concert_show.h"
#include "model/tagged_friend.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

// The event editor's rules for the friends tagged at an event: the tags
// themselves, the "tagged you" notice each friend receives about the saved
// event, and the group archive offered to them after the save.
namespace EventTagRules {

// The tags with a tag for each record appended in the given order, skipping
// records whose user is already tagged.
QList<TaggedFriend> withAdded(const QList<TaggedFriend> &tags, const QList<FriendRecord> &records);
// The tags without any for that friend's user.
QList<TaggedFriend> withoutTag(const QList<TaggedFriend> &tags, const TaggedFriend &tag);

// Who the notice names as its sender: the username, else the e-mail, else "Someone".
QString senderName(const std::optional<QString> &username, const std::optional<QString> &email);
// "Name @ Venue", or the venue alone without a name.
QString eventLabel(const QString &eventName, const QString &venue);
// The shortest decimal text that reads back to the same number, a whole
// number with ".0": "0.5", "-12.25", "1.0".
QString numberText(double value);
// The invite codes of the archives that hold the event, in the archives'
// order (those without a code skipped), joined by ",".
QString linkedArchiveCodes(const QList<Archive> &archives, const QUuid &eventId);

struct Sender {
    QString uid;  // empty when signed out
    QString name; // senderName()
};

// The notice telling a tagged friend about a saved event. Only an event that
// was stored is named, so the friend's answer always finds it. The radius is
// the form's, not the one a drawn area gives the event.
NotificationEntry tagNotice(const TaggedFriend &friendTagged, const ConcertShow &saved, double formRadiusKm,
                            const QString &linkedCodes, const Sender &sender, const QDateTime &now);

// After a save the group-archive form opens instead of the editor closing:
// asked for, with friends tagged, while signed in.
bool opensGroupArchive(bool createFriendsArchive, const QList<TaggedFriend> &tags, bool signedIn);
// The group archive's name: the event's name (else its venue), " – ", the
// day as "M/d" in the locale, " Friends".
QString groupArchiveName(const QString &eventName, const QString &venue, const QDateTime &day,
                         const QLocale &locale = QLocale());
// The group archive's event: the saved event under an identifier of its
// own; none without a venue.
std::optional<ArchiveEvent> groupArchiveEvent(const ConcertShow &saved);

inline const QString cardTitle = QStringLiteral("Tag Friends");
inline const QString addLabel = QStringLiteral("Add");
inline const QString cardNote = QStringLiteral("Let friends know you were here together");
inline const QString noFriendsText = QStringLiteral("No friends on Loomvale yet");
inline const QString inviteButton = QStringLiteral("Invite a Friend");
inline const QString noneTaggedText = QStringLiteral("No friends tagged yet");
inline const QString groupArchiveTitle = QStringLiteral("Create Group Archive");
inline const QString groupArchiveNote = QStringLiteral("A shared archive for you and your tagged friends");
inline const QString removeTagName = QStringLiteral("Remove tag");

} // namespace EventTagRules
