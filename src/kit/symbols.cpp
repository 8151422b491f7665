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
    case Symbol::Checkmark:
        painter.drawPolyline(QPolygonF{at(0.18, 0.54), at(0.4, 0.76), at(0.82, 0.28)});
        break;
    case Symbol::QuestionmarkCircleFill: {
        QPainterPath disc;
        disc.addEllipse(r);
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.12 * weight);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath hook;
        hook.moveTo(at(0.36, 0.38));
        hook.cubicTo(at(0.36, 0.2), at(0.66, 0.2), at(0.65, 0.37));
        hook.cubicTo(at(0.64, 0.5), at(0.5, 0.5), at(0.5, 0.6));
        QPainterPath dot;
        dot.addEllipse(at(0.5, 0.75), side * 0.07, side * 0.07);
        painter.fillPath(disc.subtracted(stroker.createStroke(hook)).subtracted(dot), color);
        break;
    }
    case Symbol::VideoFill: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(at(0.04, 0.26), at(0.66, 0.74)), side * 0.1, side * 0.1);
        painter.drawPolygon(QPolygonF{at(0.7, 0.44), at(0.96, 0.28), at(0.96, 0.72), at(0.7, 0.56)});
        break;
    }
    case Symbol::ExpandArrows:
        painter.drawLine(at(0.2, 0.2), at(0.44, 0.44));
        painter.drawPolyline(QPolygonF{at(0.2, 0.46), at(0.2, 0.2), at(0.46, 0.2)});
        painter.drawLine(at(0.8, 0.8), at(0.56, 0.56));
        painter.drawPolyline(QPolygonF{at(0.8, 0.54), at(0.8, 0.8), at(0.54, 0.8)});
        break;
    }
    painter.restore();
}
