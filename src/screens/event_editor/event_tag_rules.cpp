/*
 * Turns tags, saved events and archives into new values, leaving its arguments unchanged and
 * keeping nothing between calls. tagNotice builds on eventLabel and numberText, but takes the
 * joined archive codes and the sender ready-made, so one set can serve the notices of all tagged
 * friends. tagNotice and groupArchiveEvent draw fresh identifiers, so calling either twice gives
 * two distinct records.
 */
#include "screens/event_editor/event_tag_rules.h"

#include "account/iso_time.h"
#include "platform/json_codec.h"

namespace EventTagRules {

QList<TaggedFriend> withAdded(const QList<TaggedFriend> &tags, const QList<FriendRecord> &records)
{
    QList<TaggedFriend> result = tags;
    for (const FriendRecord &record : records) {
        // The check runs against the growing result, not the original tags, so a user repeated
        // within the records is added once: tags [a] with records [b, a, b] give [a, b].
        const bool tagged = std::any_of(result.begin(), result.end(),
                                        [&](const TaggedFriend &tag) { return tag.uid == record.uid; });
        if (!tagged)
            result.append({record.uid, record.username, record.email});
    }
    return result;
}

QList<TaggedFriend> withoutTag(const QList<TaggedFriend> &tags, const TaggedFriend &tag)
{
    QList<TaggedFriend> result = tags;
    // Only the user identifier is compared, so a tag with an outdated name or e-mail still
    // matches. Without a match the list comes back unchanged.
    result.removeIf([&](const TaggedFriend &kept) { return kept.uid == tag.uid; });
    return result;
}

QString senderName(const std::optional<QString> &username, const std::optional<QString> &email)
{
    // A present but empty value counts as missing and falls through to the next choice.
    if (username && !username->isEmpty())
        return *username;
    if (email && !email->isEmpty())
        return *email;
    return QStringLiteral("Someone");
}

QString eventLabel(const QString &eventName, const QString &venue)
{
    return eventName.isEmpty() ? venue : eventName + QStringLiteral(" @ ") + venue;
}

QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A plain whole number such as 3 prints as "3" and gets ".0". Text with a point or an
    // exponent, like "1e+20", is left alone, and the n and i tests keep "nan" and "inf" from
    // gaining a suffix.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString linkedArchiveCodes(const QList<Archive> &archives, const QUuid &eventId)
{
    QStringList codes;
    for (const Archive &archive : archives) {
        // The code's presence is tested before it is dereferenced, so this order must stay.
        if (archive.eventIds.contains(eventId) && archive.inviteCode && !archive.inviteCode->isEmpty())
            codes.append(*archive.inviteCode);
    }
    return codes.join(u',');
}

NotificationEntry tagNotice(const TaggedFriend &friendTagged, const ConcertShow &saved, double formRadiusKm,
                            const QString &linkedCodes, const Sender &sender, const QDateTime &now)
{
    const QString label = eventLabel(saved.eventName, saved.venue);
    NotificationEntry entry;
    entry.id = JsonCodec::uuidText(QUuid::createUuid());
    entry.type = NotificationType::friendTagged;
    entry.recipientUid = friendTagged.uid;
    entry.message = sender.name + QStringLiteral(" tagged you at ") + label;
    // The metadata holds only strings, hence the number and date conversions. The "eventName"
    // entry carries the combined label, while the venue is also sent separately.
    entry.metadata = QHash<QString, QString>{
        {QStringLiteral("eventId"), JsonCodec::uuidText(saved.id)},
        {QStringLiteral("eventName"), label},
        {QStringLiteral("eventVenue"), saved.venue},
        {QStringLiteral("eventDate"), isoTimeText(saved.date)},
        {QStringLiteral("eventLat"), numberText(saved.latitude)},
        {QStringLiteral("eventLon"), numberText(saved.longitude)},
        {QStringLiteral("eventRadius"), numberText(formRadiusKm)},
        {QStringLiteral("senderUid"), sender.uid},
        {QStringLiteral("senderUsername"), sender.name},
        {QStringLiteral("linkedArchiveCodes"), linkedCodes},
    };
    entry.createdAt = isoTimeText(now);
    entry.status = NotificationStatus::unread;
    return entry;
}

bool opensGroupArchive(bool createFriendsArchive, const QList<TaggedFriend> &tags, bool signedIn)
{
    return createFriendsArchive && !tags.isEmpty() && signedIn;
}

QString groupArchiveName(const QString &eventName, const QString &venue, const QDateTime &day, const QLocale &locale)
{
    const QString base = eventName.isEmpty() ? venue : eventName;
    // Conversion to local time comes before the date is taken: 02:00 UTC on July 5 reads "7/4" in
    // a zone five hours behind UTC.
    return base + QStringLiteral(" – ") + locale.toString(day.toLocalTime().date(), QStringLiteral("M/d"))
        + QStringLiteral(" Friends");
}

std::optional<ArchiveEvent> groupArchiveEvent(const ConcertShow &saved)
{
    if (saved.venue.isEmpty())
        return std::nullopt;
    ArchiveEvent event = ArchiveEvent::fromShow(saved);
    // Replaces whatever identifier fromShow set, so the archive's copy does not share the saved
    // show's.
    event.id = QUuid::createUuid();
    return event;
}

} // namespace EventTagRules
