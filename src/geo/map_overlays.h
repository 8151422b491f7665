#pragma once

#include "geo/map_projection.h"

#include <QList>

#include <optional>

struct MapCircle {
    GeoCoordinate center;
    double radiusMetres = 0;

    friend bool operator==(const MapCircle &, const MapCircle &) = default;
};

// What the map draws over its tiles, each kind in its own look and in this
// order, later kinds above earlier ones.
struct MapOverlays {
    // Match areas: filled blue at 20 %, outlined blue, 2 wide. Rings of
    // fewer than 3 points are left out.
    QList<QList<GeoCoordinate>> areas;
    // A route: a blue line 5 wide, drawn from 2 points.
    QList<GeoCoordinate> route;
    // The start and finish areas of a route: filled green at 20 %, outlined
    // green, 2 wide.
    QList<MapCircle> pieces;
    // The circle round the pin: filled blue at 18 %, outlined blue, 2 wide.
    std::optional<MapCircle> pin;
    // A chosen place: a red pin standing on its point, the same size at any
    // zoom.
    std::optional<GeoCoordinate> marker;
    // The stroke being drawn: a red line 4 wide, drawn from 2 points.
    QList<GeoCoordinate> stroke;

    bool isEmpty() const
    {
        return areas.isEmpty() && route.isEmpty() && pieces.isEmpty() && !pin && !marker && stroke.isEmpty();
    }
    // The smallest region holding every point and circle; none when empty.
    std::optional<MapRegion> bounds() const;

    friend bool operator==(const MapOverlays &, const MapOverlays &) = default;
};
