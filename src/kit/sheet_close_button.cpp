/*
 * Draws a sheet's round close button at one fixed size and accepts clicks on its disc alone. The
 * size, the hit test and the painting all start from the same two constants. Painting goes from
 * back to front: shadow, disc, focus ring, cross.
 */
#include "kit/sheet_close_button.h"

#include "kit/brand_color.h"
#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>

SheetCloseButton::SheetCloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("sheetClose"));
    setAccessibleName(tr("Close"));
    setToolTip(tr("Close (Esc)"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // 34 + 2 * 4 makes a square of 42.
    setFixedSize(sizeHint());
}

QSize SheetCloseButton::sizeHint() const
{
    const int side = discDiameter + 2 * shadowMargin;
    return {side, side};
}

QRectF SheetCloseButton::disc() const
{
    return QRectF(shadowMargin, shadowMargin, discDiameter, discDiameter);
}

bool SheetCloseButton::hitButton(const QPoint &pos) const
{
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - disc().center();
    // Compares squared distances, which needs no square root; a point exactly on the edge counts
    // as a hit.
    return QPointF::dotProduct(offset, offset) <= (discDiameter / 2.0) * (discDiameter / 2.0);
}

void SheetCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = disc();

    // A soft shadow one point below the disc: rings of fading black stand in
    // for a blur of radius 3.
    for (int step = 3; step >= 1; --step) {
        // Half of this goes to each side, so the rings reach 1.5, 1 and 0.5 past the disc. With
        // the drop of 1 the shadow ends 2.5 below it, inside the margin of 4.
        const qreal grow = step;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.25 / 3)));
        painter.drawEllipse(circle.translated(0, 1).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2));
    }
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.12)), 1));
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));

    // The window has this attribute only after focus was moved by keyboard, so the ring stays away
    // for mouse users.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
    }

    const qreal glyph = 11;
    const QRectF box(circle.center().x() - glyph / 2, circle.center().y() - glyph / 2, glyph, glyph);
    paintSymbol(painter, Symbol::XMark, box, isDown() ? BrandColor::muted() : BrandColor::ink(), 1.4);
}
