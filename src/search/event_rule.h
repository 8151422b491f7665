#pragma once

#include "search/match_area.h"
#include "search/place_geometry.h"
#include "search/time_window.h"

#include <QString>
#include <QVarLengthArray>

#include <optional>

// Why an item that fits an event's time is only a partial match.
enum class PartialReason {
    noGps,       // the item has no location
    outsideArea, // the event has an area and the item is not in it
    tooFar,      // beyond the event's radius, but not more than 5 km from its centre
};
QString partialReasonText(PartialReason reason); // "no_gps", "outside_area", "too_far"

// What one event asks of an item, made once per search: its time window and
// its place (a centre with a radius, or an area).
struct EventRule {
    TimeWindow time;
    double latitude = 0;
    double longitude = 0;
    double radiusKm = 0;
    std::optional<MatchArea> area;
};

// Which events an item fits, by their position in the list of windows.
struct RuleMatches {
    // A partial candidate farther than this from the event's centre is
    // dropped; partials without a distance never are.
    static constexpr double farthestPartialKm = 5;

    struct Full {
        qsizetype window = 0;
        double km = 0; // to the centre, or the area's distance
    };
    struct Partial {
        qsizetype window = 0;
        PartialReason reason = PartialReason::noGps;
        std::optional<double> km; // "too_far" only: to the event's centre
    };
    // Every fitting event in window order; when there is none, at most one
    // partial candidate: the nearest "too_far" one, else the first "no_gps" or
    // "outside_area" one.
    QVarLengthArray<Full, 2> full;
    std::optional<Partial> partial;
};

// Tests an item's capture moment against every window's time first and, where
// it fits, its place second. `Windows` is a list of windows that each carry
// their event's `rule`.
template <typename Windows>
RuleMatches matchRules(const Windows &windows, CaptureMoment at, std::optional<PlaceGeometry::Point> place);

// The place test of one event whose time fits; updates the candidate.
void testPlace(const EventRule &rule, qsizetype window, std::optional<PlaceGeometry::Point> place,
               RuleMatches &matches);
void dropFarPartial(RuleMatches &matches);

template <typename Windows>
RuleMatches matchRules(const Windows &windows, CaptureMoment at, std::optional<PlaceGeometry::Point> place)
{
    RuleMatches matches;
    qsizetype index = 0;
    for (const auto &window : windows) {
        if (window.rule.time.fits(at))
            testPlace(window.rule, index, place, matches);
        ++index;
    }
    dropFarPartial(matches);
    return matches;
}
