/*
 * Tests an item's place against one event and keeps the best near miss. matchRules() calls
 * testPlace() for each window whose time fits, then dropFarPartial() once, all on the same
 * RuleMatches.
 */
#include "search/event_rule.h"

#include "platform/geo_distance.h"

QString partialReasonText(PartialReason reason)
{
    switch (reason) {
    case PartialReason::noGps:
        return QStringLiteral("no_gps");
    case PartialReason::outsideArea:
        return QStringLiteral("outside_area");
    case PartialReason::tooFar:
        return QStringLiteral("too_far");
    }
    return {};
}

void testPlace(const EventRule &rule, qsizetype window, std::optional<PlaceGeometry::Point> place,
               RuleMatches &matches)
{
    using Partial = RuleMatches::Partial;
    if (!place) {
        if (!matches.partial)
            matches.partial = Partial{window, PartialReason::noGps, std::nullopt};
        return;
    }
    // An area replaces the centre and radius entirely; those are not consulted even when the item
    // is outside it.
    if (rule.area) {
        if (const std::optional<double> km = rule.area->distanceKm(place->lat, place->lon))
            matches.full.append({window, *km});
        else if (!matches.partial)
            matches.partial = Partial{window, PartialReason::outsideArea, std::nullopt};
        return;
    }
    const double km = GeoDistance::haversineKm(place->lat, place->lon, rule.latitude, rule.longitude);
    // The edge counts as inside: with a radius of 2, an item at 2 km is a full match and one at 3
    // km a candidate.
    if (rule.radiusKm >= km) {
        matches.full.append({window, km});
        return;
    }
    // The nearest centre wins; an area's "outside" gives way to any distance.
    if (!matches.partial || !matches.partial->km || km < *matches.partial->km)
        matches.partial = Partial{window, PartialReason::tooFar, km};
}

// Must wait until all windows are tested, since a later full match also discards the candidate. A
// distance of exactly 5 km stays, 5.1 goes.
void dropFarPartial(RuleMatches &matches)
{
    if (!matches.full.isEmpty() || (matches.partial && matches.partial->km
                                    && *matches.partial->km > RuleMatches::farthestPartialKm))
        matches.partial.reset();
}
