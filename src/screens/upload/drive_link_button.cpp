/*
 * Draws a link button by hand instead of leaving it to the style: a rounded card, the symbol, then
 * the label. sizeHint and paintEvent share the symbol's side, the padding and the gap, so a change
 * to one must be made in the other.
 */
#include "screens/upload/drive_link_button.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kButtonPadding = 10;
constexpr int kGap = 8;
constexpr qreal kRadius = 10;
qreal symbolSide(const QFont &font)
{
    return QFontMetricsF(font).capHeight() * 1.35;
}
} // namespace

DriveLinkButton::DriveLinkButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setFont(BrandFonts::subheadline());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DriveLinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = int(symbolSide(font())) + kGap + metrics.horizontalAdvance(text()) + 2 * kButtonPadding;
    return {width, metrics.height() + 2 * kButtonPadding};
}

QSize DriveLinkButton::minimumSizeHint() const
{
    return sizeHint();
}

void DriveLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal opacity = isDown() ? 0.2 : (underMouse() ? 0.16 : 0.12);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(card, BrandColor::withOpacity(BrandColor::ink(), opacity));
    if (hasFocus()) {
        // A pen 2 wide reaches 1 to each side of its path, so the ring is moved in by 1 to stay
        // whole inside the widget.
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }

    const qreal side = symbolSide(font());
    const QRectF symbol(kButtonPadding, (height() - side) / 2, side, side);
    paintSymbol(painter, u"arrow.up.right.square", symbol, BrandColor::ink());
    painter.setFont(font());
    painter.setPen(BrandColor::ink());
    // At the hinted width the box is exactly as wide as the label. With a side of 12.6 the hint is
    // 12 + 8 + 20 = 40 plus the label, and the box gives up 30 on the left and 10 on the right.
    const QRect textBox = rect().adjusted(int(kButtonPadding + side + kGap), 0, -kButtonPadding, 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textBox.width()));
}
