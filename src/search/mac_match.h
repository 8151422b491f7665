#pragma once

#include "model/mac_event.h"
#include "search/mac_item.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

// One item found to fit one event, fully or partly. Its id, the item's key,
// "|" and the event's id, is its identity: the same pair always gives the
// same id, and matches are equal and hash alike by it.
struct MacMatch {
    QString id;
    MacItem item;
    MacEvent event;
    bool partial = false;
    std::optional<QString> partialReason; // "no_gps", "outside_area" or "too_far"; none when full

    static QString idOf(const QString &itemKey, const QString &eventId) { return itemKey + u'|' + eventId; }
    std::optional<QString> durationLabel() const;

    friend bool operator==(const MacMatch &a, const MacMatch &b) { return a.id == b.id; }
    friend size_t qHash(const MacMatch &match, size_t seed = 0) { return qHash(match.id, seed); }
};
