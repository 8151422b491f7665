#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

void paintSymbol(QPainter &painter, Symbol symbol, const QRectF &box, const QColor &color, qreal weight)
{
    const qreal side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Coordinates below are fractions of the symbol's square.
    auto at = [&r](qreal x, qreal y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.0, side * 0.12 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (symbol) {
    case Symbol::XMark:
        painter.drawLine(at(0.2, 0.2), at(0.8, 0.8));
        painter.drawLine(at(0.8, 0.2), at(0.2, 0.8));
        break;
    case Symbol::ChevronUp:
        painter.drawPolyline(QPolygonF{at(0.2, 0.65), at(0.5, 0.35), at(0.8, 0.65)});
        break;
    case Symbol::ChevronDown:
        painter.drawPolyline(QPolygonF{at(0.2, 0.35), at(0.5, 0.65), at(0.8, 0.35)});
        break;
    case Symbol::CheckmarkCircleFill: {
        QPainterPath disc;
        disc.addEllipse(r);
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.13 * weight);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath check;
        check.moveTo(at(0.28, 0.52));
        check.lineTo(at(0.44, 0.68));
        check.lineTo(at(0.73, 0.35));
        painter.fillPath(disc.subtracted(stroker.createStroke(check)), color);
        break;
    }
    case Symbol::MagnifyingGlass:
        painter.drawEllipse(QRectF(at(0.12, 0.12), at(0.68, 0.68)));
        painter.drawLine(at(0.62, 0.62), at(0.88, 0.88));
        break;
    case Symbol::ShareArrow:
        painter.drawPolyline(QPolygonF{at(0.35, 0.42), at(0.2, 0.42), at(0.2, 0.92), at(0.8, 0.92), at(0.8, 0.42), at(0.65, 0.42)});
        painter.drawLine(at(0.5, 0.08), at(0.5, 0.62));
        painter.drawPolyline(QPolygonF{at(0.34, 0.24), at(0.5, 0.08), at(0.66, 0.24)});
        break;
    }
    painter.restore();
}
