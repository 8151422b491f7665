/*
 * Paints a rounded card with a thin outline, from its current size at each paint.
 */
#include "kit/card_frame.h"

#include "kit/brand_color.h"

#include <QPainter>
#include <QPainterPath>

CardFrame::CardFrame(qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
{
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards, the centre of the 1-wide outline runs through the middle of the edge
    // pixels, so it isn't clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, BrandColor::card());
    painter.strokePath(shape, QPen(BrandColor::hairline(), 1));
}
