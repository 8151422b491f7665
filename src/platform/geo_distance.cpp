#include "platform/geo_distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GeoDistance {
namespace {
constexpr double degreesToRadians = std::numbers::pi / 180;
}

double haversineKm(double lat1, double lon1, double lat2, double lon2)
{
    const double sinHalfDeltaLat = std::sin((lat2 - lat1) * degreesToRadians * 0.5);
    const double sinHalfDeltaLon = std::sin((lon2 - lon1) * degreesToRadians * 0.5);
    const double a = sinHalfDeltaLat * sinHalfDeltaLat
        + std::cos(lat1 * degreesToRadians) * std::cos(lat2 * degreesToRadians) * sinHalfDeltaLon * sinHalfDeltaLon;
    const double held = std::clamp(a, 0.0, 1.0);
    return earthDiameterKm * std::atan2(std::sqrt(held), std::sqrt(1 - held));
}

double kmPerDegreeLongitude(double latitude)
{
    return std::cos(latitude * degreesToRadians) * kmPerDegreeLatitude;
}

double flatSegmentDistanceKm(double kmPerLon, double lon, double lat, double aLon, double aLat, double bLon,
                             double bLat)
{
    const double vx = (bLon - aLon) * kmPerLon;
    const double vy = (bLat - aLat) * kmPerDegreeLatitude;
    const double wx = (lon - aLon) * kmPerLon;
    const double wy = (lat - aLat) * kmPerDegreeLatitude;
    const double lengthSquared = vx * vx + vy * vy;
    double t = 0;
    if (lengthSquared != 0)
        t = std::clamp((wx * vx + wy * vy) / lengthSquared, 0.0, 1.0);
    const double dx = wx - t * vx;
    const double dy = wy - t * vy;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace GeoDistance
