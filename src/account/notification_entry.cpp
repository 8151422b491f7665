/*
 * Converts notices between NotificationEntry and the JSON kept in the database. Two tables pair
 * the enumerators with their stored words and serve both directions, so writing and reading can't
 * drift apart. Writing always succeeds, while reading checks the required fields and the block
 * list and gives nothing when either fails.
 */
#include "account/notification_entry.h"

#include "gates/lv_block_list.h"

#include <QJsonValue>

namespace {
// Each enumerator needs a row here, because textOf() has no answer for one that is missing. The
// words are the stored form: changing one makes notices already written with it unreadable.
constexpr std::pair<NotificationType, const char *> kTypes[] = {
    {NotificationType::friendRequest, "friend_request"},   {NotificationType::friendAccepted, "friend_accepted"},
    {NotificationType::archiveInvite, "archive_invite"},   {NotificationType::friendTagged, "friend_tagged"},
    {NotificationType::archiveContribution, "archive_contribution"}, {NotificationType::friendShared, "friend_shared"},
};
// The same rule holds for these words, except that an unknown status doesn't reject a notice;
// fromStored() then falls back.
constexpr std::pair<NotificationStatus, const char *> kStatuses[] = {
    {NotificationStatus::unread, "unread"},
    {NotificationStatus::read, "read"},
    {NotificationStatus::deferred, "deferred"},
    {NotificationStatus::actioned, "actioned"},
};

// Taking the table by reference to an array lets the compiler deduce its length, so one template
// serves both tables.
template <typename Enum, size_t N>
QString textOf(const std::pair<Enum, const char *> (&table)[N], Enum value)
{
    for (const auto &[candidate, text] : table) {
        if (candidate == value)
            return QString::fromLatin1(text);
    }
    // Getting here is undefined behaviour, not an error value, so a new enumerator and its row
    // must be added together.
    Q_UNREACHABLE();
}

// The match is exact and case matters: "unread" is found, "Unread" is not.
template <typename Enum, size_t N>
std::optional<Enum> valueOf(const std::pair<Enum, const char *> (&table)[N], const QString &text)
{
    for (const auto &[value, candidate] : table) {
        if (text == QLatin1String(candidate))
            return value;
    }
    return std::nullopt;
}
} // namespace

QString notificationTypeText(NotificationType type) { return textOf(kTypes, type); }
std::optional<NotificationType> notificationTypeFromText(const QString &text) { return valueOf(kTypes, text); }
QString notificationStatusText(NotificationStatus status) { return textOf(kStatuses, status); }
std::optional<NotificationStatus> notificationStatusFromText(const QString &text) { return valueOf(kStatuses, text); }

bool NotificationEntry::isActionable() const
{
    // Both halves must hold. A deferred archiveInvite is actionable, a deferred friendRequest is
    // not, and an archiveInvite stops being so once it is read or actioned.
    return (type == NotificationType::archiveInvite || type == NotificationType::friendTagged)
        && (status == NotificationStatus::unread || status == NotificationStatus::deferred);
}

QJsonObject NotificationEntry::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), notificationTypeText(type)},
                       {QStringLiteral("recipientUid"), recipientUid},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("createdAt"), createdAt},
                       {QStringLiteral("status"), notificationStatusText(status)}};
    // Without metadata the key is left out altogether, while an empty map is written as an empty
    // object.
    if (metadata) {
        QJsonObject details;
        for (auto it = metadata->cbegin(); it != metadata->cend(); ++it)
            details.insert(it.key(), it.value());
        object.insert(QStringLiteral("metadata"), details);
    }
    return object;
}

std::optional<NotificationEntry> NotificationEntry::fromStored(const QJsonValue &value, const QString &recipientUid,
                                                               const LVBlockList &blocks)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue message = object.value(QStringLiteral("message"));
    const QJsonValue createdAt = object.value(QStringLiteral("createdAt"));
    // A missing type, or one that isn't text, finds no row in the table, so it is rejected below
    // together with unknown words.
    const std::optional<NotificationType> type
        = notificationTypeFromText(object.value(QStringLiteral("type")).toString());
    if (!id.isString() || !type || !message.isString() || !createdAt.isString())
        return std::nullopt;

    NotificationEntry entry;
    entry.id = id.toString();
    entry.type = *type;
    // The recipient comes from the inbox being read; a "recipientUid" in the stored object is
    // ignored.
    entry.recipientUid = recipientUid;
    entry.message = message.toString();
    entry.createdAt = createdAt.toString();
    const QJsonValue metadata = object.value(QStringLiteral("metadata"));
    if (metadata.isObject()) {
        QHash<QString, QString> details;
        const QJsonObject fields = metadata.toObject();
        // Metadata is taken whole or not at all. With {"senderUid": "u1", "count": 3} the number
        // ends the loop and the entry keeps no metadata, though the notice itself is still read.
        bool allText = true;
        for (auto it = fields.begin(); it != fields.end() && allText; ++it) {
            allText = it.value().isString();
            details.insert(it.key(), it.value().toString());
        }
        if (allText)
            entry.metadata = details;
    }
    // This has to follow the metadata, since senderUid() looks there.
    if (blocks.isBlocked(entry.senderUid()))
        return std::nullopt;

    // The status word wins over the boolean: {"status": "deferred", "read": true} is deferred, and
    // {"read": true} alone is read. With neither, the entry keeps its default, unread.
    const QJsonValue read = object.value(QStringLiteral("read"));
    if (const auto status = notificationStatusFromText(object.value(QStringLiteral("status")).toString()))
        entry.status = *status;
    else if (read.isBool())
        entry.status = read.toBool() ? NotificationStatus::read : NotificationStatus::unread;
    return entry;
}
