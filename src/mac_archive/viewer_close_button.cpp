/*
 * Paints a round button by hand and limits its clicks to the visible circle. The widget is a
 * square with room for the shadow on each side, and disc() gives the circle within it that both
 * painting and hit testing use, so the two can't drift apart.
 */
#include "mac_archive/viewer_close_button.h"

#include "kit/brand_color.h"
#include "kit/symbols.h"

#include <QPainter>

ViewerCloseButton::ViewerCloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("viewerClose"));
    setAccessibleName(tr("Close"));
    setToolTip(tr("Close (Esc)"));
    setCursor(Qt::PointingHandCursor);
    // The Tab key can reach the button, but a click doesn't take the focus from elsewhere.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

QSize ViewerCloseButton::sizeHint() const
{
    // 44 for the disc and 4 of shadow on either side make 52.
    const int side = discDiameter + 2 * shadowRadius;
    return {side, side};
}

QRectF ViewerCloseButton::disc() const
{
    return QRectF(shadowRadius, shadowRadius, discDiameter, discDiameter);
}

bool ViewerCloseButton::hitButton(const QPoint &pos) const
{
    // Measures from the middle of the pixel. Position (0, 0) lies 25.5 from the centre both ways,
    // and 1300.5 is over the squared radius of 484, so the corner is no hit.
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - disc().center();
    return QPointF::dotProduct(offset, offset) <= (discDiameter / 2.0) * (discDiameter / 2.0);
}

void ViewerCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = disc();

    // Rings of fading black stand in for a blur of the shadow's radius.
    painter.setPen(Qt::NoPen);
    // The rings overlap, so the black adds up towards the disc: one layer at the outer edge, four
    // beside it.
    for (int step = shadowRadius; step >= 1; --step) {
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.35 / shadowRadius)));
        painter.drawEllipse(circle.adjusted(-step, -step, step, step));
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);

    // The ring shows only once the keyboard has moved the focus in this window.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
    }

    const qreal glyph = 15;
    const QRectF box(circle.center().x() - glyph / 2, circle.center().y() - glyph / 2, glyph, glyph);
    paintSymbol(painter, Symbol::XMark, box, isDown() ? BrandColor::muted() : BrandColor::ink(), 2.0);
}
