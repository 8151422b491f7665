#pragma once

#include <QString>

struct ConcertShow;
struct MatchedPhoto;

// The names uploads get in Drive. Dates are written in the event calendar's
// zone with a fixed English form, so contributors in every zone and language
// put an event's files into one folder under the same kind of names.
namespace UploadNames {
// The top folder of uploads into the user's own Drive.
inline const QString kRootFolderName = QStringLiteral("Loomvale");

// "<name> @ <venue> - MMM dd yyyy", with " to <end>" for a range, " - All
// Time" for an all-time event, without " @ " for an unnamed event, and with no
// date at all when the event's date is unknown.
QString eventFolderName(const ConcertShow &event);
// The e-mail's part before "@", lower-cased, letters and digits only, at most
// 10 of them; "user" when none are left.
QString contributorSlug(const QString &email);
// "<capture time>_<slug>_<index + 1, three digits at least>.<extension>".
QString uploadFileName(const MatchedPhoto &item, int index, const QString &slug, bool original);
} // namespace UploadNames
