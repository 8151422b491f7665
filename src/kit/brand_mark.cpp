/*
 * Paints the mark by scaling fixed grid measures to the given square: the rings are stroked first,
 * then the red disc and the gold disc are filled, each over what is already there.
 */
#include "kit/brand_mark.h"

#include "kit/brand_color.h"

#include <QPainter>

namespace BrandMark {

const QList<Ring> &rings()
{
    static const QList<Ring> list = {
        {54, 3.0, BrandColor::fromHex(u"F1C43E")},
        {45, 3.6, BrandColor::fromHex(u"43A65B")},
        {36, 4.2, BrandColor::fromHex(u"2E6CB8")},
        {27, 4.8, BrandColor::fromHex(u"7B3B9E")},
    };
    return list;
}

QColor centreColor(bool onDark)
{
    return onDark ? BrandColor::fromHex(u"C13A48") : BrandColor::brandRed();
}

void paint(QPainter &painter, const QRectF &square, bool onDark)
{
    const qreal side = std::min(square.width(), square.height());
    // A 60-pixel square gives a unit of 0.5, so the outermost ring gets radius 27 and stroke 1.5.
    // Its outer edge, 54 + 1.5 grid units, stays within the half side of 60.
    const qreal unit = side / 120;
    const QPointF centre = square.center();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Ring &ring : rings()) {
        painter.setPen(QPen(ring.color, ring.width * unit));
        painter.drawEllipse(centre, ring.radius * unit, ring.radius * unit);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(centreColor(onDark));
    painter.drawEllipse(centre, centreDiscDiameter / 2 * unit, centreDiscDiameter / 2 * unit);
    painter.setBrush(BrandColor::brandGold());
    painter.drawEllipse(centre, goldDiscDiameter / 2 * unit, goldDiscDiameter / 2 * unit);
    painter.restore();
}

} // namespace BrandMark
