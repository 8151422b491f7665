#pragma once

#include "account/friend_records.h"
#include "account/notification_entry.h"
#include "model/archive_category.h"
#include "model/archive_event.h"
#include "model/concert_show.h"
#include "model/contributor_permission.h"
#include "model/tagged_friend.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// The create-archive sheet's words and the pure rules behind what it shows
// and what a new archive is made of.
namespace CreateArchiveText {

inline const QString title = QStringLiteral("Create Archive");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString done = QStringLiteral("Done");
inline const QString nameLabel = QStringLiteral("Archive Name");
inline const QString categoryLabel = QStringLiteral("Category");
inline const QString permissionsLabel = QStringLiteral("Contributor Permissions");
inline const QString festivalPlaceholder = QStringLiteral("e.g. Harbour Lights 2025, Northern Sound...");
inline const QString createLabel = QStringLiteral("Create Archive");
inline const QString creatingLabel = QStringLiteral("Creating...");
// While the owner gives the backend access to their Drive in the browser.
inline const QString finishInBrowser = QStringLiteral("Finish in your browser…");
inline const QString nameHint = QStringLiteral("Add an archive name above");

// What stops a creation.
inline const QString signInFirst = QStringLiteral("Please sign in with Google first (☰ menu → Google Drive).");
inline const QString sessionExpired =
    QStringLiteral("Your Google session expired — please sign out and back in (☰ menu).");
inline const QString driveNotConnected =
    QStringLiteral("Google Drive didn't connect, so the archive wasn't made. Click Create to try again.");
inline const QString foldersFailed =
    QStringLiteral("We couldn't make the archive's folders in your Google Drive. Click Create to try again.");

// Held back for owners not on the allow-list of archive creators.
inline const QString gateNotice = QStringLiteral("Archive creation is invite-only during the beta.");
inline const QString requestAccess = QStringLiteral("Request Access");
inline const QString requestAccessNote = QStringLiteral("One click — the Loomvale team approves founding owners.");
inline const QString requestSent =
    QStringLiteral("Request sent! You'll be able to create archives once it's approved — usually fast.");

// Events card.
inline const QString eventsLabel = QStringLiteral("Event or Location");
inline const QString uploadEvents = QStringLiteral("Upload Events (CSV or calendar file)");
inline const QString editorCaption = QStringLiteral(
    "Venue search with map results, date, showtimes, match radius. When you save it appears above, in this archive "
    "and nowhere else.");

// Tag-friends cards.
inline const QString tagFriends = QStringLiteral("Tag Friends");
inline const QString addFriends = QStringLiteral("Add");
inline const QString tagFriendsNote = QStringLiteral("Tag friends who are contributing to this archive");
inline const QString createdTagEmpty = QStringLiteral("Tag friends to suggest them as contributors");

// Gallery card.
inline const QString galleryOptIn = QStringLiteral("Create a mirrored gallery in my Google Photos");
inline const QString galleryNote = QStringLiteral(
    "Gallery creation uses twice as much space within your Google account. If you choose to do this later, see our ");
inline const QString galleryNoteLink = QStringLiteral("FAQ");
inline const QString galleryNoteEnd = QStringLiteral(" for instructions.");
inline const QString connectPhotos = QStringLiteral("Connect your Google Photos to set up a gallery, too");
inline const QString photosFailed = QStringLiteral("Couldn't connect Google Photos — please try again.");

// Archive-created screen.
inline const QString createdTitle = QStringLiteral("Archive Created!");
inline const QString shareCodeLabel = QStringLiteral("Share this invite code:");
inline const QString copyCode = QStringLiteral("Copy Code");
inline const QString shareInvite = QStringLiteral("Share Invite");
inline const QString myDrive = QStringLiteral("My Drive ↗");
inline const QString myGallery = QStringLiteral("My gallery ↗");
inline const QString galleryFailed = QStringLiteral("The gallery switch didn't save — we'll sort it out with you.");
inline const QString ownerStatusUnchecked = QStringLiteral(
    "We couldn't check that your Google Drive is connected with Loomvale. If photos don't arrive, connect it again "
    "from the ☰ menu.");

// The folders made under every new archive's own folder, by parent.
inline const QString proContentFolder = QStringLiteral("_Pro Content");
inline const QStringList proContentSubFolders{QStringLiteral("Pro Shots"), QStringLiteral("Board Audio")};
inline const QString longFormFolder = QStringLiteral("_Long Form");

QString segmentLabel(ArchiveCategory category);
QString namePlaceholder(ArchiveCategory category);
QString seriesSwitchLabel(ArchiveCategory category);
QString permissionCaption(ContributorPermission permission);
// Any character counts: a name of spaces enables Create.
bool createEnabled(const QString &archiveName, bool isCreating);
// Closing the form would throw away what the owner typed: a name other than
// the one suggested, or a series name.
bool hasTypedInput(const QString &archiveName, const QString &festivalName, const std::optional<QString> &prefillName);
// "1 event for this archive", "3 events for this archive".
QString chosenEventsHeader(int count);
QString editorButtonLabel(bool anyChosen);
QString autoInviteLabel(int count);
QString tagFormEmptyText(bool hasFriends);
QString deliverySentence(ArchiveCategory category);

// Music is stored as no category at all.
std::optional<QString> storedCategory(ArchiveCategory category);
// The festival name an archive stores: even an empty one while the switch is on.
std::optional<QString> storedFestival(bool hasFestival, const QString &festivalName);
// The folders from "Loomvale" down to the archive's own.
QStringList archiveFolderPath(const QString &archiveName, bool hasFestival, const QString &festivalName);
// Only the first four characters of the name give the code its letters.
QString codeSeed(const QString &archiveName);

// The saved events chosen, in the store's order; ids not in the store are left out.
QList<ConcertShow> selectedShows(const QList<ConcertShow> &shows, const QSet<QUuid> &chosen);
// A handed-in event alone, else the chosen saved events, else none.
QList<ArchiveEvent> archiveEvents(const std::optional<ArchiveEvent> &prefillEvent, bool useExistingEvent,
                                  const QSet<QUuid> &chosen, const QList<ConcertShow> &shows);
QList<QUuid> archiveEventIds(const std::optional<ArchiveEvent> &prefillEvent, bool useExistingEvent,
                             const QSet<QUuid> &chosen);

// Appends the picked friends not tagged yet, in the order picked.
QList<TaggedFriend> withPickedFriends(QList<TaggedFriend> tagged, const QList<FriendRecord> &picked);
QList<TaggedFriend> withoutFriend(QList<TaggedFriend> tagged, const QString &uid);
// One of each friend, first place kept.
QList<TaggedFriend> distinctFriends(const QList<TaggedFriend> &friends);
NotificationEntry archiveInvitation(const TaggedFriend &friendToInvite, const QString &inviteCode,
                                    const QString &archiveName, const QString &ownerEmail, const QDateTime &now);

// What the owner-status reply's body says of the Drive connection, whatever
// the HTTP status. Only a JSON object holding a Boolean "connected" answers;
// anything else (no reply included) is unknown.
enum class DriveConnection { connected, notConnected, unknown };
DriveConnection driveConnection(const QByteArray &body);
// The reply's Boolean "photosConnected" (false when missing or not a
// Boolean); nothing when the body is not a JSON object.
std::optional<bool> photosConnected(const QByteArray &body);
// The address of the owner-status check: every character of the e-mail that
// isn't unreserved is percent-encoded, so a "+" reaches the backend as one.
QUrl ownerStatusUrl(const QUrl &functionUrl, const QString &email);
// A 2xx reply whose JSON object holds "ok": true.
bool galleryReplyOk(int status, const QByteArray &body);

} // namespace CreateArchiveText
