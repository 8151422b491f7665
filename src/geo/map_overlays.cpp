#include "geo/map_overlays.h"

#include "platform/geo_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<MapRegion> MapOverlays::bounds() const
{
    double north = -std::numeric_limits<double>::infinity(), south = -north;
    double east = north, west = south;
    const auto take = [&](GeoCoordinate point, double latitudeMargin = 0, double longitudeMargin = 0) {
        north = std::max(north, point.latitude + latitudeMargin);
        south = std::min(south, point.latitude - latitudeMargin);
        east = std::max(east, point.longitude + longitudeMargin);
        west = std::min(west, point.longitude - longitudeMargin);
    };
    const auto takeCircle = [&](const MapCircle &circle) {
        const double kilometres = circle.radiusMetres / 1000;
        const double perLongitude = GeoDistance::kmPerDegreeLongitude(circle.center.latitude);
        take(circle.center, kilometres / GeoDistance::kmPerDegreeLatitude,
             perLongitude > 0 ? kilometres / perLongitude : 180);
    };
    for (const QList<GeoCoordinate> &ring : areas)
        for (GeoCoordinate point : ring)
            take(point);
    for (const QList<GeoCoordinate> *line : {&route, &stroke})
        for (GeoCoordinate point : *line)
            take(point);
    for (const MapCircle &piece : pieces)
        takeCircle(piece);
    if (pin)
        takeCircle(*pin);
    if (marker)
        take(*marker);
    if (!(north >= south))
        return std::nullopt;
    return MapRegion{{(north + south) / 2, (east + west) / 2}, north - south, std::min(360.0, east - west)};
}
