#include "geo/map_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

double degrees(double radians) { return radians * 180 / pi; }
double radians(double degrees) { return degrees * pi / 180; }

double wrappedLongitude(double longitude)
{
    double wrapped = std::fmod(longitude + 180, 360);
    if (wrapped < 0)
        wrapped += 360;
    return wrapped - 180;
}

double clampedLatitude(double latitude)
{
    return std::clamp(latitude, -MapProjection::maxLatitude, MapProjection::maxLatitude);
}

double clampedZoom(double zoom)
{
    return std::isfinite(zoom) ? std::clamp(zoom, MapProjection::minZoom, MapProjection::maxZoom)
                               : MapProjection::minZoom;
}

// The zoom at which `units` of the unit world fill `pixels`.
double zoomShowing(double units, double pixels)
{
    if (!(units > 0))
        return MapProjection::maxZoom;
    return std::log2(pixels / (units * MapProjection::tileSize));
}

} // namespace

namespace MapProjection {

QPointF unitPoint(GeoCoordinate coordinate)
{
    const double latitude = radians(clampedLatitude(coordinate.latitude));
    const double y = (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / pi) / 2;
    return {(coordinate.longitude + 180) / 360, y};
}

std::optional<GeoCoordinate> coordinateAtUnit(QPointF unit)
{
    if (!(unit.y() >= 0 && unit.y() <= 1) || !std::isfinite(unit.x()))
        return std::nullopt;
    const double latitude = degrees(std::atan(std::sinh(pi * (1 - 2 * unit.y()))));
    return GeoCoordinate{latitude, wrappedLongitude(unit.x() * 360 - 180)};
}

double worldSize(double zoom) { return tileSize * std::exp2(zoom); }

} // namespace MapProjection

MapCamera::MapCamera(GeoCoordinate center, double zoom, QSizeF viewSize)
    : m_center{clampedLatitude(center.latitude), wrappedLongitude(center.longitude)}
    , m_zoom(clampedZoom(zoom))
    , m_viewSize(viewSize)
{
}

MapCamera MapCamera::fitting(const MapRegion &region, QSizeF viewSize)
{
    // The centre stays in the middle of the view, so the taller of the two
    // halves on the projection (the one nearer a pole) decides the height.
    const double middleY = MapProjection::unitPoint(region.center).y();
    const double northY = MapProjection::unitPoint({region.center.latitude + region.latitudeSpan / 2, 0}).y();
    const double southY = MapProjection::unitPoint({region.center.latitude - region.latitudeSpan / 2, 0}).y();
    const double unitHeight = 2 * std::max(middleY - northY, southY - middleY);
    const double unitWidth = std::min(region.longitudeSpan, 360.0) / 360;
    const double zoom = std::min(zoomShowing(unitWidth, viewSize.width()), zoomShowing(unitHeight, viewSize.height()));
    return MapCamera(region.center, viewSize.isEmpty() ? MapProjection::minZoom : zoom, viewSize);
}

QPointF MapCamera::centerPixel() const { return MapProjection::unitPoint(m_center) * MapProjection::worldSize(m_zoom); }

MapRegion MapCamera::region() const
{
    const double world = MapProjection::worldSize(m_zoom);
    const QPointF middle = centerPixel();
    const double northY = std::clamp((middle.y() - m_viewSize.height() / 2) / world, 0.0, 1.0);
    const double southY = std::clamp((middle.y() + m_viewSize.height() / 2) / world, 0.0, 1.0);
    const double north = MapProjection::coordinateAtUnit({0, northY})->latitude;
    const double south = MapProjection::coordinateAtUnit({0, southY})->latitude;
    return {m_center, north - south, std::min(360.0, m_viewSize.width() / world * 360)};
}

QPointF MapCamera::pointForUnit(QPointF unit) const
{
    return unit * MapProjection::worldSize(m_zoom) - centerPixel()
        + QPointF(m_viewSize.width() / 2, m_viewSize.height() / 2);
}

QPointF MapCamera::pointFor(GeoCoordinate coordinate) const
{
    return pointForUnit(MapProjection::unitPoint(coordinate));
}

std::optional<GeoCoordinate> MapCamera::coordinateAt(QPointF viewPoint) const
{
    const QPointF pixel = viewPoint - QPointF(m_viewSize.width() / 2, m_viewSize.height() / 2) + centerPixel();
    return MapProjection::coordinateAtUnit(pixel / MapProjection::worldSize(m_zoom));
}

double MapCamera::pixelsPerMetre(double latitude) const
{
    const double circumference = 2 * pi * MapProjection::earthRadiusMetres * std::cos(radians(clampedLatitude(latitude)));
    return MapProjection::worldSize(m_zoom) / circumference;
}

MapCamera MapCamera::panned(QPointF from, QPointF to) const
{
    const double world = MapProjection::worldSize(m_zoom);
    QPointF unit = (centerPixel() - (to - from)) / world;
    unit.setY(std::clamp(unit.y(), 0.0, 1.0));
    return MapCamera(*MapProjection::coordinateAtUnit(unit), m_zoom, m_viewSize);
}

MapCamera MapCamera::zoomed(double levels, QPointF anchor) const
{
    const QPointF fromMiddle = anchor - QPointF(m_viewSize.width() / 2, m_viewSize.height() / 2);
    const QPointF anchorUnit = (centerPixel() + fromMiddle) / MapProjection::worldSize(m_zoom);
    const double zoom = clampedZoom(m_zoom + levels);
    QPointF unit = anchorUnit - fromMiddle / MapProjection::worldSize(zoom);
    unit.setY(std::clamp(unit.y(), 0.0, 1.0));
    return MapCamera(*MapProjection::coordinateAtUnit(unit), zoom, m_viewSize);
}

MapCamera MapCamera::resized(QSizeF viewSize) const { return MapCamera(m_center, m_zoom, viewSize); }

QRectF TileKey::partOfAncestor(int levels) const
{
    const double side = double(MapProjection::tileSize) / (1 << levels);
    const int mask = (1 << levels) - 1;
    return {(x & mask) * side, (y & mask) * side, side, side};
}

int MapCamera::tileZoom(qreal devicePixelRatio) const
{
    const double level = m_zoom + std::log2(std::max<qreal>(devicePixelRatio, 1));
    return int(std::lround(std::min(level, MapProjection::maxZoom)));
}

QList<PlacedTile> MapCamera::visibleTiles(qreal devicePixelRatio) const
{
    if (m_viewSize.isEmpty())
        return {};
    const int zoom = tileZoom(devicePixelRatio);
    const int columns = 1 << zoom;
    const double scale = std::exp2(m_zoom - zoom);
    const double size = MapProjection::tileSize;
    // The view's north-west corner and extent in pixels of the tiles' zoom.
    const QPointF corner = MapProjection::unitPoint(m_center) * (size * columns)
        - QPointF(m_viewSize.width(), m_viewSize.height()) / (2 * scale);
    const double width = m_viewSize.width() / scale;
    const double height = m_viewSize.height() / scale;
    const int firstX = int(std::floor(corner.x() / size));
    const int lastX = int(std::ceil((corner.x() + width) / size)) - 1;
    const int firstY = std::max(0, int(std::floor(corner.y() / size)));
    const int lastY = std::min(columns - 1, int(std::ceil((corner.y() + height) / size)) - 1);

    const auto edge = [&](double tilePixels) { return std::round(tilePixels * scale); };
    QList<PlacedTile> tiles;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const double left = edge(x * size - corner.x());
            const double top = edge(y * size - corner.y());
            const QRectF rect(left, top, edge((x + 1) * size - corner.x()) - left,
                              edge((y + 1) * size - corner.y()) - top);
            tiles.append({{zoom, ((x % columns) + columns) % columns, y}, rect});
        }
    }
    const QPointF middle(m_viewSize.width() / 2, m_viewSize.height() / 2);
    std::stable_sort(tiles.begin(), tiles.end(), [&](const PlacedTile &a, const PlacedTile &b) {
        const QPointF da = a.rect.center() - middle, db = b.rect.center() - middle;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return tiles;
}
