/*
 * Draws one frame of the ring; the caller supplies the angle and so the motion.
 */
#include "kit/spinner.h"

#include <QPainter>

void paintSpinner(QPainter &painter, const QPointF &centre, qreal diameter, qreal degrees, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, diameter / 8, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    // The pen straddles the arc's line, so half its width is taken off each side: at diameter 16
    // the pen is 2 wide and the arc's box 14, which keeps the stroke within 16. Angles are in
    // sixteenths of a degree and count anticlockwise, hence the minus for a clockwise turn: 30
    // degrees becomes -480.
    painter.drawArc(ring.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2),
                    int(-degrees * 16), 270 * 16);
    painter.restore();
}
