/*
 * Paints a capsule button in two looks. The owner sets the state through setChosen(), which asks
 * for a repaint; paintEvent() then takes fill, outline, text colour and face from m_chosen. A
 * click doesn't change m_chosen here, so the owner has to act on the button's signals.
 */
#include "screens/archive_search/filter_chip.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QFontMetricsF>
#include <QPainter>

FilterChip::FilterChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterChip::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    updateGeometry();
    update();
}

QFont FilterChip::fontNow() const
{
    return BrandFonts::spaceMono(12, m_chosen ? QFont::Bold : QFont::Normal);
}

QSize FilterChip::sizeHint() const
{
    // Sized for the bold face, so choosing a chip doesn't move its neighbours.
    const QFontMetricsF metrics(BrandFonts::spaceMono(12, QFont::Bold));
    return QSizeF(metrics.horizontalAdvance(text()) + 24, metrics.height() + 12).toSize();
}

void FilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_chosen ? BrandColor::brandBlue() : BrandColor::hairline(), 1));
    painter.setBrush(m_chosen ? BrandColor::brandBlue() : BrandColor::card());
    // The opacity holds for the text too, so the whole chip dims while pressed; the focus ring
    // sets it back to 1.
    if (isDown())
        painter.setOpacity(0.7);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(fontNow());
    painter.setPen(m_chosen ? QColor(Qt::white) : BrandColor::ink());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring's centre line lies 0.5 + 1.5 = 2 pixels inside the edge, so its 2-pixel pen
        // covers 1 to 3 and leaves the outline visible.
        const QRectF ring = capsule.adjusted(1.5, 1.5, -1.5, -1.5);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}
