#pragma once

#include "model/duration_label.h"
#include "model/mac_event.h"
#include "search/mac_item.h"

#include <QHashFunctions>
#include <QString>

#include <memory>
#include <optional>

// One item found to fit one event, fully or partly. Its id, the item's key,
// "|" and the event's id, is its identity: the same pair always gives the
// same id, and matches are equal and hash alike by it. The item and the event
// are shared, read-only, by every match that holds them, so a search's
// hundreds of thousands of matches stay small to sort and hand over.
struct MacMatch {
    QString id;
    std::shared_ptr<const MacItem> item;
    std::shared_ptr<const MacEvent> event;
    bool partial = false;
    std::optional<QString> partialReason; // "no_gps", "outside_area" or "too_far"; none when full

    static QString idOf(const QString &itemKey, const QString &eventId) { return itemKey + u'|' + eventId; }
    std::optional<QString> durationLabel() const
    {
        if (!item->isVideo)
            return std::nullopt;
        return videoDurationLabel(item->duration);
    }

    friend bool operator==(const MacMatch &a, const MacMatch &b) { return a.id == b.id; }
    friend size_t qHash(const MacMatch &match, size_t seed = 0) { return qHash(match.id, seed); }
};
