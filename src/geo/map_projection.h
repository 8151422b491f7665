#pragma once

#include <QHashFunctions>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// A point on the earth in degrees (latitude first, as maps name them).
struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoCoordinate &, const GeoCoordinate &) = default;
};

// What a map shows: a centre and the spans around it, in degrees.
struct MapRegion {
    GeoCoordinate center;
    double latitudeSpan = 0;
    double longitudeSpan = 0;

    friend bool operator==(const MapRegion &, const MapRegion &) = default;
};

// One raster tile of the XYZ scheme: 2^zoom columns (x, from longitude -180
// eastwards) and rows (y, from the north edge southwards).
struct TileKey {
    int zoom = 0;
    int x = 0;
    int y = 0;

    // The tile `levels` zooms out that holds this one.
    TileKey ancestor(int levels) const { return {zoom - levels, x >> levels, y >> levels}; }
    // The part of that ancestor's image (a tileSize square) this tile covers.
    QRectF partOfAncestor(int levels) const;

    friend bool operator==(const TileKey &, const TileKey &) = default;
    friend size_t qHash(const TileKey &key, size_t seed = 0) { return qHashMulti(seed, key.zoom, key.x, key.y); }
};

// A tile and where it lands in the view. `rect` has whole-pixel edges, so
// neighbouring tiles meet without a seam.
struct PlacedTile {
    TileKey key;
    QRectF rect;
};

// The spherical ("Web") Mercator projection of raster tile maps. A point's
// unit position runs from (0, 0) at the north-west corner of the world to
// (1, 1) at the south-east; at zoom z the world is 256 × 2^z pixels wide.
namespace MapProjection {

inline constexpr int tileSize = 256;
// The latitude at which the square world ends.
inline constexpr double maxLatitude = 85.05112877980659;
inline constexpr double minZoom = 0;
inline constexpr double maxZoom = 19;
// The sphere the projection is drawn on, in metres.
inline constexpr double earthRadiusMetres = 6378137;

QPointF unitPoint(GeoCoordinate coordinate);
// None above or below the square world.
std::optional<GeoCoordinate> coordinateAtUnit(QPointF unit);
double worldSize(double zoom);

} // namespace MapProjection

// Where a map looks: a centre and a (fractional) zoom, seen through a view of
// a given size. Every conversion between the view and the earth goes through
// it, so the widget, its tests and its overlays agree.
class MapCamera {
public:
    MapCamera() = default;
    MapCamera(GeoCoordinate center, double zoom, QSizeF viewSize);

    // The largest zoom at which the whole region fits in the view.
    static MapCamera fitting(const MapRegion &region, QSizeF viewSize);

    GeoCoordinate center() const { return m_center; }
    double zoom() const { return m_zoom; }
    QSizeF viewSize() const { return m_viewSize; }

    // The region the view shows (its spans cut at the world's north and
    // south edges).
    MapRegion region() const;

    QPointF pointFor(GeoCoordinate coordinate) const;
    QPointF pointForUnit(QPointF unit) const;
    // None for a point beyond the world's north or south edge.
    std::optional<GeoCoordinate> coordinateAt(QPointF viewPoint) const;
    double pixelsPerMetre(double latitude) const;

    // Moved so that what was under `from` is under `to`.
    MapCamera panned(QPointF from, QPointF to) const;
    // Zoomed by `levels` (negative: out) keeping what is under `anchor` there.
    MapCamera zoomed(double levels, QPointF anchor) const;
    MapCamera resized(QSizeF viewSize) const;

    // The zoom of the tiles drawn: the nearest whole level, so a tile's
    // pixels are shown at between 0.71 and 1.41 times the screen's. On a
    // screen of two device pixels to a point that is one level further in,
    // so the map stays as sharp as on an ordinary one.
    int tileZoom(qreal devicePixelRatio = 1) const;
    // Every tile that covers part of the view, nearest the middle first.
    // Columns repeat round the world; rows stop at its edges.
    QList<PlacedTile> visibleTiles(qreal devicePixelRatio = 1) const;

    friend bool operator==(const MapCamera &, const MapCamera &) = default;

private:
    QPointF centerPixel() const;

    GeoCoordinate m_center;
    double m_zoom = MapProjection::minZoom;
    QSizeF m_viewSize;
};
