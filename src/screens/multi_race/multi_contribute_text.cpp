/*
 * Holds the rules and wording of the several-races screen as functions without state, which work
 * only on their arguments. offeredEvents is the base of the rest: the default choice, the plan and
 * the shows to scan leave out paused events through it. The plan maps each event to one archive,
 * and the results and the upload button use that map to tell where a photo goes.
 */
#include "screens/multi_race/multi_contribute_text.h"

#include "model/stable_uuid.h"
#include "model/upload_history.h"
#include "send/upload_manager.h"

#include <algorithm>

namespace MultiContributeText {

// The result keeps the order of the ids, which later decides which archive gets a shared event. An
// id without an archive is skipped.
QList<Archive> archivesFor(const QList<QUuid> &ids, const QList<Archive> &all)
{
    QList<Archive> archives;
    for (const QUuid &id : ids) {
        const auto found = std::find_if(all.cbegin(), all.cend(), [&](const Archive &a) { return a.id == id; });
        if (found != all.cend())
            archives.append(*found);
    }
    return archives;
}

QList<ArchiveEvent> offeredEvents(const Archive &archive)
{
    QList<ArchiveEvent> events;
    for (const ArchiveEvent &event : archive.archiveEvents)
        if (!event.submissionsPaused.value_or(false))
            events.append(event);
    return events;
}

QString stableEventKey(const ArchiveEvent &event)
{
    // The date is turned into UTC first, so the key doesn't depend on the time zone it was given
    // in: 09:00 at +02:00 is keyed as 07:00Z. Excluded events and fetched areas are both found by
    // this key, so its form must not change.
    return stableUUIDString(event.venue, event.date.toUTC().toString(Qt::ISODate));
}

QString yearKey(const ArchiveEvent &event)
{
    return UploadHistory::eventYear(event.asConcertShow());
}

// Each archive is chosen whole or not at all, counting only what remains after its exclusions. Ten
// events over several years are all chosen, and so are 11 in a single year, but 11 over two years
// give none and leave the choice to the user.
QSet<QUuid> defaultSelection(const QList<Archive> &archives)
{
    constexpr qsizetype kAlwaysChosen = 10;
    QSet<QUuid> chosen;
    for (const Archive &archive : archives) {
        const QStringList excluded = archive.excludedEventIds.value_or(QStringList());
        QList<QUuid> ids;
        QSet<QString> years;
        for (const ArchiveEvent &event : offeredEvents(archive)) {
            if (excluded.contains(stableEventKey(event)))
                continue;
            ids.append(event.id);
            years.insert(yearKey(event));
        }
        if (ids.size() <= kAlwaysChosen || years.size() <= 1)
            chosen.unite(QSet<QUuid>(ids.cbegin(), ids.cend()));
    }
    return chosen;
}

MultiRacePlan planFor(const QList<Archive> &archives)
{
    MultiRacePlan plan;
    for (const Archive &archive : archives) {
        plan.archiveIds.append(archive.id);
        for (const ArchiveEvent &event : offeredEvents(archive))
            if (!plan.archiveForEvent.contains(event.id))
                plan.archiveForEvent.insert(event.id, archive.id);
    }
    return plan;
}

QList<ConcertShow> chosenShows(const QList<Archive> &archives, const QSet<QUuid> &chosen)
{
    QList<ConcertShow> shows;
    QSet<QUuid> taken;
    for (const Archive &archive : archives)
        for (const ArchiveEvent &event : offeredEvents(archive))
            if (chosen.contains(event.id) && !taken.contains(event.id)) {
                taken.insert(event.id);
                shows.append(event.asConcertShow());
            }
    return shows;
}

QString screenTitle(const QList<Archive> &archives)
{
    if (archives.size() == 1)
        return archives.first().name;
    return QStringLiteral("%1 Races").arg(archives.size());
}

QString headerTitle(const QList<Archive> &archives)
{
    // One archive is named, and an empty list leaves the name blank; the count appears from two
    // on.
    if (archives.size() < 2)
        return QStringLiteral("Contribute to ") + (archives.isEmpty() ? QString() : archives.first().name);
    return QStringLiteral("You're contributing to %1 races at once").arg(archives.size());
}

QString headerSubtitle(const QList<Archive> &archives)
{
    if (archives.size() < 2)
        return QStringLiteral("Select which events you attended, then scan your photo library.");
    QStringList names;
    for (const Archive &archive : archives)
        names.append(archive.name);
    return QStringLiteral("One search covers all of them: ") + UploadManager::naturalList(names)
        + QStringLiteral(". Each photo goes to the race it was taken at.");
}

QString selectAllTitle(int count)
{
    return QStringLiteral("Select all %1").arg(count);
}

QString scanButtonTitle(int chosenCount)
{
    if (chosenCount == 0)
        return QStringLiteral("Scan Photo Library");
    return QStringLiteral("Scan Photo Library (%1 events)").arg(chosenCount);
}

QString scanningLine(const ScanState &state)
{
    switch (state.phase) {
    case ScanState::Phase::idle:
        return {};
    case ScanState::Phase::requestingPermission:
        return QStringLiteral("Requesting photo access...");
    case ScanState::Phase::scanning:
        return QStringLiteral("Scanning %1 items...").arg(state.total);
    case ScanState::Phase::matching:
        return QStringLiteral("Matching to events...");
    case ScanState::Phase::complete:
        return state.matchCount == 0 ? QStringLiteral("Scan complete")
                                     : QStringLiteral("Found %1 items").arg(state.matchCount);
    case ScanState::Phase::error:
        return state.message;
    }
    // Reached only by a value outside the enum, as each phase returns above.
    return {};
}

int scanPercent(double progress)
{
    // The cut to a whole number keeps 100 for a finished scan: 0.999 shows 99. Values outside the
    // range are held at 0 and 100.
    return int(std::clamp(progress, 0.0, 1.0) * 100);
}

QString foundHeader(int matchCount)
{
    return QStringLiteral("Found %1 Photos & Videos!").arg(matchCount);
}

QString fromEvents(int eventCount)
{
    return QStringLiteral("from %1 event(s)").arg(eventCount);
}

QList<QUuid> matchedEventIds(const QUuid &archiveId, const MultiRacePlan &plan,
                             const QHash<QUuid, QList<MatchedPhoto>> &showMatches)
{
    QList<QUuid> ids;
    for (auto it = showMatches.cbegin(); it != showMatches.cend(); ++it)
        if (plan.archiveForEvent.value(it.key()) == archiveId && !archiveId.isNull())
            ids.append(it.key());
    const auto dateOf = [&](const QUuid &id) {
        const QList<MatchedPhoto> &photos = showMatches[id];
        // An event without photos has no date to take.
        return photos.isEmpty() ? QDateTime() : photos.first().show.date;
    };
    // Ties fall back to the id, so the order doesn't depend on the hash.
    std::sort(ids.begin(), ids.end(), [&](const QUuid &a, const QUuid &b) {
        const QDateTime da = dateOf(a), db = dateOf(b);
        if (da != db)
            return !da.isValid() || (db.isValid() && da < db);
        return a < b;
    });
    return ids;
}

QString uploadButtonTitle(const QList<MatchedPhoto> &selected, const MultiRacePlan &plan,
                          const QList<Archive> &archives)
{
    // Archives are counted, not events: 5 photos from three events in two archives give "Upload 5
    // to 2 races".
    QSet<QUuid> reached;
    for (const MatchedPhoto &photo : selected)
        if (const auto found = plan.archiveForEvent.constFind(photo.show.id); found != plan.archiveForEvent.cend())
            reached.insert(*found);
    const QString count = QString::number(selected.size());
    if (reached.size() == 1) {
        const QUuid only = *reached.cbegin();
        // If the only archive isn't in the list, there is no name to show and the counted form
        // below is used. An empty selection gets that form too, with two zeros.
        for (const Archive &archive : archives)
            if (archive.id == only)
                return QStringLiteral("Upload ") + count + QStringLiteral(" to ") + archive.name;
    }
    return QStringLiteral("Upload %1 to %2 races").arg(count).arg(reached.size());
}

} // namespace MultiContributeText
