#pragma once

#include "model/archive.h"
#include "model/matched_photo.h"
#include "model/multi_race_plan.h"
#include "model/scan_state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// The words and rules of the several-races contribution screen: which
// events each archive offers, the default choice, the plan that sends each
// event's matches to its archive, and the texts of the three phases.
namespace MultiContributeText {

enum class Phase { pickEvents, scanning, results };

// The archives of the ids, in the ids' order; ids without an archive are dropped.
QList<Archive> archivesFor(const QList<QUuid> &ids, const QList<Archive> &all);
// The archive's events in stored order, without those whose submissions are paused.
QList<ArchiveEvent> offeredEvents(const Archive &archive);
// The name of an event in the invite record's areas and in `excludedEventIds`.
QString stableEventKey(const ArchiveEvent &event);
// "Undated" for an all-time event, else the event's year.
QString yearKey(const ArchiveEvent &event);
// Per archive: every offered event not excluded, when 10 or fewer remain or
// they share one year key; otherwise none of that archive's.
QSet<QUuid> defaultSelection(const QList<Archive> &archives);
// Every offered event goes to the first archive that offers it.
MultiRacePlan planFor(const QList<Archive> &archives);
// The chosen events in archive order, each event once.
QList<ConcertShow> chosenShows(const QList<Archive> &archives, const QSet<QUuid> &chosen);

QString screenTitle(const QList<Archive> &archives);
QString headerTitle(const QList<Archive> &archives);
QString headerSubtitle(const QList<Archive> &archives);
inline const QString checkingSchedule = QStringLiteral("Checking the archive's schedule for updates…");
QString selectAllTitle(int count);
QString scanButtonTitle(int chosenCount);

// The scanning card's line for a state, empty for idle.
QString scanningLine(const ScanState &state);
// The progress as a whole percentage, truncated: 0.999 is 99.
int scanPercent(double progress);
inline const QString tryAgain = QStringLiteral("Try Again");
inline const QString viewResults = QStringLiteral("View Results");

QString foundHeader(int matchCount);
QString fromEvents(int eventCount);
inline const QString noMatches = QStringLiteral("No Matches Found");
inline const QString noMatchesText = QStringLiteral(
    "No photos or videos matched the selected events. Matching uses the photo's date, time, and location — if you "
    "were there but nothing matched, the event's search radius or time window may be too tight (ask the archive "
    "owner).");
inline const QString noLocationText =
    QStringLiteral("No photos or videos matched the selected events on location.");
inline const QString partialsHint = QStringLiteral(
    "You may have location turned off for your photos. Click below to expand the partial matches based on time and "
    "date, and choose which ones to share. The archivist will have to approve your submission.");
inline const QString scanAgain = QStringLiteral("Scan Again");
inline const QString chooseDifferent = QStringLiteral("Choose Different Events");

// The archive's events with full matches, earliest event first; an event
// belongs to the archive the plan names for it.
QList<QUuid> matchedEventIds(const QUuid &archiveId, const MultiRacePlan &plan,
                             const QHash<QUuid, QList<MatchedPhoto>> &showMatches);
// "Upload N to <archive>" when every selected item goes to one archive, else
// "Upload N to M races" with M the archives that receive something.
QString uploadButtonTitle(const QList<MatchedPhoto> &selected, const MultiRacePlan &plan,
                          const QList<Archive> &archives);

} // namespace MultiContributeText
