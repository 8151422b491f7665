#pragma once

#include "model/area_payload.h"
#include "model/geo_payload.h"
#include "platform/geo_distance.h"

#include <QList>
#include <QString>

#include <optional>

// Pure geometry behind route and area editing: GPX courses, line thinning,
// course length, circle outlines and the radius that encloses an area.
// Positions are [longitude, latitude] in degrees; distances are kilometres.
// Positions with fewer than two numbers are passed over everywhere.
namespace RouteGeometry {

using GeoDistance::earthDiameterKm;
using GeoDistance::haversineKm;
using GeoDistance::kmPerDegreeLatitude;

// The positions of the <trkpt> and <rtept> tags of a GPX file in text order,
// all segments and routes run together. The text is scanned, not parsed as
// XML, so a file that isn't well-formed still gives its points, and so do
// tags inside comments and CDATA. A tag is read when its name is written
// without a prefix and holds lat="…" before lon="…", each value in double
// quotes made of digits and dots with an optional leading minus.
QList<GeoPosition> parseGPXTrack(const QString &gpxText);

// Douglas-Peucker thinning against a tolerance in kilometres, measured on a
// flat projection taken at each tested point. Fewer than 3 points come back
// unchanged; the ends are always kept.
QList<GeoPosition> simplifyTrack(const QList<GeoPosition> &track, double toleranceKm);

// The start circle (0.15 km) at the first position and the finish circle
// (0.3 km) at the last; empty for an empty track.
QList<AreaPiecePayload> startFinishPieces(const QList<GeoPosition> &track);

double trackLengthKm(const QList<GeoPosition> &track);

// The outer ring of each polygon; holes and lines give nothing.
QList<GeoRing> geoLines(const std::optional<GeoPayload> &geometry);

// Every position of the geometry, rings joined end to end.
QList<GeoPosition> geoVertices(const std::optional<GeoPayload> &geometry);

// A closed "Polygon" ring of `segments` points around the centre, starting due
// east and running counter-clockwise; radii below 20 m are raised to 20 m.
GeoPayload circlePolygon(int segments, double latitude, double longitude, double radiusKm);

// The distance from the centre to the farthest vertex, rounded to 0.01 km;
// absent without vertices or when every vertex sits on the centre.
std::optional<double> fitRadiusKm(const std::optional<GeoPayload> &geometry, double latitude, double longitude);

} // namespace RouteGeometry
