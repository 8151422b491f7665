#pragma once

#include "model/archive.h"
#include "model/archive_event.h"
#include "model/contributor_permission.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

struct YearListRow;

// The detail screen's words and the small rules behind them.
namespace ArchiveDetailText {

inline const QString back = QStringLiteral("Archives");
inline const QString backHint = QStringLiteral("Back to your archives (Esc)");
inline const QString scanLabel = QStringLiteral("Scan for this archive's events");
inline const QString galleryLabel = QStringLiteral("Gallery \u2197");
inline const QString galleryCaption =
    QStringLiteral("This archive mirrors into your Google Photos \u2014 the gallery opens in your own account.");
inline const QString linkedEvents = QStringLiteral("Linked Events");
inline const QString addEvent = QStringLiteral("Add Event");
inline const QString noEvents = QStringLiteral("No events linked yet");
inline const QString noEventsHint = QStringLiteral("Link events so contributors can scan and upload photos.");
inline const QString importTourHistory = QStringLiteral("Import Tour History");
inline const QString viewInDrive = QStringLiteral("View in Google Drive");
inline const QString details = QStringLiteral("Details");
inline const QString ownerLabel = QStringLiteral("Owner");
inline const QString driveFolderLabel = QStringLiteral("Drive Folder");
inline const QString contributorsCanLabel = QStringLiteral("Contributors Can");
inline const QString deleteArchive = QStringLiteral("Delete Archive");
inline const QString deleteQuestion = QStringLiteral("Delete Archive?");
inline const QString deleteConfirm = QStringLiteral("Delete");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString deleteFailed =
    QStringLiteral("Couldn't reach the server, so nothing was deleted. Try again with a connection.");
inline const QString leaveArchive = QStringLiteral("Leave Archive");
inline const QString reportArchive = QStringLiteral("Report this archive");

// "You own this archive", or "Owned by " and the owner's e-mail as stored.
QString ownerLine(const Archive &archive);
// The festival line, or nothing when the archive has no festival name.
std::optional<QString> festivalLine(const Archive &archive);
QString headerSymbol(bool owner);
QString roleBadge(bool owner);
QString roleSymbol(bool owner);
// "Checks your camera roll against this archive's 3 events and uploads
// matches here."; one event takes the singular, none the plural.
QString scanCaption(qsizetype eventCount);
QString contributorsCan(ContributorPermission permission);
// The message of the deletion's confirmation, the name in typographic quotes.
QString deleteMessage(const QString &archiveName);
// The two members a deletion changes in the archive's invite record.
QJsonObject retirePatch(const QDateTime &now);
// An event as a row of the linked events: named events show their venue
// under the name; the date line is the event's date text.
YearListRow eventRow(const ArchiveEvent &event);

} // namespace ArchiveDetailText
