#include "kit/fill_button.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QPainter>
#include <QPainterPath>

FillButton::FillButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , m_fill(BrandColor::card())
    , m_label(BrandColor::brandBlue())
{
    setFont(BrandFonts::archivo(14, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FillButton::keyPressEvent(QKeyEvent *event)
{
    if (!pressOnReturn(*this, event))
        QPushButton::keyPressEvent(event);
}

void FillButton::setColors(const QColor &fill, const QColor &label)
{
    if (m_fill == fill && m_label == label)
        return;
    m_fill = fill;
    m_label = label;
    update();
}

void FillButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FillButton::setLeadingGlyph(const QString &glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

QString FillButton::labelText() const
{
    return m_glyph.isEmpty() ? text() : m_glyph + QStringLiteral("  ") + text();
}

QSize FillButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(labelText()), metrics.height()).grownBy(m_padding);
}

QSize FillButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.height(), metrics.height()).grownBy(m_padding);
}

void FillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    painter.fillPath(shape, isDown() ? m_fill.darker(108) : m_fill);
    // Keyboard focus shows as a ring; a mouse click does not draw it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        painter.strokePath(shape, QPen(BrandColor::brandGold(), 2));
    painter.setPen(m_label);
    painter.setFont(font());
    painter.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(labelText(), Qt::ElideRight, rect().marginsRemoved(m_padding).width()));
}
