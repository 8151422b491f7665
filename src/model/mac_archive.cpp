/*
 * Converts a local archive and its events into the copies that the desktop search uses, and
 * defines when two such copies are equal. Ids become upper-case text without braces, and the
 * events are sorted once, during conversion. Comparison and hashing both reduce the events to
 * their ids in list order, so they have to be changed together.
 */
#include "model/mac_archive.h"

#include "model/archive.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>

namespace {
// The area is left unset here, and a pause state that was never stored counts as not paused.
MacEvent macEvent(const ArchiveEvent &event)
{
    MacEvent converted;
    converted.id = event.id.toString(QUuid::WithoutBraces).toUpper();
    converted.name = event.eventName;
    converted.venue = event.venue;
    // A date the stored record couldn't give stays unknown, never made up.
    if (event.hasReadableDate())
        converted.date = event.date;
    converted.endDate = event.endDate;
    converted.allTime = event.allTime;
    converted.startTime = event.startTime;
    converted.endTime = event.endTime;
    converted.latitude = event.latitude;
    converted.longitude = event.longitude;
    converted.radiusKm = event.radiusKm;
    converted.paused = event.submissionsPaused.value_or(false);
    return converted;
}

// Relies on MacEvent's own equality, which looks at ids alone. Passing both end iterators makes
// lists of different lengths unequal instead of reading past the shorter one.
bool sameEventIds(const QList<MacEvent> &a, const QList<MacEvent> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
} // namespace

MacArchive MacArchive::from(const Archive &archive)
{
    MacArchive converted;
    converted.id = archive.id.toString(QUuid::WithoutBraces).toUpper();
    converted.name = archive.name;
    converted.ownerEmail = archive.ownerEmail;
    // An empty code is turned into an absent one, so later code needs to test for presence only.
    if (archive.inviteCode && !archive.inviteCode->isEmpty())
        converted.inviteCode = archive.inviteCode;
    converted.driveFolderId = archive.driveFolderId;
    converted.isOwner = archive.isOwner;
    converted.festivalName = archive.festivalName;
    for (const ArchiveEvent &event : archive.archiveEvents)
        converted.events.append(macEvent(event));
    // A stable sort keeps events with the same date, and the undated ones at the end, in the
    // archive's own order.
    std::stable_sort(converted.events.begin(), converted.events.end(), MacEvent::newestFirst);
    return converted;
}

bool operator==(const MacArchive &a, const MacArchive &b)
{
    return a.id == b.id && a.name == b.name && a.ownerEmail == b.ownerEmail && a.inviteCode == b.inviteCode
        && a.driveFolderId == b.driveFolderId && a.isOwner == b.isOwner && a.festivalName == b.festivalName
        && sameEventIds(a.events, b.events);
}

size_t qHash(const MacArchive &archive, size_t seed)
{
    QStringList eventIds;
    for (const MacEvent &event : archive.events)
        eventIds.append(event.id);
    // Hashing has_value() beside the value keeps an absent festival name distinct from an empty
    // one, as the comparison does.
    return qHashMulti(seed, archive.id, archive.name, archive.ownerEmail, archive.inviteCode.has_value(),
                      archive.inviteCode.value_or(QString()), archive.driveFolderId, archive.isOwner,
                      archive.festivalName.has_value(), archive.festivalName.value_or(QString()), eventIds);
}
