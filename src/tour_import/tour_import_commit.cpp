/*
 * Decides what each import row means for the saved shows and the chosen archive, then writes the
 * outcome. plan only computes: a placed row is offered to ArchiveMatcher first, and only if that
 * finds nothing are its venue and day keys compared with the known ones. The sets of claimed
 * events and known keys grow as rows are handled, so the order of the positions affects the
 * result. apply takes the finished plan and writes new shows to the store, then the archive's
 * events, then the saved copies of rewritten events.
 */
#include "tour_import/tour_import_commit.h"

#include "model/app_calendar.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/geo_distance.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

constexpr double kSameVenueKm = 1.0;

// A distance of exactly 1 km still counts as the same venue; one that can't be computed (NaN)
// doesn't.
bool commitWithinSameVenue(double lat1, double lon1, double lat2, double lon2)
{
    const double km = GeoDistance::haversineKm(lat1, lon1, lat2, lon2);
    return !std::isnan(km) && km <= kSameVenueKm;
}

// The archive's events as the match test sees them, indexed by day so a row
// looks only at its own day.
class ArchiveMatcher {
public:
    ArchiveMatcher(const QList<ArchiveEvent> &snapshot, const QList<TourImportRow> &rows, const QList<int> &candidates)
        : m_snapshot(snapshot)
        , m_rows(rows)
    {
        for (qsizetype i = 0; i < snapshot.size(); ++i) {
            const ArchiveEvent &event = snapshot.at(i);
            // Locked, all-time and undated events can't be matched, so they are never rewritten.
            // plan still puts their keys in archiveKeys, so a row with the same venue and day
            // counts as a duplicate of them.
            if (event.locked.value_or(false) || event.allTime || !event.date.isValid())
                continue;
            m_eventsByDay[TourKeys::dayKey(event.date)].append(int(i));
        }
        // Counts how many rows share a venue or a name on one day. With two rows for "Hall" on the
        // same day the count is 2, and find then trusts the venue for neither of them.
        for (const int position : candidates) {
            const TourImportRow &row = rows.at(position);
            const QString day = TourKeys::dayKey(row.date);
            ++m_venueDayCounts[TourKeys::matchText(TourImportCommit::venueName(row)) + u'|' + day];
            ++m_nameDayCounts[TourKeys::matchText(row.eventName) + u'|' + day];
            m_candidatesByDay[day].append(position);
        }
    }

    // The one event of the row's day the row stands for: by venue, by name,
    // then by distance, each only when it picks exactly one event and no
    // other row of the file could claim it the same way.
    std::optional<int> find(const TourImportRow &row, const QSet<QUuid> &claimed) const
    {
        if (!row.latitude || !row.longitude)
            return std::nullopt;
        const QString day = TourKeys::dayKey(row.date);
        QList<int> sameDay;
        // Leaving out claimed events keeps two rows from rewriting the same one. It also narrows
        // the choice: of two events on a day, the second becomes the only one left once the first
        // is claimed.
        for (const int index : m_eventsByDay.value(day)) {
            if (!claimed.contains(m_snapshot.at(index).id))
                sameDay.append(index);
        }
        if (sameDay.isEmpty())
            return std::nullopt;

        const QString venue = TourKeys::matchText(TourImportCommit::venueName(row));
        // Both sides must be unique: one event with this venue, and one row naming it that day.
        // Otherwise the search falls through to the name and then to the distance.
        if (const auto hit = single(sameDay, [&](const ArchiveEvent &e) { return TourKeys::matchText(e.venue) == venue; });
            hit && m_venueDayCounts.value(venue + u'|' + day) == 1)
            return hit;
        // Without this test a nameless row would match an event whose name is empty as well.
        if (!row.eventName.isEmpty()) {
            const QString name = TourKeys::matchText(row.eventName);
            if (const auto hit =
                    single(sameDay, [&](const ArchiveEvent &e) { return TourKeys::matchText(e.eventName) == name; });
                hit && m_nameDayCounts.value(name + u'|' + day) == 1)
                return hit;
        }
        const auto near = single(sameDay, [&](const ArchiveEvent &e) {
            return commitWithinSameVenue(*row.latitude, *row.longitude, e.latitude, e.longitude);
        });
        if (!near)
            return std::nullopt;
        const ArchiveEvent &event = m_snapshot.at(*near);
        // Counts the day's rows near this event, including the row itself, so 1 means that no
        // other row competes for it. Unlike the venue and name counts, this can't be prepared in
        // advance, because it depends on the event found.
        int rowsNear = 0;
        for (const int position : m_candidatesByDay.value(day)) {
            const TourImportRow &other = m_rows.at(position);
            if (other.latitude && other.longitude
                && commitWithinSameVenue(*other.latitude, *other.longitude, event.latitude, event.longitude))
                ++rowsNear;
        }
        return rowsNear == 1 ? near : std::nullopt;
    }

private:
    // Returns the index into m_snapshot of the only event that passes, and nothing when none or
    // more than one does.
    template <typename Test>
    std::optional<int> single(const QList<int> &indices, Test test) const
    {
        std::optional<int> found;
        for (const int index : indices) {
            if (!test(m_snapshot.at(index)))
                continue;
            if (found)
                return std::nullopt;
            found = index;
        }
        return found;
    }

    // Both lists are held by reference, so they must outlive the matcher and stay unchanged: the
    // hashes below store positions in them.
    const QList<ArchiveEvent> &m_snapshot;
    const QList<TourImportRow> &m_rows;
    QHash<QString, QList<int>> m_eventsByDay;
    QHash<QString, QList<int>> m_candidatesByDay;
    // Keyed by matchText, "|" and the day key. find must build its keys the same way, or value()
    // gives 0 and the match is refused.
    QHash<QString, int> m_venueDayCounts;
    QHash<QString, int> m_nameDayCounts;
};

// The event brought up to date from its row. What the row doesn't carry is
// kept: a row placed by its city only never replaces the event's own place,
// and a row without times or an end date leaves the event's. A row over
// several days covers them whole, so it clears the times.
ArchiveEvent rewrittenEvent(const ArchiveEvent &event, const TourImportRow &row)
{
    // Starting from a copy keeps the id, by which apply later finds the saved show.
    ArchiveEvent copy = event;
    if (!row.eventName.isEmpty())
        copy.eventName = row.eventName;
    copy.venue = TourImportCommit::venueName(row);
    if (!row.cityFallback) {
        copy.latitude = row.latitude.value_or(event.latitude);
        copy.longitude = row.longitude.value_or(event.longitude);
        copy.radiusKm = row.radiusKm;
    }
    copy.date = row.date;
    if (row.endDate) {
        copy.endDate = row.endDate;
        copy.startTime.reset();
        copy.endTime.reset();
    } else if (row.startMinutes) {
        const TourImportCommit::EventTimes times = TourImportCommit::eventTimes(row);
        copy.startTime = times.start;
        copy.endTime = times.end;
    }
    return copy;
}

// Covers the fields rewrittenEvent can change. A field added there must be added here too, or a
// row that changes only that field would be counted as a duplicate and its update lost.
// Coordinates are compared exactly, so even a tiny move counts as a change.
bool sameEventDetails(const ArchiveEvent &a, const ArchiveEvent &b)
{
    return a.eventName == b.eventName && a.venue == b.venue && a.latitude == b.latitude && a.longitude == b.longitude
        && a.radiusKm == b.radiusKm && a.date == b.date && a.endDate == b.endDate && a.startTime == b.startTime
        && a.endTime == b.endTime;
}

// The archive's id is left unset here; apply fills it in. plan passes only rows with both
// coordinates, so the zeros are not used.
ConcertShow newShow(const TourImportRow &row)
{
    const TourImportCommit::EventTimes times = TourImportCommit::eventTimes(row);
    ConcertShow show;
    show.id = QUuid::createUuid();
    show.eventName = row.eventName;
    show.venue = TourImportCommit::venueName(row);
    show.date = row.date;
    show.endDate = row.endDate;
    show.startTime = times.start;
    show.endTime = times.end;
    show.latitude = row.latitude.value_or(0);
    show.longitude = row.longitude.value_or(0);
    show.radiusKm = row.radiusKm;
    show.isEnabled = true;
    return show;
}

} // namespace

// The matcher, the keys in plan and the stored events all take the venue from here, so a later
// import compares the same name that was saved.
QString TourImportCommit::venueName(const TourImportRow &row)
{
    if (!row.preResolved && !row.cityFallback && row.resolvedName)
        return *row.resolvedName;
    return row.venue;
}

// Expects 0 to 1439 minutes; 1170 gives 19:30.
std::optional<QDateTime> TourImportCommit::timeOnDay(const QDateTime &date, int minutes)
{
    const AppCalendar &calendar = appCalendar();
    const QDateTime time(calendar.day(date), QTime(minutes / 60, minutes % 60), calendar.timeZone);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

TourImportCommit::EventTimes TourImportCommit::eventTimes(const TourImportRow &row)
{
    if (row.endDate || !row.startMinutes)
        return {};
    const int start = *row.startMinutes;
    // The remainder keeps the default end within one day's minutes: a start at 1080 (18:00) gives
    // 1380 (23:00), while 1260 (21:00) gives 1560, wrapped to 120 (02:00).
    return {timeOnDay(row.date, start), timeOnDay(row.date, row.endMinutes.value_or((start + 300) % 1440))};
}

TourImportCommit::Plan TourImportCommit::plan(const QList<TourImportRow> &rows, const QList<int> &positions,
                                              const QList<ConcertShow> &localShows,
                                              const std::optional<Archive> &archive, bool archiveChosen)
{
    QHash<QString, ConcertShow> localIndex;
    for (const ConcertShow &show : localShows)
        localIndex.insert(TourKeys::showKey(show.venue, show.date), show);
    QSet<QString> archiveKeys;
    // A local list, so the matcher's reference to it holds until plan returns. Without an archive
    // it is empty and the matcher finds nothing.
    const QList<ArchiveEvent> snapshot = archive ? archive->archiveEvents : QList<ArchiveEvent>();
    for (const ArchiveEvent &event : snapshot)
        archiveKeys.insert(TourKeys::showKey(event.venue, event.date));
    // Kept apart from archiveKeys: this set answers whether a show exists anywhere, the other
    // whether it is already in the archive.
    QSet<QString> knownKeys = archiveKeys;
    for (auto it = localIndex.cbegin(); it != localIndex.cend(); ++it)
        knownKeys.insert(it.key());

    // Gathered over all positions before the main loop, because the matcher must also know of rows
    // that come later.
    QList<int> candidates;
    for (const int position : positions) {
        const TourImportRow &row = rows.at(position);
        if (!row.failed && row.latitude)
            candidates.append(position);
    }
    const ArchiveMatcher matcher(snapshot, rows, candidates);
    QSet<QUuid> claimed;

    Plan result;
    for (const int position : positions) {
        const TourImportRow &row = rows.at(position);
        if (row.failed || !row.latitude || !row.longitude) {
            result.failedRows.append(row);
            continue;
        }
        // Holds the looked-up name, while key2 below holds the file's own text. A show may have
        // been saved under either.
        const QString key1 = TourKeys::showKey(venueName(row), row.date);
        // Matching comes before the key test. An archive event's own key is already known, so the
        // other order would count its row as a duplicate and never update it.
        if (const std::optional<int> match = matcher.find(row, claimed)) {
            const ArchiveEvent &event = snapshot.at(*match);
            claimed.insert(event.id);
            const ArchiveEvent copy = rewrittenEvent(event, row);
            if (sameEventDetails(copy, event))
                ++result.duplicateCount;
            else
                result.updated.append(copy);
            // A later row with the same venue and day now counts as a duplicate instead of
            // creating a second show.
            knownKeys.insert(key1);
            continue;
        }
        const QString key2 = TourKeys::showKey(row.venue, row.date);
        if (knownKeys.contains(key1) || knownKeys.contains(key2)) {
            ++result.duplicateCount;
            if (archiveChosen && !archiveKeys.contains(key1) && !archiveKeys.contains(key2)) {
                const auto local = localIndex.contains(key1) ? localIndex.constFind(key1) : localIndex.constFind(key2);
                // The key may be known only from a show created earlier in this loop, which is not
                // in localIndex; then there is nothing to link.
                if (local != localIndex.cend()) {
                    result.linked.append(*local);
                    // Keeps a later row with the same key from linking the show twice.
                    archiveKeys.insert(key1);
                }
            }
            continue;
        }
        knownKeys.insert(key1);
        knownKeys.insert(key2);
        if (row.cityFallback)
            result.cityFallbackRows.append(row);
        result.created.append(newShow(row));
    }
    return result;
}

QList<ConcertShow> TourImportCommit::apply(const Plan &plan, const std::optional<QUuid> &archiveId, EventStore &store,
                                           ArchiveManager *archives)
{
    QList<ConcertShow> created = plan.created;
    if (archiveId) {
        for (ConcertShow &show : created)
            show.archiveId = archiveId;
    }
    QList<ConcertShow> shows = store.shows();
    shows.append(created);
    store.setShows(shows);
    // Saved before the archive is touched, so the new shows stay even if linking fails below.
    store.save();

    if (!archiveId || !archives)
        return created;
    QList<ArchiveEvent> linked;
    // std::as_const gives both pointers the same const type, which the braced list needs.
    for (const QList<ConcertShow> *list : {&std::as_const(created), &plan.linked}) {
        for (const ConcertShow &show : *list)
            linked.append(ArchiveEvent::fromShow(show));
    }
    // If linking fails, neither the archive's events nor their saved copies are rewritten.
    if (!archives->linkEvents(*archiveId, linked) || plan.updated.isEmpty())
        return created;
    archives->editEvents(*archiveId, plan.updated);

    // The saved events are rewritten in one pass and stored once.
    QHash<QUuid, qsizetype> savedPositions;
    // Read afresh, since writing back the earlier list would undo anything that changed in the
    // store since.
    QList<ConcertShow> saved = store.shows();
    // Runs backwards so that, if an id occurs twice, the first position is the one kept.
    for (qsizetype i = saved.size() - 1; i >= 0; --i)
        savedPositions.insert(saved.at(i).id, i);
    for (const ArchiveEvent &event : plan.updated) {
        const auto position = savedPositions.constFind(event.id);
        if (position == savedPositions.cend())
            continue;
        // Sets the same fields that sameEventDetails compares; the show's other fields keep their
        // values.
        ConcertShow &show = saved[*position];
        show.eventName = event.eventName;
        show.venue = event.venue;
        show.date = event.date;
        show.endDate = event.endDate;
        show.startTime = event.startTime;
        show.endTime = event.endTime;
        show.latitude = event.latitude;
        show.longitude = event.longitude;
        show.radiusKm = event.radiusKm;
    }
    store.setShows(saved);
    store.save();
    return created;
}
