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

    // Upserts first (each replaces an earlier edit of its event and revives a
    // removed one), then removals (each drops a pending upsert of its event).
    void merge(const QList<ArchiveEvent> &newUpserts, const QList<QUuid> &newRemovals);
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
