#include "screens/event_editor/event_area_rules.h"

#include "invites/route_geometry.h"
#include "screens/event_editor/event_course_text.h"

#include <algorithm>

namespace EventAreaRules {

namespace {

constexpr double venuePieceRadiusKm = 0.25;
constexpr double frameMargin = 1.4;
constexpr double smallestSpan = 0.004;
const QString routeKind = QStringLiteral("route");

// The box of the area's [longitude, latitude] points; none without any.
struct PointBox {
    double west, east, south, north;
    int count = 0;
};

PointBox pointBox(const AreaPayload &area)
{
    PointBox box{0, 0, 0, 0, 0};
    for (const GeoPosition &point : RouteGeometry::geoVertices(area.geo)) {
        if (point.size() < 2)
            continue;
        if (box.count++ == 0) {
            box = {point[0], point[0], point[1], point[1], 1};
            continue;
        }
        box.west = std::min(box.west, point[0]);
        box.east = std::max(box.east, point[0]);
        box.south = std::min(box.south, point[1]);
        box.north = std::max(box.north, point[1]);
    }
    return box;
}

} // namespace

bool hasDrawnArea(const std::optional<AreaPayload> &area)
{
    return area && area->geo;
}

std::optional<QString> areaLabel(const std::optional<AreaPayload> &area)
{
    if (!hasDrawnArea(area) || !area->label || area->label->isEmpty())
        return std::nullopt;
    return area->label;
}

std::optional<GeoCoordinate> areaCoordinate(const AreaPayload &area)
{
    if (area.kind == routeKind) {
        for (const GeoPosition &point : RouteGeometry::geoVertices(area.geo)) {
            if (point.size() >= 2)
                return GeoCoordinate{point[1], point[0]};
        }
        return std::nullopt;
    }
    const PointBox box = pointBox(area);
    if (box.count == 0)
        return std::nullopt;
    return GeoCoordinate{(box.south + box.north) / 2, (box.west + box.east) / 2};
}

AreaPayload storedArea(const AreaPayload &area, int widthChoice, const std::optional<VenueHit> &venue)
{
    AreaPayload stored = area;
    if (stored.kind == routeKind)
        stored.widthKm = EventCourseText::widthKm(widthChoice);
    if (stored.kind != QStringLiteral("venue") && venue) {
        const QString label = venue->name.isEmpty() ? QStringLiteral("Venue") : venue->name;
        QList<AreaPiecePayload> pieces = stored.pieces.value_or(QList<AreaPiecePayload>());
        const bool labelled = std::any_of(pieces.cbegin(), pieces.cend(),
                                          [&](const AreaPiecePayload &piece) { return piece.label == label; });
        if (!labelled) {
            pieces.append(AreaPiecePayload{venue->lat, venue->lon, venuePieceRadiusKm, label});
            stored.pieces = pieces;
        }
    }
    return stored;
}

double storedRadiusKm(const AreaPayload &area, GeoCoordinate place, double sliderRadiusKm)
{
    if (area.kind == routeKind)
        return 0;
    return RouteGeometry::fitRadiusKm(area.geo, place.latitude, place.longitude).value_or(sliderRadiusKm);
}

std::optional<MapRegion> framedRegion(const AreaPayload &area)
{
    const PointBox box = pointBox(area);
    if (box.count < 2)
        return std::nullopt;
    return MapRegion{{(box.south + box.north) / 2, (box.west + box.east) / 2},
                     std::max(smallestSpan, frameMargin * (box.north - box.south)),
                     std::max(smallestSpan, frameMargin * (box.east - box.west))};
}

} // namespace EventAreaRules
