#pragma once

#include "model/archive_event.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Bringing an archive's shared event list into its local copy. Events built
// from record entries without an identifier get a fresh one on every read;
// reconciliation gives them back the identifier of the local event with the
// same name or venue on the same UTC day, so saved links and exclusions hold.

// "year-month-day" of the date in UTC, without leading zeros ("2025-3-7").
QString utcDayKey(const QDateTime &date);

// The text lower-cased and trimmed, "|", and the day key of the date.
QString eventContentKey(const QString &text, const QDateTime &date);

// Everything but `id`, `area` and `idFromRecord`.
bool sameEventContent(const ArchiveEvent &a, const ArchiveEvent &b);

// One event per remote event, in remote order; unmatched local events leave.
QList<ArchiveEvent> reconcileEvents(const QList<ArchiveEvent> &local, const QList<ArchiveEvent> &remote);

// Additions, content changes and removals between two lists, by identifier.
int countEventChanges(const QList<ArchiveEvent> &oldEvents, const QList<ArchiveEvent> &newEvents);
