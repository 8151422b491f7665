/*
 * Shows the ring mark in a fixed square widget and repaints when its background variant changes.
 */
#include "kit/loomvale_mark.h"

#include "kit/brand_mark.h"

#include <QPainter>

#include <cmath>

LoomvaleMark::LoomvaleMark(qreal size, bool onDark, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_onDark(onDark)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
}

void LoomvaleMark::setOnDark(bool onDark)
{
    if (m_onDark == onDark)
        return;
    m_onDark = onDark;
    update();
}

QSize LoomvaleMark::sizeHint() const
{
    // Rounds up so a fractional mark is not cut off: 22.5 gives a widget of 23, and paintEvent
    // centres the mark with 0.25 to spare on each side.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void LoomvaleMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    BrandMark::paint(painter, QRectF(centre.x() - m_size / 2, centre.y() - m_size / 2, m_size, m_size), m_onDark);
}
