#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// A head and shoulders inside the box, the shoulders cut off at its bottom;
// `scale` is the figure's height as a share of the box.
QPainterPath personFigure(const QRectF &box, qreal scale)
{
    const qreal side = std::min(box.width(), box.height());
    const QPointF centre = box.center();
    const qreal height = side * scale * 1.5;
    const qreal top = centre.y() - height / 2;
    QPainterPath figure;
    const qreal head = height * 0.42;
    figure.addEllipse(QRectF(centre.x() - head / 2, top, head, head));
    const qreal shoulders = height * 0.95;
    QPainterPath body;
    body.addEllipse(QRectF(centre.x() - shoulders / 2, top + head * 1.08, shoulders, height * 0.9));
    QPainterPath within;
    within.addEllipse(box);
    QPainterPath lower;
    lower.addRect(QRectF(box.left(), top + head * 1.08, box.width(), box.bottom() - top));
    return figure.united(body.intersected(lower).intersected(within));
}
} // namespace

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
    case Symbol::ExclamationTriangleFill: {
        QPainterPath triangle;
        triangle.addPolygon(QPolygonF{at(0.5, 0.06), at(0.97, 0.9), at(0.03, 0.9), at(0.5, 0.06)});
        QPainterPathStroker rounding;
        rounding.setWidth(side * 0.1);
        rounding.setJoinStyle(Qt::RoundJoin);
        QPainterPath body = triangle.united(rounding.createStroke(triangle)).simplified();
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.11 * weight);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath bar;
        bar.moveTo(at(0.5, 0.36));
        bar.lineTo(at(0.5, 0.6));
        QPainterPath dot;
        dot.addEllipse(at(0.5, 0.76), side * 0.065, side * 0.065);
        painter.fillPath(body.subtracted(stroker.createStroke(bar)).subtracted(dot), color);
        break;
    }
    case Symbol::ArrowUpRightSquare:
        pen.setWidthF(std::max(1.0, side * 0.09 * weight));
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(at(0.1, 0.1), at(0.9, 0.9)), side * 0.18, side * 0.18);
        painter.drawLine(at(0.36, 0.64), at(0.64, 0.36));
        painter.drawPolyline(QPolygonF{at(0.4, 0.36), at(0.64, 0.36), at(0.64, 0.6)});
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
    case Symbol::Circle:
        pen.setWidthF(std::max(1.0, side * 0.08 * weight));
        painter.setPen(pen);
        painter.drawEllipse(r.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
        break;
    case Symbol::XMarkCircleFill: {
        QPainterPath disc;
        disc.addEllipse(r);
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.12 * weight);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath cross;
        cross.moveTo(at(0.34, 0.34));
        cross.lineTo(at(0.66, 0.66));
        cross.moveTo(at(0.66, 0.34));
        cross.lineTo(at(0.34, 0.66));
        painter.fillPath(disc.subtracted(stroker.createStroke(cross)), color);
        break;
    }
    case Symbol::PersonCircleFill: {
        QPainterPath disc;
        disc.addEllipse(r);
        painter.fillPath(disc.subtracted(personFigure(r, 0.5)), color);
        break;
    }
    case Symbol::PersonTwoSlash: {
        // The one behind stands higher on the right, so both heads show beside the stroke.
        QPainterPath people = personFigure(QRectF(at(0.36, 0.02), at(1.0, 0.66)), 0.55)
                                  .united(personFigure(QRectF(at(0.0, 0.3), at(0.64, 0.94)), 0.55));
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.13 * weight);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath slash;
        slash.moveTo(at(0.1, 0.08));
        slash.lineTo(at(0.9, 0.92));
        painter.fillPath(people.subtracted(stroker.createStroke(slash)), color);
        pen.setWidthF(std::max(1.0, side * 0.06 * weight));
        painter.setPen(pen);
        painter.drawLine(at(0.1, 0.08), at(0.9, 0.92));
        break;
    }
    case Symbol::MessageFill: {
        QPainterPath bubble;
        bubble.addEllipse(QRectF(at(0.04, 0.1), at(0.96, 0.8)));
        QPainterPath tail;
        tail.addPolygon(QPolygonF{at(0.2, 0.62), at(0.12, 0.92), at(0.42, 0.74), at(0.2, 0.62)});
        painter.fillPath(bubble.united(tail).simplified(), color);
        break;
    }
    case Symbol::PersonBadgePlus: {
        pen.setWidthF(std::max(1.0, side * 0.06 * weight));
        painter.setPen(pen);
        const QRectF ring(at(0.03, 0.03), at(0.83, 0.83));
        QPainterPath inside;
        inside.addEllipse(ring);
        painter.save();
        painter.setClipPath(inside);
        painter.fillPath(personFigure(ring.adjusted(-0.02 * side, 0.04 * side, 0.02 * side, 0.1 * side), 0.5), color);
        painter.restore();
        painter.drawEllipse(ring);
        const QRectF badge(at(0.58, 0.58), at(1.0, 1.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(badge);
        QPen plus(Qt::white, std::max(1.0, side * 0.06), Qt::SolidLine, Qt::RoundCap);
        painter.setPen(plus);
        painter.drawLine(QPointF(badge.center().x(), badge.top() + side * 0.1),
                         QPointF(badge.center().x(), badge.bottom() - side * 0.1));
        painter.drawLine(QPointF(badge.left() + side * 0.1, badge.center().y()),
                         QPointF(badge.right() - side * 0.1, badge.center().y()));
        break;
    }
    }
    painter.restore();
}
