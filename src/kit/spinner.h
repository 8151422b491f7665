#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The spinning progress indicator (pictures still loading, an upload under way): a
// three-quarter ring turned by `degrees`.
void paintSpinner(QPainter &painter, const QPointF &centre, qreal diameter, qreal degrees, const QColor &color);
