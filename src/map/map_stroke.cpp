/*
 * Turns mouse strokes on a map into coordinates. The input filters the map's events: while armed,
 * a left press, the moves after it and the left release are consumed, and other events go on to
 * the map. The stroking flag ties the three together, so moves and releases count only after a
 * press.
 */
#include "map/map_stroke.h"

#include "map/map_view.h"

#include <QMouseEvent>

QList<GeoCoordinate> strokeCoordinates(const MapCamera &camera, const QList<QPointF> &viewPoints)
{
    QList<GeoCoordinate> coordinates;
    coordinates.reserve(viewPoints.size());
    for (QPointF point : viewPoints)
        if (const std::optional<GeoCoordinate> coordinate = camera.coordinateAt(point))
            coordinates.append(*coordinate);
    return coordinates;
}

MapStrokeInput::MapStrokeInput(MapView *map)
    : QObject(map)
    , m_map(map)
{
    // Installed once for good; the armed flag decides whether the filter acts.
    m_map->installEventFilter(this);
}

void MapStrokeInput::setArmed(bool armed)
{
    if (armed == m_armed)
        return;
    m_armed = armed;
    // Clears a stroke under way without emitting strokeEnded, so a listener must drop its points
    // itself.
    m_stroking = false;
    if (armed)
        m_map->setCursor(Qt::CrossCursor);
    else
        m_map->setCursor(m_map->isInteractive() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void MapStrokeInput::report(QPointF viewPoint)
{
    // A point without a coordinate is skipped and the stroke goes on.
    if (const std::optional<GeoCoordinate> coordinate = m_map->coordinateAt(viewPoint))
        emit pointDrawn(*coordinate);
}

bool MapStrokeInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_map || !m_armed)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_stroking = true;
        report(mouse->position());
        return true;
    }
    case QEvent::MouseMove:
        if (!m_stroking)
            return false;
        report(static_cast<QMouseEvent *>(event)->position());
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing another button during a stroke doesn't end it.
        if (!m_stroking || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_stroking = false;
        emit strokeEnded();
        return true;
    default:
        return false;
    }
}
