#pragma once

#include <QLatin1String>

// The keys of an area's stored form, shared by AreaPayload and the desktop
// search's lenient MacArea.
namespace AreaPayloadKey {
inline constexpr QLatin1String lat("lat");
inline constexpr QLatin1String lon("lon");
inline constexpr QLatin1String radiusKm("radiusKm");
inline constexpr QLatin1String label("label");
inline constexpr QLatin1String kind("kind");
inline constexpr QLatin1String geo("geo");
inline constexpr QLatin1String cushionKm("cushionKm");
inline constexpr QLatin1String widthKm("widthKm");
inline constexpr QLatin1String pieces("pieces");
inline constexpr QLatin1String routeId("routeId");
} // namespace AreaPayloadKey

// The GeoJSON keys of an area's outline and the types that carry
// coordinates, shared by GeoPayload and MacArea.
namespace GeoPayloadKey {
inline constexpr QLatin1String type("type");
inline constexpr QLatin1String coordinates("coordinates");
inline constexpr QLatin1String lineString("LineString");
inline constexpr QLatin1String polygon("Polygon");
inline constexpr QLatin1String multiPolygon("MultiPolygon");
} // namespace GeoPayloadKey
