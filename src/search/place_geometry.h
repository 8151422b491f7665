#pragma once

#include <QList>

#include <limits>
#include <vector>

// The place tests of event areas in degrees and kilometres: is a point inside
// some outline (holes excluded), how far is it from a line or from the
// outlines' edges. Stored positions are GeoJSON lists, longitude first; a
// position with fewer than two numbers is passed over wherever it is read.
namespace PlaceGeometry {

inline constexpr double unmeasurable = std::numeric_limits<double>::infinity();

struct Point {
    double lon = 0;
    double lat = 0;
    friend bool operator==(const Point &, const Point &) = default;
};
using Ring = std::vector<Point>;
// The first ring is the outline, any later ring a hole.
using Polygon = std::vector<Ring>;

Ring readablePoints(const QList<QList<double>> &positions);
std::vector<Polygon> readablePolygons(const QList<QList<QList<QList<double>>>> &polygons);

// The smallest flat distance from the point to the segments between
// consecutive points; unmeasurable with fewer than two points.
double polylineDistanceKm(const Ring &points, double lat, double lon);

// How far, in degrees, a point may lie east or west of a line's bounding box
// and still be within `latMarginDegrees` of it as kilometres go at its
// latitude. A degree of longitude shrinks with the cosine of the latitude, so
// the margin widens towards the poles, never below twice the latitude margin.
double longitudeMarginDegrees(double latMarginDegrees, double atLatitude);

// Even-odd ray casting; no repeated closing point is needed.
bool insideRing(const Ring &ring, double lat, double lon);
// Inside the outline of some polygon and in none of its holes.
bool insidePolygons(const std::vector<Polygon> &polygons, double lat, double lon);
// The smallest flat distance to any edge of any ring, holes included, each
// ring closed back to its first point; unmeasurable without edges.
double ringEdgeDistanceKm(const std::vector<Polygon> &polygons, double lat, double lon);

} // namespace PlaceGeometry
