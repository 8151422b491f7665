#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

class LVBlockList;

enum class NotificationType { friendRequest, friendAccepted, archiveInvite, friendTagged, archiveContribution, friendShared };
enum class NotificationStatus { unread, read, deferred, actioned };

QString notificationTypeText(NotificationType type);
std::optional<NotificationType> notificationTypeFromText(const QString &text);
QString notificationStatusText(NotificationStatus status);
std::optional<NotificationStatus> notificationStatusFromText(const QString &text);

// One notice of a user's inbox, "notification_ledger/<recipient>/<id>".
struct NotificationEntry {
    QString id; // a fresh upper-case UUID per recipient, made by the sender
    NotificationType type = NotificationType::friendRequest;
    QString recipientUid;
    QString message;
    std::optional<QHash<QString, QString>> metadata; // "senderUid" names who sent it
    QString createdAt; // ISO 8601 UTC to the second
    NotificationStatus status = NotificationStatus::unread;

    // Invitations and tag notices still waiting for an answer.
    bool isActionable() const;
    QString senderUid() const { return metadata ? metadata->value(QStringLiteral("senderUid")) : QString(); }

    QJsonObject toJson() const;
    // A stored notice of the recipient's inbox; nothing when it can't be read
    // or comes from a blocked sender. The stored recipient is not trusted.
    static std::optional<NotificationEntry> fromStored(const QJsonValue &value, const QString &recipientUid,
                                                       const LVBlockList &blocks);

    friend bool operator==(const NotificationEntry &, const NotificationEntry &) = default;
};
