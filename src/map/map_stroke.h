#pragma once

#include "geo/map_projection.h"

#include <QList>
#include <QObject>
#include <QPointF>

class MapView;

// The coordinates under points of a view, in order; a point the camera can't
// turn into a coordinate (beyond the world's north or south edge) is left out.
QList<GeoCoordinate> strokeCoordinates(const MapCamera &camera, const QList<QPointF> &viewPoints);

// Drawing on a map with the mouse: while armed, a press starts a stroke, each
// move (and the press itself) reports the coordinate under the pointer and
// the release ends it. The map's own panning is the caller's to switch off
// while armed (MapView::setInteractive); the input shows a cross-hair cursor
// so the armed map looks different from a map that pans. Disarming drops a
// stroke under way without ending it.
class MapStrokeInput : public QObject {
    Q_OBJECT
public:
    explicit MapStrokeInput(MapView *map);

    void setArmed(bool armed);
    bool isArmed() const { return m_armed; }
    bool isStroking() const { return m_stroking; }

Q_SIGNALS:
    void pointDrawn(GeoCoordinate coordinate);
    void strokeEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report(QPointF viewPoint);

    MapView *m_map;
    bool m_armed = false;
    bool m_stroking = false;
};
