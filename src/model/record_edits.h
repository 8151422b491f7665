#pragma once

#include "model/archive_event.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

// Event edits waiting to be written into an archive's shared record: at most
// one upsert per event (in the order of their last queuing) and a set of
// removed event identifiers.
struct RecordEdits {
    QList<ArchiveEvent> upserts;
    QSet<QUuid> removed;
    // Upserts that change an event the record already held: they are written
    // over its entry only, never appended, so an event another device removed
    // meanwhile stays removed. The other upserts are new events.
    QSet<QUuid> editsOnly;

    // Upserts first (each replaces an earlier edit of its event and revives a
    // removed one), then removals (each drops a pending upsert of its event).
    // An edit of an event whose addition is still waiting stays an addition.
    void merge(const QList<ArchiveEvent> &newUpserts, const QList<QUuid> &newRemovals, bool upsertsAreEdits = false);
    void merge(const RecordEdits &newer);

    bool isEmpty() const { return upserts.isEmpty() && removed.isEmpty(); }
    // The removals in a stable order.
    QList<QUuid> removedList() const;

    // Stored form of the queue; unlike an archive's own events, upserts keep
    // their area and record identity so a retry after a restart sends the
    // same edit.
    QJsonObject toJson() const;
    static std::optional<RecordEdits> fromJson(const QJsonObject &object);
};
