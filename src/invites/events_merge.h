#pragma once

#include "model/archive_event.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QUuid>

// Merges the owner's edits into an archive's stored events list. It works on
// the stored JSON objects, so keys this program does not know survive, and so
// do the flags other clients manage ("isEnabled", "submissionsPaused",
// "locked", "area"): they are never overwritten from here (only a venue
// outline is dropped, once its venue has moved).
namespace EventsMerge {

// The entries of a stored list, an array or an object keyed by position
// ("0", "1", …; other keys go last), in list order. Null holes and entries
// that aren't objects are skipped.
QList<QJsonObject> parseStored(const QJsonValue &stored);

// Drops the removed entries (a locked one stays), then matches each event to
// its entry by id, or else to the one entry without an id at the same venue
// on the same day, and writes its content there unless the entry is locked;
// an event that matches nothing is appended, unless it is one of `editsOnly`
// (an edit of an event removed meanwhile, which stays removed). Applying the
// same edits again changes nothing.
QList<QJsonObject> merge(QList<QJsonObject> stored, const QList<ArchiveEvent> &events,
                         const QList<QUuid> &removedIds, const QSet<QUuid> &editsOnly = {});

// An entry written before events had ids, at the event's venue (ignoring
// case) on its calendar day. An event whose date could not be read matches
// none.
bool matchesUnkeyedEvent(const QJsonObject &entry, const ArchiveEvent &event);

} // namespace EventsMerge
