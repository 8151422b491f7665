/*
 * Paints a rounded rectangle in one colour, optionally over a second colour of the same shape.
 */
#include "kit/filled_panel.h"

#include <QPainter>
#include <QPainterPath>

FilledPanel::FilledPanel(const QColor &fill, qreal cornerRadius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_cornerRadius(cornerRadius)
{
}

void FilledPanel::setBase(const QColor &base)
{
    m_base = base;
    update();
}

void FilledPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // The base must go first: a translucent fill blends with what is already painted, and an
    // opaque one hides the base.
    if (m_base.isValid())
        painter.fillPath(shape, m_base);
    painter.fillPath(shape, m_fill);
}
