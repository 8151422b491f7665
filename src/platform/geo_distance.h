#pragma once

// The two distance measures of event places, in kilometres and degrees.
// Between a point and a centre: the great-circle distance. Between a point and
// a line or an outline's edge: a flat distance on a plane taken at the point's
// own latitude, which is close enough over the few kilometres an event spans
// and far cheaper.
namespace GeoDistance {

inline constexpr double kmPerDegreeLatitude = 111.32;
inline constexpr double earthDiameterKm = 12742;

// Great-circle distance by the haversine formula. The haversine term is held
// to 0…1, so rounding at antipodal or coincident points never yields NaN.
double haversineKm(double lat1, double lon1, double lat2, double lon2);

// Kilometres per degree of longitude at a latitude.
double kmPerDegreeLongitude(double latitude);

// The flat distance from a point to the segment a-b, with `kmPerLon` taken at
// the point's latitude (kmPerDegreeLongitude). A segment of zero length is its
// first end.
double flatSegmentDistanceKm(double kmPerLon, double lon, double lat, double aLon, double aLat, double bLon,
                             double bLat);

} // namespace GeoDistance
