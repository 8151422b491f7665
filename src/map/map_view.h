#pragma once

#include "geo/map_overlays.h"
#include "geo/map_projection.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <optional>

class MapTileSource;

// A slippy map: raster tiles in the Web Mercator projection under the
// overlays of MapOverlays, with the tile server's credit in the bottom-right
// corner and a plain background where a tile hasn't arrived.
//
// The camera is a region. Until the first setRegion (or the user's first
// move) it is automatic and frames the overlays, or the whole world without
// any. A region set by code stays framed when the view is resized; once the
// user pans or zooms (dragging, the wheel, the arrow keys, + and -), the
// camera keeps its centre and zoom instead and every move is reported with
// regionChanged. With interaction off, the map ignores mouse and keys, which
// go on to its parent.
//
// The map lives inside scrolling pages, so a plain turn of the wheel over it
// scrolls the page until the map is clicked (it then holds the focus); with
// Ctrl held the wheel zooms at once. The first turn that passes through says
// so on the map for a moment.
//
// Only the tiles the view shows are asked for, when it is shown, resized or
// moved.
class MapView : public QWidget {
    Q_OBJECT
public:
    // Takes `tiles` as a child.
    explicit MapView(MapTileSource *tiles, QWidget *parent = nullptr);

    void setRegion(const MapRegion &region);
    MapRegion region() const { return m_camera.region(); }
    bool isCameraAutomatic() const { return m_framing == Framing::automatic; }
    const MapCamera &camera() const { return m_camera; }

    void setOverlays(const MapOverlays &overlays);
    const MapOverlays &overlays() const { return m_overlays; }

    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }
    // The note on how the wheel zooms, while it shows.
    QLabel *wheelHint() const { return m_wheelHint.data(); }

    // Rounds the corners of everything the map draws.
    void setCornerRadius(qreal radius);

    std::optional<GeoCoordinate> coordinateAt(QPointF viewPoint) const { return m_camera.coordinateAt(viewPoint); }
    QPointF pointFor(GeoCoordinate coordinate) const { return m_camera.pointFor(coordinate); }

    QSize sizeHint() const override { return {480, 220}; }

signals:
    // The region shown after the user moved the map.
    void regionChanged(const MapRegion &region);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    enum class Framing { automatic, region, free };

    // Overlays kept as unit positions of the projection, so a frame only
    // scales and shifts them.
    struct UnitOverlays {
        QList<QPolygonF> areas;
        QPolygonF route;
        QPolygonF stroke;
    };

    // The areas, the route, its circles and the pin's circle, drawn once per
    // zoom into an image a margin larger than the view and moved with the
    // map while it pans: stroking a long outline costs more than a frame,
    // moving a picture of it next to nothing. The stroke being drawn changes
    // with every move of the pointer and is drawn directly above it.
    struct OverlayLayer {
        QImage image;
        QPointF worldTopLeft; // the image's corner in pixels of the world at `zoom`
        double zoom = -1;
    };

    MapCamera framedCamera() const;
    void setCamera(const MapCamera &camera);
    void moveByUser(const MapCamera &camera);
    void queueTileRequests();
    void requestVisibleTiles();

    void paintTiles(QPainter &painter) const;
    void paintOverlays(QPainter &painter) const;
    const OverlayLayer &overlayLayer(qreal devicePixelRatio) const;
    void paintLayerContent(QPainter &painter, QPointF worldOrigin, qreal devicePixelRatio) const;
    void paintCredit(QPainter &painter) const;
    void paintMarker(QPainter &painter) const;
    void showWheelHint();
    QPolygonF placed(const QPolygonF &unitPoints, QPointF worldOrigin, qreal devicePixelRatio) const;
    QPointF viewWorldTopLeft() const;

    MapTileSource *m_tiles;
    MapCamera m_camera;
    Framing m_framing = Framing::automatic;
    MapRegion m_framedRegion;
    MapOverlays m_overlays;
    UnitOverlays m_unitOverlays;
    mutable OverlayLayer m_layer;
    bool m_interactive = true;
    qreal m_cornerRadius = 0;
    bool m_tileRequestQueued = false;
    std::optional<QPointF> m_dragFrom;
    QPointer<QLabel> m_wheelHint;
    bool m_wheelHintGiven = false;
};
