#pragma once

#include "model/mac_event.h"
#include "search/event_rule.h"
#include "search/mac_item.h"
#include "search/mac_match.h"

#include <QList>

#include <memory>
#include <optional>

// Decides which of the chosen events a searched item belongs to: the time
// window first, the place second. Pure: it reads only its arguments and the
// capture calendar, so any number of calls may run at once.
//
// The same rules serve the phone-style scan (ShowMatcher); the desktop search
// reads an event's area from the invite record (MacArea) and keeps no
// distance in its matches.
namespace MacMatcher {

struct Window {
    std::shared_ptr<const MacEvent> event;
    EventRule rule;
};

// None for an event without a date.
std::optional<Window> window(const MacEvent &event);
// One window per event that has a date, in the events' order.
QList<Window> windows(const QList<MacEvent> &events);

// Every full match in window order; or else one partial match; or nothing.
// The matches share the item, moved into them.
QList<MacMatch> match(MacItem item, const QList<Window> &windows);

// Whether a partial match's item is worth showing: library items by the
// asset test, files by their name and capture facts.
bool isCameraOriginalItem(const MacItem &item);

} // namespace MacMatcher
