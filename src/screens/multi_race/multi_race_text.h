#pragma once

#include "model/archive_event.h"
#include "model/archive_invite.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The words and small rules of the several-races road: which races take
// photos, how a race is counted and what the join sheet says.
namespace MultiRaceText {

inline const QString joinTitle = QStringLiteral("Join Races");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString close = QStringLiteral("Close");
inline const QString lookingUp = QStringLiteral("Looking up your races…");
inline const QString joinAndScan = QStringLiteral("Join and Scan My Photos");
inline const QString nothingTaking = QStringLiteral("None of these races are taking photos right now.");

// Why one code of the list was left out; the look-up's own text when the
// record could not be read.
inline const QString notAnInviteCode = QStringLiteral("Not an invite code.");
inline const QString notTakingPhotos = QStringLiteral("Not taking photos right now.");
inline const QString notAccepting = QStringLiteral("Not taking your photos right now.");

// An event takes photos unless its submissions are paused.
bool isOpen(const ArchiveEvent &event);
// The invite's own submissions aren't paused and at least one event is open.
bool isTakingPhotos(const ArchiveInvite &invite);
int openEventCount(const ArchiveInvite &invite);
// "event" for weddings and generic archives, "game" for sports, else "show".
QString raceNoun(const std::optional<QString> &category);
// "1 event", "3 games", "2 shows": the open events of a found race.
QString openEventsLine(const ArchiveInvite &invite);
// "Join <name>" for one race, else "You're contributing to N races at once".
QString foundTitle(const QList<ArchiveInvite> &found);
// The sentence for codes left out, for a count of 1 or more.
QString skippedRacesText(int count);
// One left-out code as the sheet lists it: "<race name, else code>: <why>".
QString leftOutLine(const QString &code, const QString &archiveName, const QString &reason);

// The codes handed to the join sheet: the main code (when not empty) first,
// then each further code not already listed.
QStringList joinCodes(const std::optional<QString> &mainCode, const QStringList &alsoCodes);

} // namespace MultiRaceText
