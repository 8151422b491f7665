/*
 * Draws a number centred on a filled capsule. The text colour travels through the palette for
 * QLabel to use, while the fill is kept for the paint handler.
 */
#include "screens/social/count_badge.h"

#include "kit/brand_fonts.h"

#include <QPainter>
#include <QPainterPath>

CountBadge::CountBadge(const QColor &fill, const QColor &text, QWidget *parent)
    : QLabel(parent)
    , m_fill(fill)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFont(BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold));
    setContentsMargins(8, 3, 8, 3);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, text);
    setPalette(palette);
}

void CountBadge::setCount(qsizetype count)
{
    setText(QString::number(count));
}

void CountBadge::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QLabel opens its own on the same widget, and
        // the text then lands over the fill.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Half the height as radius makes the ends round: a badge 21 high has an area of 20 and a
        // radius of 10.
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, m_fill);
    }
    QLabel::paintEvent(event);
}
