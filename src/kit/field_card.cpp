/*
 * Paints a rounded card behind whatever is put into the row layout its constructor installs.
 */
#include "kit/field_card.h"

#include "kit/brand_color.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPen>

FieldCard::FieldCard(int inset, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FieldCard::setOutline(const QColor &color)
{
    m_outline = color;
    update();
}

void FieldCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(BrandColor::card());
    if (m_outline.isValid()) {
        painter.setPen(QPen(m_outline, 1));
        // A pen is centred on its path, so half a pixel of inset keeps the whole line inside: at
        // width 100 the path runs from 0.5 to 99.5 and the line covers 0 to 1 and 99 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
