#include "invites/route_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace RouteGeometry {
namespace {

constexpr double degreesToRadians = std::numbers::pi / 180;

bool hasLonLat(const GeoPosition &position)
{
    return position.size() >= 2;
}

// Distance in km from point p to the segment a-b, on a flat projection taken
// at p's own latitude.
double segmentDistanceKm(const GeoPosition &p, const GeoPosition &a, const GeoPosition &b)
{
    return GeoDistance::flatSegmentDistanceKm(GeoDistance::kmPerDegreeLongitude(p[1]), p[0], p[1], a[0], a[1], b[0],
                                              b[1]);
}

QList<GeoPosition> withLonLat(const QList<GeoPosition> &track)
{
    QList<GeoPosition> out;
    out.reserve(track.size());
    for (const GeoPosition &position : track) {
        if (hasLonLat(position))
            out.append(position);
    }
    return out;
}

} // namespace

QList<GeoPosition> simplifyTrack(const QList<GeoPosition> &input, double toleranceKm)
{
    const QList<GeoPosition> track = withLonLat(input);
    const qsizetype n = track.size();
    if (n < 3)
        return track;

    QList<bool> keep(n, false);
    keep[0] = true;
    keep[n - 1] = true;
    QList<std::pair<qsizetype, qsizetype>> stack{{0, n - 1}};
    while (!stack.isEmpty()) {
        const auto [a, b] = stack.takeLast();
        if (b - a < 2)
            continue;
        qsizetype split = -1;
        double farthest = 0;
        for (qsizetype i = a + 1; i < b; ++i) {
            const double distance = segmentDistanceKm(track[i], track[a], track[b]);
            if (distance > farthest) {
                farthest = distance;
                split = i;
            }
        }
        if (split >= 0 && farthest > toleranceKm) {
            keep[split] = true;
            stack.append({a, split});
            stack.append({split, b});
        }
    }

    QList<GeoPosition> kept;
    for (qsizetype i = 0; i < n; ++i) {
        if (keep[i])
            kept.append(track[i]);
    }
    return kept;
}

QList<AreaPiecePayload> startFinishPieces(const QList<GeoPosition> &input)
{
    const QList<GeoPosition> track = withLonLat(input);
    if (track.isEmpty())
        return {};
    const GeoPosition &start = track.first();
    const GeoPosition &finish = track.last();
    return {
        AreaPiecePayload{start[1], start[0], 0.15, QStringLiteral("Start area")},
        AreaPiecePayload{finish[1], finish[0], 0.3, QStringLiteral("Finish & gather area")},
    };
}

double trackLengthKm(const QList<GeoPosition> &track)
{
    double total = 0;
    const GeoPosition *previous = nullptr;
    for (const GeoPosition &position : track) {
        if (!hasLonLat(position))
            continue;
        if (previous)
            total += haversineKm((*previous)[1], (*previous)[0], position[1], position[0]);
        previous = &position;
    }
    return total;
}

QList<GeoRing> geoLines(const std::optional<GeoPayload> &geometry)
{
    if (!geometry)
        return {};
    if (geometry->polygon && !geometry->polygon->isEmpty())
        return {geometry->polygon->first()};
    QList<GeoRing> rings;
    if (geometry->multi) {
        for (const GeoPolygon &polygon : *geometry->multi) {
            if (!polygon.isEmpty())
                rings.append(polygon.first());
        }
    }
    return rings;
}

QList<GeoPosition> geoVertices(const std::optional<GeoPayload> &geometry)
{
    if (!geometry)
        return {};
    if (geometry->line)
        return *geometry->line;
    QList<GeoPosition> vertices;
    const auto appendRings = [&vertices](const GeoPolygon &rings) {
        for (const GeoRing &ring : rings)
            vertices.append(ring);
    };
    if (geometry->polygon) {
        appendRings(*geometry->polygon);
    } else if (geometry->multi) {
        for (const GeoPolygon &polygon : *geometry->multi)
            appendRings(polygon);
    }
    return vertices;
}

GeoPayload circlePolygon(int segments, double latitude, double longitude, double radiusKm)
{
    const double r = std::max(radiusKm, 0.02);
    const double kx = kmPerDegreeLatitude * std::cos(latitude * degreesToRadians);
    GeoRing ring;
    ring.reserve(segments + 1);
    for (int i = 0; i < segments; ++i) {
        const double theta = 2 * std::numbers::pi * i / segments;
        const double lonOffset = kx == 0 ? 0 : std::cos(theta) * r / kx;
        ring.append({longitude + lonOffset, latitude + std::sin(theta) * r / kmPerDegreeLatitude});
    }
    if (!ring.isEmpty())
        ring.append(ring.first());
    GeoPayload circle;
    circle.type = QStringLiteral("Polygon");
    circle.polygon = QList<GeoRing>{ring};
    return circle;
}

std::optional<double> fitRadiusKm(const std::optional<GeoPayload> &geometry, double latitude, double longitude)
{
    const QList<GeoPosition> vertices = geoVertices(geometry);
    double farthest = 0;
    for (const GeoPosition &vertex : vertices) {
        if (hasLonLat(vertex))
            farthest = std::max(farthest, haversineKm(latitude, longitude, vertex[1], vertex[0]));
    }
    if (!(farthest > 0))
        return std::nullopt;
    return std::round(farthest * 100) / 100;
}

} // namespace RouteGeometry
