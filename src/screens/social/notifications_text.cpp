/*
 * Turns a notice's creation time, type and status into the strings its row shows. The functions
 * keep no state, and timeAgo takes the present moment as an argument.
 */
#include "screens/social/notifications_text.h"

#include <QRegularExpression>

namespace NotificationsText {

QString timeAgo(const QString &createdAt, const QDateTime &now)
{
    // Date, time and zone, no fractional seconds.
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:\d{2})$)"));
    // The shape is checked first because Qt::ISODate also accepts other forms, such as a bare
    // date. isValid() below then rejects well-shaped nonsense like month 13.
    if (!form.match(createdAt).hasMatch())
        return {};
    const QDateTime at = QDateTime::fromString(createdAt, Qt::ISODate);
    if (!at.isValid())
        return {};
    const qint64 seconds = at.secsTo(now);
    // A time ahead of now gives a negative count and also reads "Just now". Further down division
    // truncates: 3599 seconds is "59m ago", 7200 is "2h ago".
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    return QString::number(seconds / 86400) + QStringLiteral("d ago");
}

QString symbolOf(NotificationType type)
{
    switch (type) {
    case NotificationType::friendRequest:
        return QStringLiteral("person.badge.plus");
    case NotificationType::friendAccepted:
        return QStringLiteral("person.2.fill");
    case NotificationType::archiveInvite:
        return QStringLiteral("ticket.fill");
    case NotificationType::friendTagged:
        return QStringLiteral("photo"); // the kit draws no tag glyph
    case NotificationType::archiveContribution:
        return QStringLiteral("photo.on.rectangle.angled");
    case NotificationType::friendShared:
        return QStringLiteral("square.and.arrow.up"); // the kit's nearest share glyph
    }
    return {};
}

QString callToRespond(const NotificationEntry &entry)
{
    // Checked before isActionable(), so a deferred notice gets the skipped note whatever that
    // says.
    if (entry.status == NotificationStatus::deferred)
        return skipped;
    return entry.isActionable() ? tapToRespond : QString();
}

} // namespace NotificationsText
