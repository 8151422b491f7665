/*
 * Draws a round button and limits its clicks to the disc. The chosen Look supplies the
 * measurements: sizeHint and disc derive the geometry from it, and painting and hit testing both
 * use that same disc, so what is seen and what is clickable agree.
 */
#include "kit/round_close_button.h"

#include "kit/brand_color.h"
#include "kit/symbols.h"

#include <QPainter>

RoundCloseButton::RoundCloseButton(Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setObjectName(QStringLiteral("sheetClose"));
    setAccessibleName(tr("Close"));
    setToolTip(tr("Close (Esc)"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Needs m_look, already set by the initialiser list. The sheet look gives 34 + 2 * 4 = 42 a
    // side, the backdrop look 52.
    setFixedSize(sizeHint());
}

QSize RoundCloseButton::sizeHint() const
{
    const int side = m_look.discDiameter + 2 * m_look.shadowMargin;
    return {side, side};
}

QRectF RoundCloseButton::disc() const
{
    return QRectF(m_look.shadowMargin, m_look.shadowMargin, m_look.discDiameter, m_look.discDiameter);
}

bool RoundCloseButton::hitButton(const QPoint &pos) const
{
    const qreal radius = m_look.discDiameter / 2.0;
    // Measures from the middle of the pixel, not its corner, so the hit area is even on all sides.
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - disc().center();
    return QPointF::dotProduct(offset, offset) <= radius * radius;
}

void RoundCloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = disc();

    painter.setPen(Qt::NoPen);
    // Each ring gets an equal share of the opacity: for the sheet look 255 * 0.25 / 3, cut to 21.
    // The rings overlap, so the shadow is darkest next to the disc.
    painter.setBrush(QColor(0, 0, 0, int(255 * m_look.shadowOpacity / m_look.shadowRings)));
    for (int ring = m_look.shadowRings; ring >= 1; --ring) {
        const qreal reach = m_look.shadowSpread * ring / m_look.shadowRings;
        painter.drawEllipse(circle.translated(0, m_look.shadowDrop).adjusted(-reach, -reach, reach, reach));
    }
    painter.setBrush(Qt::white);
    if (m_look.outlined) {
        painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.12)), 1));
        // Half a pixel inwards keeps the one-pixel outline within the disc.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.drawEllipse(circle);
    }

    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
    }

    const qreal glyph = m_look.glyph;
    const QRectF box(circle.center().x() - glyph / 2, circle.center().y() - glyph / 2, glyph, glyph);
    paintSymbol(painter, u"xmark", box, isDown() ? BrandColor::muted() : BrandColor::ink());
}
