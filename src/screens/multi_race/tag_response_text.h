#pragma once

#include "model/archive.h"
#include "model/archive_event.h"
#include "model/scan_state.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The words and rules of the tag-response screen: the event a friend's tag
// notice names, the archives it links to, and the texts of each phase.
namespace TagResponseText {

using Metadata = QHash<QString, QString>;

enum class Phase { pickDestinations, scanning, review, uploading, done };

// The chosen id that stands for the user's own Drive.
inline const QString personalDriveId = QStringLiteral("personal_drive");

// One linked archive offered as a place to send the photos.
struct Destination {
    QString id;         // the invite code, in its normal form
    QString name;
    QString subtitle;
    QString inviteCode;
    std::optional<Archive> archive; // the user's own or joined archive with this code
    bool isNew = false;             // joined before the upload

    friend bool operator==(const Destination &, const Destination &) = default;
};

// The notice's linked codes in their normal form (upper case, no spaces),
// in the order written; pieces that are not invite codes are dropped, since
// another user wrote them.
QStringList linkedCodes(const Metadata &metadata);
// A row per linked code: the user's archive with that code (owned ones come
// first in `all`), or a new archive to join.
QList<Destination> destinationsFor(const Metadata &metadata, const QList<Archive> &all);
// The event the notice names; nothing without a venue and readable coordinates.
std::optional<ArchiveEvent> eventFrom(const Metadata &metadata, const QDateTime &now);
// The ids in the order the destinations list them, the own Drive last.
QStringList orderedChoice(const QList<Destination> &destinations, const QSet<QString> &chosen);

// "<eventName> Archive", or "Event Archive".
QString newArchiveName(const Metadata &metadata);
// "My <eventName> Archive", or "My Event Archive": the create sheet's suggestion.
QString createArchiveName(const Metadata &metadata);

inline const QString title = QStringLiteral("Tagged at Event");
inline const QString close = QStringLiteral("Close");
inline const QString pickHeading = QStringLiteral("Where do you want to share?");
inline const QString pickSubheading = QStringLiteral("Select one or more destinations");
inline const QString myDrive = QStringLiteral("My Google Drive");
inline const QString myDriveSubtitle = QStringLiteral("Your personal Loomvale folder");
inline const QString newBadge = QStringLiteral("New");
inline const QString newSubtitle = QStringLiteral("Join and share \u2014 click to add");
inline const QString createOwn = QStringLiteral("Create My Own Archive");
inline const QString createOwnSubtitle = QStringLiteral("Start your own archive and invite friends");
inline const QString scanAndShare = QStringLiteral("Scan & Share");
inline const QString skipForNow = QStringLiteral("Skip for Now");
inline const QString keepOpen = QStringLiteral("Keep Loomvale open while uploading");
inline const QString noMatches = QStringLiteral("No matching photos found");
inline const QString tryAgain = QStringLiteral("Try Again");
inline const QString uploadToAll = QStringLiteral("Upload to All");
inline const QString allComplete = QStringLiteral("All uploads complete!");
inline const QString done = QStringLiteral("Done");
inline const QString notSignedIn = QStringLiteral("Not signed in");
inline const QString lookingUp = QStringLiteral("Looking up the archive\u2026");

// "Preparing scan...", "Requesting photo access..." or "Matching to event...".
QString scanWaitText(ScanState::Phase phase);
// "Scanning 120 items..."
QString scanningLine(int total);
QString ownerLine(const QString &ownerEmail);
// "3 photos found"
QString foundLine(int matches);
// "Uploading to 2 destinations"
QString destinationCountLine(int destinations);
// "Uploading to destination 1 of 3..."; the position never passes the count.
QString uploadingLine(int index, int count);
// "3 photos shared to 2 destinations", counting what the uploads confirmed.
QString sharedLine(int uploaded, int destinations);
// "1 of 3 photos arrived": a run that ended without every match.
QString partlySentText(int arrived, int sent);
// A linked archive whose record could not be read is never joined.
QString notFoundText(const QString &code);
// "<name>: This archive is no longer accepting submissions.": the contribute check said no.
QString notAcceptingText(const QString &archiveName);

} // namespace TagResponseText
