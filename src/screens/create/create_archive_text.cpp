/*
 * Holds the rules the sheet applies without touching the network or a widget: wording for a
 * category, permission or count, the values a new archive stores, and the reading of backend
 * replies. The functions keep no state; each works from its arguments, and archiveInvitation also
 * draws a fresh id. Choices pass through in steps: the chosen ids pick shows from the saved list,
 * and those shows become the archive's events. The three reply readers share one parser, which
 * yields nothing for a body that isn't a JSON object, and each reader decides what that means for
 * its caller.
 */
#include "screens/create/create_archive_text.h"

#include "account/iso_time.h"
#include "platform/json_codec.h"
#include "google/upload_names.h"

#include <QJsonDocument>
#include <QJsonObject>


namespace CreateArchiveText {

QString segmentLabel(ArchiveCategory category)
{
    switch (category) {
    case ArchiveCategory::music:
        return QStringLiteral("Music");
    case ArchiveCategory::wedding:
        return QStringLiteral("Weddings");
    case ArchiveCategory::sports:
        return QStringLiteral("Sports");
    case ArchiveCategory::generic:
        return QStringLiteral("General");
    }
    // Reached only by a value outside the four cases. The switch has no default, so a compiler
    // that checks enum coverage can point here when a category is added; the next two functions
    // are built the same way.
    return {};
}

QString namePlaceholder(ArchiveCategory category)
{
    switch (category) {
    case ArchiveCategory::music:
        return QStringLiteral("e.g. Summer Tour 2026");
    case ArchiveCategory::wedding:
        return QStringLiteral("e.g. Sam & Alex — June 2027");
    case ArchiveCategory::sports:
        return QStringLiteral("e.g. 2026 Season");
    case ArchiveCategory::generic:
        return QStringLiteral("e.g. The Reunion 2026");
    }
    return {};
}

QString seriesSwitchLabel(ArchiveCategory category)
{
    switch (category) {
    case ArchiveCategory::music:
        return QStringLiteral("Part of a festival");
    case ArchiveCategory::wedding:
        return QStringLiteral("Part of a wedding weekend");
    case ArchiveCategory::sports:
        return QStringLiteral("Part of a tournament");
    case ArchiveCategory::generic:
        return QStringLiteral("Part of a series");
    }
    return {};
}

QString permissionCaption(ContributorPermission permission)
{
    // Anything other than uploadOnly gets the wider caption, so a third permission would need its
    // own branch here.
    return permission == ContributorPermission::uploadOnly
        ? QStringLiteral("Contributors can only scan and upload media")
        : QStringLiteral("Contributors can also add events to this archive");
}

bool createEnabled(const QString &archiveName, bool isCreating)
{
    return !archiveName.isEmpty() && !isCreating;
}

bool hasTypedInput(const QString &archiveName, const QString &festivalName, const std::optional<QString> &prefillName)
{
    // An empty optional equals no string, so without a suggestion any non-empty name counts as
    // typed. With "Tour" suggested, "Tour" is not typed input, "Tour 2" is, and a name cleared to
    // nothing is not.
    return (!archiveName.isEmpty() && archiveName != prefillName) || !festivalName.isEmpty();
}

QString chosenEventsHeader(int count)
{
    // Only 1 takes the singular: 0 gives "0 events for this archive".
    return QString::number(count) + (count == 1 ? QStringLiteral(" event") : QStringLiteral(" events"))
        + QStringLiteral(" for this archive");
}

QString editorButtonLabel(bool anyChosen)
{
    return anyChosen ? QStringLiteral("Add Another Event") : QStringLiteral("Create Event");
}

QString autoInviteLabel(int count)
{
    return QStringLiteral("Auto-Inviting ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" Friend") : QStringLiteral(" Friends"));
}

QString tagFormEmptyText(bool hasFriends)
{
    return hasFriends ? QStringLiteral("No friends tagged yet")
                      : QStringLiteral("No friends on Loomvale yet — add them from the Friends menu");
}

QString deliverySentence(ArchiveCategory category)
{
    const QString who = category == ArchiveCategory::music ? QStringLiteral("Fans' photos")
                                                           : QStringLiteral("Contributor photos");
    return who
        + QStringLiteral(" will be delivered to your Google Drive and mirrored into your Google Photos gallery — "
                         "automatically and chronologically.");
}

std::optional<QString> storedCategory(ArchiveCategory category)
{
    if (category == ArchiveCategory::music)
        return std::nullopt;
    return archiveCategoryText(category);
}

std::optional<QString> storedFestival(bool hasFestival, const QString &festivalName)
{
    if (!hasFestival)
        return std::nullopt;
    return festivalName;
}

QStringList archiveFolderPath(const QString &archiveName, bool hasFestival, const QString &festivalName)
{
    // With the switch on, "Harbour" and "Tour" give root, Harbour, Tour. With the switch on but no
    // festival name the path is root, Tour: an empty name makes no folder level, although
    // storedFestival still keeps it.
    QStringList path{UploadNames::kRootFolderName};
    if (hasFestival && !festivalName.isEmpty())
        path << festivalName;
    path << archiveName;
    return path;
}

QString codeSeed(const QString &archiveName)
{
    // A shorter name is returned whole: "Summer Tour" gives "Summ", "Jo" gives "Jo". left counts
    // UTF-16 units, so an emoji can use up two of the four.
    return archiveName.left(4);
}

QList<ConcertShow> selectedShows(const QList<ConcertShow> &shows, const QSet<QUuid> &chosen)
{
    QList<ConcertShow> selected;
    // Walks the list rather than the set, because a QSet has no order of its own to keep.
    for (const ConcertShow &show : shows)
        if (chosen.contains(show.id))
            selected << show;
    return selected;
}

QList<ArchiveEvent> archiveEvents(const std::optional<ArchiveEvent> &prefillEvent, bool useExistingEvent,
                                  const QSet<QUuid> &chosen, const QList<ConcertShow> &shows)
{
    if (prefillEvent)
        return {*prefillEvent};
    QList<ArchiveEvent> events;
    if (useExistingEvent)
        for (const ConcertShow &show : selectedShows(shows, chosen))
            events << ArchiveEvent::fromShow(show);
    return events;
}

QList<QUuid> archiveEventIds(const std::optional<ArchiveEvent> &prefillEvent, bool useExistingEvent,
                             const QSet<QUuid> &chosen)
{
    // The ids come out in the set's arbitrary order, so they can't be matched by position with
    // what archiveEvents returns.
    if (useExistingEvent)
        return chosen.values();
    if (prefillEvent)
        return {prefillEvent->id};
    return {};
}

QList<TaggedFriend> withPickedFriends(QList<TaggedFriend> tagged, const QList<FriendRecord> &picked)
{
    for (const FriendRecord &record : picked) {
        // The test runs against the growing list, so a friend picked twice is added once: a
        // tagged, then b, b, a picked, gives a, b. A friend already there keeps the username and
        // e-mail stored with the tag.
        const bool present = std::any_of(tagged.cbegin(), tagged.cend(),
                                         [&](const TaggedFriend &friendTagged) { return friendTagged.uid == record.uid; });
        if (!present)
            tagged << TaggedFriend{.uid = record.uid, .username = record.username, .email = record.email};
    }
    return tagged;
}

QList<TaggedFriend> withoutFriend(QList<TaggedFriend> tagged, const QString &uid)
{
    // Takes out every entry with this uid, repeated ones included; an unknown uid changes nothing.
    // The list is a by-value parameter, so the caller's own stays as it was.
    tagged.removeIf([&](const TaggedFriend &friendTagged) { return friendTagged.uid == uid; });
    return tagged;
}

QList<TaggedFriend> distinctFriends(const QList<TaggedFriend> &friends)
{
    QList<TaggedFriend> distinct;
    QSet<QString> seen;
    // Friends are the same when their uids match, whatever the username or e-mail: uids a, b, a
    // give a, b with the first a's details.
    for (const TaggedFriend &friendTagged : friends)
        if (!seen.contains(friendTagged.uid)) {
            seen.insert(friendTagged.uid);
            distinct << friendTagged;
        }
    return distinct;
}

NotificationEntry archiveInvitation(const TaggedFriend &friendToInvite, const QString &inviteCode,
                                    const QString &archiveName, const QString &ownerEmail, const QDateTime &now)
{
    NotificationEntry entry;
    // Each call draws a new id, so calling twice for one friend makes two separate entries.
    entry.id = JsonCodec::uuidText(QUuid::createUuid());
    entry.type = NotificationType::archiveInvite;
    entry.recipientUid = friendToInvite.uid;
    entry.message = ownerEmail + QStringLiteral(" invited you to ") + archiveName;
    // The invite code travels in the metadata alone; the message names just the owner and the
    // archive.
    entry.metadata = QHash<QString, QString>{{QStringLiteral("archiveInviteCode"), inviteCode},
                                             {QStringLiteral("archiveName"), archiveName},
                                             {QStringLiteral("ownerEmail"), ownerEmail}};
    entry.createdAt = isoTimeText(now);
    entry.status = NotificationStatus::unread;
    return entry;
}

namespace {
// An empty or cut-off body fails to parse, and an array parses without being an object; both give
// nothing.
std::optional<QJsonObject> replyObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
} // namespace

DriveConnection driveConnection(const QByteArray &body)
{
    // Read whatever the status: a refusal may still say "connected": false.
    // The backend's error objects ("email_mismatch", "unauthenticated") carry
    // no Boolean, so they read as unknown rather than as connected.
    const std::optional<QJsonObject> object = replyObject(body);
    if (!object)
        return DriveConnection::unknown;
    // A missing key reads as an undefined value, which isn't a Boolean, so it takes the same path
    // as the text "true" or the number 1.
    const QJsonValue connected = object->value(QStringLiteral("connected"));
    if (!connected.isBool())
        return DriveConnection::unknown;
    return connected.toBool() ? DriveConnection::connected : DriveConnection::notConnected;
}

std::optional<bool> photosConnected(const QByteArray &body)
{
    const std::optional<QJsonObject> object = replyObject(body);
    if (!object)
        return std::nullopt;
    const QJsonValue value = object->value(QStringLiteral("photosConnected"));
    return value.isBool() && value.toBool();
}

QUrl ownerStatusUrl(const QUrl &functionUrl, const QString &email)
{
    QUrl url = functionUrl;
    // The e-mail is encoded beforehand, "a+b" becoming "a%2Bb", and StrictMode takes those percent
    // signs as they are. setQuery replaces any query the function's address already had.
    url.setQuery(QStringLiteral("email=") + QString::fromLatin1(QUrl::toPercentEncoding(email)), QUrl::StrictMode);
    return url;
}

bool galleryReplyOk(int status, const QByteArray &body)
{
    // Status and body must both agree: a 204 with no body fails, and so does a 200 holding "ok":
    // "true" as text.
    if (status < 200 || status >= 300)
        return false;
    const std::optional<QJsonObject> object = replyObject(body);
    if (!object)
        return false;
    const QJsonValue ok = object->value(QStringLiteral("ok"));
    return ok.isBool() && ok.toBool();
}

} // namespace CreateArchiveText
