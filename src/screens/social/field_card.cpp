/*
 * Paints a rounded card behind a row layout that starts empty; the owner adds the field through
 * layout(), and the inset keeps it off the card's edge.
 */
#include "screens/social/field_card.h"

#include "kit/brand_color.h"

#include <QHBoxLayout>
#include <QPainter>

FieldCard::FieldCard(int inset, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FieldCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the default pen would outline the card.
    painter.setPen(Qt::NoPen);
    painter.setBrush(BrandColor::card());
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
