#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The small spinning progress indicator of pictures still loading: a
// three-quarter ring turned by `degrees`.
void paintSpinner(QPainter &painter, const QPointF &centre, qreal diameter, qreal degrees, const QColor &color);
