#pragma once

#include "account/notification_entry.h"

#include <QDateTime>
#include <QString>

// The words of the notifications screen and its small rules.
namespace NotificationsText {

inline const QString title = QStringLiteral("Notifications");
inline const QString markRead = QStringLiteral("Mark Read");
inline const QString done = QStringLiteral("Done");
inline const QString emptyHeadline = QStringLiteral("No notifications yet");
inline const QString emptyCaption = QStringLiteral("Friend requests, tags, and activity will show up here.");
inline const QString loading = QStringLiteral("Loading notifications…");
inline const QString readFailedHeadline = QStringLiteral("Couldn't load your notifications");
inline const QString readFailedCaption = QStringLiteral("Check your connection and try again.");
// Above notices read earlier, when reading them afresh failed.
inline const QString staleLine = QStringLiteral("Couldn't refresh. These may be out of date.");
inline const QString tryAgain = QStringLiteral("Try Again");
inline const QString needsAttention = QStringLiteral("Needs Your Attention");
inline const QString earlier = QStringLiteral("Earlier");
inline const QString tapToRespond = QStringLiteral("Click to respond");
inline const QString skipped = QStringLiteral("Skipped — click to respond");
inline const QString joinTitle = QStringLiteral("Join Archive?");
inline const QString joinFallback = QStringLiteral("You've been invited to join an archive.");
inline const QString join = QStringLiteral("Join");
inline const QString skipForNow = QStringLiteral("Skip for Now");
inline const QString archiveTitle = QStringLiteral("Archive");

// "Just now", "5m ago", "3h ago", "400d ago" from an ISO 8601 time without
// fractional seconds; empty when the text is no such time.
QString timeAgo(const QString &createdAt, const QDateTime &now);
// The symbol of a notice's type.
QString symbolOf(NotificationType type);
// The line under the message: nothing, "Tap to respond" or the skipped note.
QString callToRespond(const NotificationEntry &entry);

} // namespace NotificationsText
