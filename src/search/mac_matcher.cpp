/*
 * Turns events into windows, then tests one item at a time against them. match() hands the item's
 * moment and place to matchRules() and builds a match for each window index it returns.
 * isCameraOriginalItem() is a separate test, applied to an item rather than to a window.
 */
#include "search/mac_matcher.h"

#include "sources/camera_original_file.h"

#include <QFile>

namespace MacMatcher {

std::optional<Window> window(const MacEvent &event)
{
    if (!event.date)
        return std::nullopt;
    std::optional<TimeWindow> time = TimeWindow::of(*event.date, event.endDate, event.allTime, event.startTime,
                                                    event.endTime);
    // A dated event is also left out when no time window can be made from its dates and times.
    if (!time)
        return std::nullopt;
    Window made{std::make_shared<const MacEvent>(event),
                EventRule{*time, event.latitude, event.longitude, event.radiusKm, std::nullopt}};
    if (event.area)
        made.rule.area = MatchArea::fromMacArea(*event.area);
    return made;
}

QList<Window> windows(const QList<MacEvent> &events)
{
    QList<Window> made;
    made.reserve(events.size());
    for (const MacEvent &event : events) {
        if (std::optional<Window> one = window(event))
            made.append(std::move(*one));
    }
    return made;
}

QList<MacMatch> match(MacItem item, const QList<Window> &windows)
{
    std::optional<PlaceGeometry::Point> place;
    // The point takes longitude first, then latitude.
    if (item.hasLocation())
        place = PlaceGeometry::Point{*item.lon, *item.lat};
    const RuleMatches found = matchRules(windows, item.moment, place);

    QList<MacMatch> matches;
    // Leaving here spares an item that fits nothing the shared allocation below.
    if (found.full.isEmpty() && !found.partial)
        return matches;
    // The item is moved away here, so its moment and place must have been read before; from now on
    // only the shared copy is valid.
    const auto shared = std::make_shared<const MacItem>(std::move(item));
    matches.reserve(found.full.size() + (found.partial ? 1 : 0));
    for (const RuleMatches::Full &full : found.full) {
        const auto &event = windows[full.window].event;
        matches.append(MacMatch{MacMatch::idOf(shared->key, event->id), shared, event, false, std::nullopt});
    }
    if (found.partial) {
        const auto &event = windows[found.partial->window].event;
        matches.append(MacMatch{MacMatch::idOf(shared->key, event->id), shared, event, true,
                                partialReasonText(found.partial->reason)});
    }
    return matches;
}

bool isCameraOriginalItem(const MacItem &item)
{
    if (item.asset)
        return isCameraOriginalAsset(*item.asset);
    // An item with neither asset nor file is not a camera original.
    if (!item.file)
        return false;
    return isCameraOriginalFile(QFile::decodeName(*item.file), item.hasCapture, item.isVideo, item.hasLocation());
}

} // namespace MacMatcher
