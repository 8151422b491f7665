/*
 * Reads nested coordinate lists into rings and measures points against them, keeping no state
 * between calls. insidePolygons applies insideRing to outlines and holes, while the two distance
 * functions share segmentsDistanceKm and differ in whether the last point is joined to the first.
 */
#include "search/place_geometry.h"

#include "platform/geo_distance.h"

#include <algorithm>
#include <cmath>

namespace PlaceGeometry {
namespace {
// Below this cosine (within about 0.06° of a pole) a degree of longitude is
// too short to bound: every longitude is within reach.
constexpr double smallestCosine = 1e-3;

double segmentsDistanceKm(const Ring &points, bool closed, double lat, double lon)
{
    if (points.size() < 2)
        return unmeasurable;
    const double kmPerLon = GeoDistance::kmPerDegreeLongitude(lat);
    double best = unmeasurable;
    const size_t count = points.size();
    // Four points make four segments when closed, the modulo below joining the last to the first,
    // and three when open, where it never wraps.
    const size_t segments = closed ? count : count - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Point &a = points[i];
        const Point &b = points[(i + 1) % count];
        best = std::min(best, GeoDistance::flatSegmentDistanceKm(kmPerLon, lon, lat, a.lon, a.lat, b.lon, b.lat));
    }
    return best;
}
} // namespace

Ring readablePoints(const QList<QList<double>> &positions)
{
    Ring points;
    points.reserve(size_t(positions.size()));
    for (const QList<double> &position : positions) {
        // Dropping a short position joins its neighbours directly; numbers after the second are
        // ignored.
        if (position.size() >= 2)
            points.push_back({position[0], position[1]});
    }
    return points;
}

std::vector<Polygon> readablePolygons(const QList<QList<QList<QList<double>>>> &polygons)
{
    std::vector<Polygon> out;
    out.reserve(size_t(polygons.size()));
    for (const auto &polygon : polygons) {
        Polygon rings;
        rings.reserve(size_t(polygon.size()));
        // A ring with no readable points is kept as an empty one, so a hole never moves up into
        // the outline's place.
        for (const auto &ring : polygon)
            rings.push_back(readablePoints(ring));
        out.push_back(std::move(rings));
    }
    return out;
}

double polylineDistanceKm(const Ring &points, double lat, double lon)
{
    return segmentsDistanceKm(points, false, lat, lon);
}

double longitudeMarginDegrees(double latMarginDegrees, double atLatitude)
{
    // Latitudes beyond 90, which a widened box can produce, count as the pole and get the full
    // 360.
    const double cosine = std::cos(std::min(std::abs(atLatitude), 90.0) * M_PI / 180);
    if (cosine < smallestCosine)
        return 360;
    // Both terms are equal at 60°, where the cosine is 0.5; nearer the equator the first wins,
    // nearer a pole the second.
    return std::max(2 * latMarginDegrees, latMarginDegrees / cosine);
}

bool insideRing(const Ring &ring, double lat, double lon)
{
    bool inside = false;
    const size_t count = ring.size();
    // For an empty ring count - 1 wraps round, but the body never runs, so j is not used.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const Point &pi = ring[i];
        const Point &pj = ring[j];
        // The strict comparison on both ends skips horizontal edges, so the divisor is never zero,
        // and counts a shared corner consistently. An edge from 0, 0 to 10, 10 crosses latitude 5
        // at longitude 5, so a point at longitude 3 flips the flag.
        if ((pi.lat > lat) != (pj.lat > lat) && lon < (pj.lon - pi.lon) * (lat - pi.lat) / (pj.lat - pi.lat) + pi.lon)
            inside = !inside;
    }
    return inside;
}

bool insidePolygons(const std::vector<Polygon> &polygons, double lat, double lon)
{
    for (const Polygon &polygon : polygons) {
        // Only this polygon is passed over; a later one may still hold the point, as it may when
        // the point falls in a hole here.
        if (polygon.empty() || polygon.front().empty() || !insideRing(polygon.front(), lat, lon))
            continue;
        const bool inHole = std::any_of(polygon.begin() + 1, polygon.end(),
                                        [&](const Ring &hole) { return !hole.empty() && insideRing(hole, lat, lon); });
        if (!inHole)
            return true;
    }
    return false;
}

double ringEdgeDistanceKm(const std::vector<Polygon> &polygons, double lat, double lon)
{
    double best = unmeasurable;
    for (const Polygon &polygon : polygons) {
        for (const Ring &ring : polygon) {
            // A ring already closed by a repeated first point is measured as
            // it is; closing it again would only add an empty edge.
            const bool open = ring.size() >= 2 && !(ring.back() == ring.front());
            best = std::min(best, segmentsDistanceKm(ring, open, lat, lon));
        }
    }
    return best;
}

} // namespace PlaceGeometry
