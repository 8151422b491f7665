#pragma once

#include "search/place_geometry.h"
#include "search/route_line.h"

#include <optional>
#include <vector>

struct AreaPayload;
struct MacArea;

// An event's drawn area, made ready once per search for the place test of
// many items. The phone-style scan reads it from the event's stored area
// (AreaPayload), the desktop search from the invite record's (MacArea); both
// readings end here, so the test itself exists once.
class MatchArea {
public:
    // A piece without a radius holds points up to this far from its centre.
    static constexpr double defaultPieceRadiusKm = 0.3;
    // A route line without a width holds points up to this far from it.
    static constexpr double defaultRouteWidthKm = 0.08;

    struct Circle {
        double lat = 0;
        double lon = 0;
        double radiusKm = defaultPieceRadiusKm;
    };

    // "Polygon" takes its one polygon, "LineString" its line, any other type
    // its list of polygons.
    static MatchArea fromPayload(const AreaPayload &area);
    static MatchArea fromMacArea(const MacArea &area);

    // Inside: the distance to the piece that holds the point, to the route
    // line, 0 inside an outline or the distance to the nearest outline edge
    // within the cushion. Outside: none. The first piece holding the point
    // decides, even when a later one is nearer.
    std::optional<double> distanceKm(double lat, double lon) const;

private:
    MatchArea() = default;

    std::vector<Circle> m_pieces;
    bool m_hasGeometry = false;
    std::optional<RouteLine> m_route;
    void setPolygons(std::vector<PlaceGeometry::Polygon> polygons);
    bool nearPolygons(double lat, double lon, double marginKm) const;

    std::vector<PlaceGeometry::Polygon> m_polygons;
    // The box around every ring's points: far points skip the ring tests.
    PlaceGeometry::Point m_low{};
    PlaceGeometry::Point m_high{};
    bool m_hasPoints = false;
    std::optional<double> m_cushionKm;
};
