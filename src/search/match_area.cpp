/*
 * Turns an event's stored area into circles, a route line or polygons, then answers whether a
 * coordinate lies inside and at what distance. Both factories fill the same members, and
 * setPolygons also grows the box that nearPolygons checks. distanceKm tries the circles first,
 * then the route, then the polygons, and returns at the first stage that can decide.
 */
#include "search/match_area.h"

#include "model/area_payload.h"
#include "model/mac_area.h"
#include "platform/geo_distance.h"

#include <algorithm>

namespace {
const QLatin1String lineStringType("LineString");
const QLatin1String polygonType("Polygon");
} // namespace

MatchArea MatchArea::fromPayload(const AreaPayload &area)
{
    MatchArea prepared;
    for (const AreaPiecePayload &piece : area.pieces.value_or(QList<AreaPiecePayload>()))
        prepared.m_pieces.push_back({piece.lat, piece.lon, piece.radiusKm.value_or(defaultPieceRadiusKm)});
    prepared.m_cushionKm = area.cushionKm;
    if (!area.geo)
        return prepared;
    const GeoPayload &geo = *area.geo;
    // Set even when no branch below fills anything; distanceKm then reaches nearPolygons, which
    // answers false without points.
    prepared.m_hasGeometry = true;
    if (geo.type == lineStringType && geo.line) {
        prepared.m_route.emplace(PlaceGeometry::readablePoints(*geo.line), area.widthKm.value_or(defaultRouteWidthKm));
    } else if (geo.type == polygonType) {
        // Tested inside the branch, so a "Polygon" without its polygon stays empty instead of
        // falling through to the list.
        if (geo.polygon)
            prepared.setPolygons(PlaceGeometry::readablePolygons({*geo.polygon}));
    } else if (geo.multi) {
        prepared.setPolygons(PlaceGeometry::readablePolygons(*geo.multi));
    }
    return prepared;
}

MatchArea MatchArea::fromMacArea(const MacArea &area)
{
    MatchArea prepared;
    for (const MacArea::Piece &piece : area.pieces)
        prepared.m_pieces.push_back({piece.lat, piece.lon, piece.radiusKm});
    prepared.m_cushionKm = area.cushionKm;
    if (!area.geoType)
        return prepared;
    prepared.m_hasGeometry = true;
    if (*area.geoType == lineStringType && area.line)
        prepared.m_route.emplace(PlaceGeometry::readablePoints(*area.line), area.widthKm.value_or(defaultRouteWidthKm));
    else
        prepared.setPolygons(PlaceGeometry::readablePolygons(area.polys));
    return prepared;
}

void MatchArea::setPolygons(std::vector<PlaceGeometry::Polygon> polygons)
{
    m_polygons = std::move(polygons);
    for (const PlaceGeometry::Polygon &polygon : m_polygons) {
        for (const PlaceGeometry::Ring &ring : polygon) {
            for (const PlaceGeometry::Point &point : ring) {
                // The first point seeds both corners; growing from the default 0, 0 would stretch
                // the box to that position.
                if (!m_hasPoints) {
                    m_low = m_high = point;
                    m_hasPoints = true;
                }
                m_low = {std::min(m_low.lon, point.lon), std::min(m_low.lat, point.lat)};
                m_high = {std::max(m_high.lon, point.lon), std::max(m_high.lat, point.lat)};
            }
        }
    }
}

// Whether the point lies within `marginKm` of the rings' box; a point farther
// out is farther than that from every edge, and inside no outline.
bool MatchArea::nearPolygons(double lat, double lon, double marginKm) const
{
    if (!m_hasPoints)
        return false;
    // A margin of 1.11 km gives 0.011 degrees of latitude; at 60° the longitude margin is then
    // 0.022.
    const double latMargin = marginKm / 111 + 0.001;
    const double lonMargin = PlaceGeometry::longitudeMarginDegrees(latMargin, lat);
    return lat >= m_low.lat - latMargin && lat <= m_high.lat + latMargin && lon >= m_low.lon - lonMargin
        && lon <= m_high.lon + lonMargin;
}

std::optional<double> MatchArea::distanceKm(double lat, double lon) const
{
    for (const Circle &piece : m_pieces) {
        const double d = GeoDistance::haversineKm(lat, lon, piece.lat, piece.lon);
        if (piece.radiusKm >= d)
            return d;
    }
    if (!m_hasGeometry)
        return std::nullopt;
    // A route settles the answer alone: neither the cushion nor any polygon is consulted after it.
    if (m_route)
        return m_route->distanceWithinWidth(lat, lon);
    // A missing, zero or negative cushion becomes 0, so past the zero check below m_cushionKm is
    // known to hold a value.
    const double cushion = m_cushionKm && *m_cushionKm > 0 ? *m_cushionKm : 0;
    if (!nearPolygons(lat, lon, cushion))
        return std::nullopt;
    if (PlaceGeometry::insidePolygons(m_polygons, lat, lon))
        return 0.0;
    if (cushion == 0)
        return std::nullopt;
    // Points in a hole arrive here too. With a cushion of 0.5, an edge 0.3 km away gives 0.3 and
    // one 0.6 km away gives none.
    const double edge = PlaceGeometry::ringEdgeDistanceKm(m_polygons, lat, lon);
    if (*m_cushionKm >= edge)
        return edge;
    return std::nullopt;
}
