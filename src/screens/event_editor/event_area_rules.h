#pragma once

#include "invites/place_search.h"
#include "map/map_projection.h"
#include "model/area_payload.h"

#include <optional>

// What the editor's save makes of the area being edited, and where the map
// looks to show it. Pure.
namespace EventAreaRules {

// The area has a geometry, so it alone can place the event.
bool hasDrawnArea(const std::optional<AreaPayload> &area);
// The area's label when it has a geometry and a label that isn't empty.
std::optional<QString> areaLabel(const std::optional<AreaPayload> &area);

// The event's place from its area: a route's first point, any other area's
// bounding-box centre; none without usable points.
std::optional<GeoCoordinate> areaCoordinate(const AreaPayload &area);

// The area the event stores: a route gets the counting-zone width of
// `widthChoice`; every kind but "venue" gets a 0.25 km piece at the chosen
// venue, labelled with its name (or "Venue"), unless a piece has that label.
AreaPayload storedArea(const AreaPayload &area, int widthChoice, const std::optional<VenueHit> &venue);

// The radius the event stores: 0 for a route, which matches along its line;
// else the farthest vertex from the place, or the slider's radius.
double storedRadiusKm(const AreaPayload &area, GeoCoordinate place, double sliderRadiusKm);

// The map region that frames the area's points with a margin (spans 1.4
// times theirs, at least 0.004°); none with fewer than 2 points.
std::optional<MapRegion> framedRegion(const AreaPayload &area);

} // namespace EventAreaRules
