/*
 * Stateless functions that turn a drafted area, a pin and the form's values into map overlays, a
 * camera box, captions and the payload a save stores. Strokes, courses, outlines and regions each
 * become an AreaPayload, whose kind string later steers areaCoordinate, areaToStore and
 * storedRadiusKm. hasDrawnArea gates those save functions, so a draft held while the mode is Pin
 * Drop is ignored. Payload positions put longitude first and map coordinates latitude first, so
 * every crossing between the two has to swap them.
 */
#include "screens/event_editor/event_area_rules.h"

#include "invites/route_geometry.h"
#include "platform/geo_distance.h"

#include <algorithm>
#include <cmath>

namespace EventAreaRules {

namespace {

constexpr double kFitGrowth = 1.4;
constexpr double kSmallestSpan = 0.004;
// Applied to longitude as well, so away from the equator the pin's box spans fewer kilometres east
// to west than north to south.
constexpr double kKmPerDegreeForPin = 111;
constexpr double kPinSpanRadii = 3;
constexpr double kUnsizedPieceMetres = 150;
constexpr double kSmallestDrawStepKm = 0.008;
constexpr double kDrawToleranceKm = 0.02;
constexpr int kCushionCircleSegments = 24;
constexpr double kKmPerFoot = 0.0003048;
constexpr double kVenuePieceRadiusKm = 0.25;
const QString kVenueKind = QStringLiteral("venue");
const QString kRouteKind = QStringLiteral("route");

// Must hold before coordinateOf, which indexes both values without a check; extra values such as
// an altitude are allowed.
bool hasLonLat(const GeoPosition &position)
{
    return position.size() >= 2;
}

GeoCoordinate coordinateOf(const GeoPosition &position)
{
    return {position[1], position[0]};
}

// Skips short positions, so the result can be smaller than the input; callers test the size of the
// result, not of the payload.
QList<GeoCoordinate> coordinatesOf(const QList<GeoPosition> &positions)
{
    QList<GeoCoordinate> coordinates;
    for (const GeoPosition &position : positions)
        if (hasLonLat(position))
            coordinates.append(coordinateOf(position));
    return coordinates;
}

// A missing draft and a draft without a geometry give the same empty result, so callers need only
// one test.
std::optional<GeoPayload> geometryOf(const std::optional<AreaPayload> &draft)
{
    return draft ? draft->geo : std::nullopt;
}

double roundedTo(double value, double step)
{
    return std::round(value / step) * step;
}

} // namespace

// The switch has no default, so a mode added to the enum without a case here would get an empty
// title.
QString areaModeTitle(AreaMode mode)
{
    switch (mode) {
    case AreaMode::pin:
        return QStringLiteral("Pin Drop");
    case AreaMode::venue:
        return QStringLiteral("Venues");
    case AreaMode::region:
        return QStringLiteral("Region");
    case AreaMode::draw:
        return QStringLiteral("Draw Custom Boundaries");
    case AreaMode::library:
        return QStringLiteral("Popular Race Routes");
    case AreaMode::gpx:
        return QStringLiteral("Upload the course file (.gpx)");
    }
    return {};
}

QList<AreaMode> availableAreaModes(const std::optional<AreaPayload> &draft, const QList<Archive> &allArchives,
                                   const QSet<QUuid> &selectedArchiveIds, bool hasArchiveManager)
{
    if ((draft && draft->routeId) || !hasArchiveManager || selectedArchiveIds.isEmpty())
        return allAreaModes;
    // One sports archive among the selected ones is enough. An archive without a category counts
    // as music, and selected ids that match nothing in allArchives leave this false, which gives
    // the shorter list.
    const bool linksSports = std::any_of(allArchives.begin(), allArchives.end(), [&](const Archive &archive) {
        return selectedArchiveIds.contains(archive.id)
            && archive.category.value_or(QStringLiteral("music")).toLower() == u"sports";
    });
    if (linksSports)
        return allAreaModes;
    return {AreaMode::pin, AreaMode::venue, AreaMode::region, AreaMode::draw};
}

QList<QList<GeoCoordinate>> areaPolygons(const std::optional<AreaPayload> &draft)
{
    QList<QList<GeoCoordinate>> rings;
    for (const GeoRing &ring : RouteGeometry::geoLines(geometryOf(draft))) {
        // The size is tested after conversion, so a ring of three positions with one malformed is
        // dropped too.
        QList<GeoCoordinate> coordinates = coordinatesOf(ring);
        if (coordinates.size() >= 3)
            rings.append(std::move(coordinates));
    }
    return rings;
}

QList<GeoCoordinate> routeCoordinates(const std::optional<AreaPayload> &draft)
{
    const std::optional<GeoPayload> geometry = geometryOf(draft);
    if (!geometry || geometry->type != u"LineString" || !geometry->line)
        return {};
    return coordinatesOf(*geometry->line);
}

QList<MapCircle> areaPieces(const std::optional<AreaPayload> &draft)
{
    QList<MapCircle> circles;
    if (draft && draft->pieces) {
        for (const AreaPiecePayload &piece : *draft->pieces)
            circles.append({{piece.lat, piece.lon}, piece.radiusKm ? *piece.radiusKm * 1000 : kUnsizedPieceMetres});
    }
    return circles;
}

MapOverlays mapOverlays(const std::optional<AreaPayload> &draft, AreaMode mode,
                        const std::optional<GeoCoordinate> &pin, double radiusKm, const QList<GeoCoordinate> &stroke)
{
    MapOverlays overlays;
    overlays.areas = areaPolygons(draft);
    overlays.route = routeCoordinates(draft);
    overlays.pieces = areaPieces(draft);
    if (pin && mode == AreaMode::pin)
        overlays.pin = MapCircle{*pin, radiusKm * 1000};
    overlays.stroke = stroke;
    return overlays;
}

std::optional<MapRegion> fitRegion(const std::optional<AreaPayload> &draft, const std::optional<GeoCoordinate> &pin,
                                   double radiusKm)
{
    const QList<GeoCoordinate> vertices = coordinatesOf(RouteGeometry::geoVertices(geometryOf(draft)));
    // A single vertex has no extent to frame, so it falls through to the pin.
    if (vertices.size() >= 2) {
        const auto [south, north] = std::minmax_element(
            vertices.begin(), vertices.end(), [](GeoCoordinate a, GeoCoordinate b) { return a.latitude < b.latitude; });
        const auto [west, east] = std::minmax_element(
            vertices.begin(), vertices.end(), [](GeoCoordinate a, GeoCoordinate b) { return a.longitude < b.longitude; });
        // Latitudes 40.70 to 40.80 give a span of 0.14 around 40.75. The minimum also covers a box
        // that is flat in one direction, such as a route running due north.
        const auto span = [](double low, double high) {
            const double grown = kFitGrowth * (high - low);
            return grown <= kSmallestSpan ? kSmallestSpan : grown;
        };
        return MapRegion{{(south->latitude + north->latitude) / 2, (west->longitude + east->longitude) / 2},
                         span(south->latitude, north->latitude), span(west->longitude, east->longitude)};
    }
    if (pin) {
        // A 1 km radius gives 3 / 111, about 0.027 degrees; below roughly 0.148 km the minimum
        // span takes over.
        const double span = std::max(kSmallestSpan, radiusKm / kKmPerDegreeForPin * kPinSpanRadii);
        return MapRegion{*pin, span, span};
    }
    return std::nullopt;
}

QString mapCaption(DrawTool tool, const std::optional<AreaPayload> &draft, AreaMode mode)
{
    // The order matters: an armed tool wins over any draft, and a drafted geometry wins over the
    // mode.
    if (tool != DrawTool::off)
        return QStringLiteral("Press down on the map and draw — release to finish.");
    if (geometryOf(draft))
        return QStringLiteral("Photos from the shaded area count.");
    if (mode == AreaMode::pin)
        return QStringLiteral("Photos from inside the circle count.");
    return QStringLiteral("Pick something above and it appears here.");
}

bool keepsDrawPoint(const QList<GeoCoordinate> &points, GeoCoordinate next)
{
    if (points.isEmpty())
        return true;
    // Measuring from the last point in the list lets slow movement add up: with steps of 3 m in a
    // straight line, the points at 3 m and 6 m are dropped and the one at 9 m is kept.
    const GeoCoordinate last = points.last();
    return GeoDistance::haversineKm(last.latitude, last.longitude, next.latitude, next.longitude)
        >= kSmallestDrawStepKm;
}

std::optional<DrawnArea> finishedDrawing(const QList<GeoCoordinate> &points, DrawTool tool)
{
    if (points.size() < 3 || tool == DrawTool::off)
        return std::nullopt;
    QList<GeoPosition> positions;
    positions.reserve(points.size());
    for (GeoCoordinate point : points)
        positions.append({point.longitude, point.latitude});
    // Can leave fewer points than the three required above, so the shape branch counts again.
    QList<GeoPosition> simplified = RouteGeometry::simplifyTrack(positions, kDrawToleranceKm);
    if (simplified.isEmpty())
        return std::nullopt;
    DrawnArea drawn;
    drawn.start = coordinateOf(simplified.first());
    GeoPayload geometry;
    if (tool == DrawTool::shape) {
        // A polygon ring must end on its first position. Three distinct corners become four
        // positions and pass; a stroke simplified to two points closes into three and is
        // discarded.
        if (simplified.first() != simplified.last())
            simplified.append(simplified.first());
        if (simplified.size() < 4)
            return std::nullopt;
        geometry.type = QStringLiteral("Polygon");
        geometry.polygon = QList<GeoRing>{simplified};
        drawn.area.kind = QStringLiteral("draw");
        drawn.area.label = drawnAreaLabel;
    } else {
        geometry.type = QStringLiteral("LineString");
        geometry.line = simplified;
        drawn.area.kind = kRouteKind;
        drawn.area.label = drawnRouteLabel;
        // Pieces and length both come from the simplified line, so they agree with the geometry
        // that is stored rather than with the raw stroke.
        drawn.area.pieces = RouteGeometry::startFinishPieces(simplified);
        drawn.courseLabel = QString::asprintf("Route drawn — %.1f km", RouteGeometry::trackLengthKm(simplified));
    }
    drawn.area.geo = geometry;
    return drawn;
}

QString venueAreaLabel(const QString &venueName)
{
    return venueName.isEmpty() ? QStringLiteral("This venue") : venueName;
}

double cushionKm(double cushionFeet)
{
    return cushionFeet * kKmPerFoot;
}

// Leaves the cushion out of the geometry; areaToStore adds it as a separate number at save time.
AreaPayload outlineArea(const QString &venueName, const GeoPayload &outline)
{
    AreaPayload area;
    area.kind = kVenueKind;
    area.label = venueAreaLabel(venueName);
    area.geo = outline;
    return area;
}

// Here the cushion is the circle's radius, 0.0762 km for 250 ft. The kind is the same as for an
// outline, so at save time only outlineFound tells the two apart.
AreaPayload cushionCircle(const QString &venueName, GeoCoordinate pin, double cushionFeet)
{
    AreaPayload area;
    area.kind = kVenueKind;
    area.label = venueAreaLabel(venueName);
    area.geo = RouteGeometry::circlePolygon(kCushionCircleSegments, pin.latitude, pin.longitude, cushionKm(cushionFeet));
    return area;
}

namespace {

// The route kind set here is what later gives the area its counting-zone width, a stored radius of
// 0 and its first point as the event's place.
AreaPayload routeArea(const QString &label, const QList<GeoPosition> &points)
{
    AreaPayload area;
    area.kind = kRouteKind;
    area.label = label;
    GeoPayload line;
    line.type = QStringLiteral("LineString");
    line.line = points;
    area.geo = line;
    area.pieces = RouteGeometry::startFinishPieces(points);
    return area;
}

} // namespace

AreaPayload courseArea(const GpxCourseFile::Course &course)
{
    return routeArea(course.name, course.line);
}

AreaPayload shelfCourseArea(const ShelfCourse &course)
{
    AreaPayload area = routeArea(course.name, course.coords);
    // The id also makes availableAreaModes offer every mode, whatever archives are linked.
    area.routeId = course.id;
    return area;
}

AreaPayload regionArea(const PlaceHit &region)
{
    AreaPayload area;
    area.kind = QStringLiteral("region");
    area.label = region.name;
    area.geo = region.geo;
    return area;
}

QString pinKey(const std::optional<GeoCoordinate> &pin)
{
    return pin ? QString::asprintf("%.5f,%.5f", pin->latitude, pin->longitude) : QString();
}

bool hasDrawnArea(const AreaFields &fields)
{
    return fields.mode != AreaMode::pin && fields.draft && fields.draft->geo;
}

std::optional<QString> areaLabel(const AreaFields &fields)
{
    if (!hasDrawnArea(fields) || !fields.draft->label || fields.draft->label->isEmpty())
        return std::nullopt;
    return fields.draft->label;
}

GeoCoordinate areaCoordinate(const AreaFields &fields)
{
    // A drawn area comes before the venue, so choosing a venue does not move the place of a
    // drafted route or region. A geometry without usable vertices falls through to the venue and
    // then the manual pin.
    if (hasDrawnArea(fields)) {
        const QList<GeoCoordinate> vertices = coordinatesOf(RouteGeometry::geoVertices(fields.draft->geo));
        if (!vertices.isEmpty()) {
            if (fields.draft->kind == kRouteKind)
                return vertices.first();
            const auto [south, north] = std::minmax_element(
                vertices.begin(), vertices.end(),
                [](GeoCoordinate a, GeoCoordinate b) { return a.latitude < b.latitude; });
            const auto [west, east] = std::minmax_element(
                vertices.begin(), vertices.end(),
                [](GeoCoordinate a, GeoCoordinate b) { return a.longitude < b.longitude; });
            // The middle of the bounding box, not a centroid, so for a concave shape it can lie
            // outside the area.
            return {(south->latitude + north->latitude) / 2, (west->longitude + east->longitude) / 2};
        }
    }
    if (fields.venue)
        return fields.venue->point;
    return fields.manualPin.value_or(GeoCoordinate{});
}

std::optional<AreaPayload> areaToStore(const AreaFields &fields)
{
    if (!hasDrawnArea(fields))
        return std::nullopt;
    AreaPayload area = *fields.draft;
    // Returns before the venue piece is added, since this area already stands for the venue. For
    // an outline, 250 ft is 0.0762 km and is stored as 0.076.
    if (area.kind == kVenueKind) {
        // A cushion circle already holds the cushion.
        area.cushionKm = fields.outlineFound ? roundedTo(cushionKm(fields.cushionFeet), 0.001) : 0.0;
        return area;
    }
    if (area.kind == kRouteKind)
        area.widthKm = EventCourseText::widthKm(fields.widthChoice);
    if (fields.venue) {
        const QString label = fields.venue->name.isEmpty() ? QStringLiteral("Venue") : fields.venue->name;
        // Starts from the existing pieces, so a route keeps its start and finish next to the
        // venue.
        QList<AreaPiecePayload> pieces = area.pieces.value_or(QList<AreaPiecePayload>());
        // Pieces are matched by label alone, so storing an area that already carries the venue
        // piece does not add a second one.
        const bool present = std::any_of(pieces.begin(), pieces.end(),
                                         [&](const AreaPiecePayload &piece) { return piece.label == label; });
        if (!present) {
            pieces.append({fields.venue->point.latitude, fields.venue->point.longitude, kVenuePieceRadiusKm, label});
            area.pieces = pieces;
        }
    }
    return area;
}

double storedRadiusKm(const AreaFields &fields)
{
    // Asks areaToStore rather than the draft, so the radius and the stored area follow the same
    // conditions.
    const std::optional<AreaPayload> area = areaToStore(fields);
    if (!area)
        return fields.radiusKm;
    if (area->kind == kRouteKind)
        return 0;
    const GeoCoordinate place = areaCoordinate(fields);
    // Measured from the same point the event is placed at, and only over the geometry, so an added
    // venue piece does not widen it. The slider's value stands in when no radius can be fitted.
    return RouteGeometry::fitRadiusKm(area->geo, place.latitude, place.longitude).value_or(fields.radiusKm);
}

QString cushionText(double cushionFeet)
{
    return QStringLiteral("%1 ft around the building").arg(std::lround(cushionFeet));
}

QString armedToolText(DrawTool tool)
{
    switch (tool) {
    case DrawTool::shape:
        return QStringLiteral("Drawing an area · Esc cancels");
    case DrawTool::line:
        return QStringLiteral("Drawing a route · Esc cancels");
    case DrawTool::off:
        break;
    }
    return {};
}

} // namespace EventAreaRules
