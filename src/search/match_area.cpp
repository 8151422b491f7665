#include "search/match_area.h"

#include "model/area_payload.h"
#include "model/mac_area.h"
#include "platform/geo_distance.h"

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
    prepared.m_hasGeometry = true;
    if (geo.type == lineStringType && geo.line) {
        prepared.m_route.emplace(PlaceGeometry::readablePoints(*geo.line), area.widthKm.value_or(defaultRouteWidthKm));
    } else if (geo.type == polygonType) {
        if (geo.polygon)
            prepared.m_polygons = PlaceGeometry::readablePolygons({*geo.polygon});
    } else if (geo.multi) {
        prepared.m_polygons = PlaceGeometry::readablePolygons(*geo.multi);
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
        prepared.m_polygons = PlaceGeometry::readablePolygons(area.polys);
    return prepared;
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
    if (m_route)
        return m_route->distanceWithinWidth(lat, lon);
    if (PlaceGeometry::insidePolygons(m_polygons, lat, lon))
        return 0.0;
    if (!m_cushionKm || !(*m_cushionKm > 0))
        return std::nullopt;
    const double edge = PlaceGeometry::ringEdgeDistanceKm(m_polygons, lat, lon);
    if (*m_cushionKm >= edge)
        return edge;
    return std::nullopt;
}
