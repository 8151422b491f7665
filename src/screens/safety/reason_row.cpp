/*
 * Paints a radio-style row by hand, while QAbstractButton supplies the click, keyboard and checked
 * behaviour. The size hint and the painting use the same inset, ring and gap, so a change to the
 * layout belongs in both.
 */
#include "screens/safety/reason_row.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kInset = 12;
constexpr int kRing = 16;
constexpr int kGap = 10;
constexpr qreal kRadius = 10;
} // namespace

ReasonRow::ReasonRow(const QString &reason, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(reason);
    setAccessibleName(reason);
    setCheckable(true);
    setFont(BrandFonts::body());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ReasonRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The taller of ring and text decides: a font 20 high gives 20 + 24 = 44.
    const int height = std::max(kRing, metrics.height()) + 2 * kInset;
    return {kInset + kRing + kGap + metrics.horizontalAdvance(text()) + kInset, height};
}

void ReasonRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 2-wide focus stroke is centred on this edge, so the inset of 1 keeps it inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    painter.fillPath(shape, isDown() ? BrandColor::paper().darker(103) : BrandColor::card());
    // The window carries this attribute once focus moved by keyboard, so a plain mouse click draws
    // no outline.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        painter.strokePath(shape, QPen(BrandColor::brandGold(), 2));

    const QRectF ring(kInset, (height() - kRing) / 2.0, kRing, kRing);
    const QColor ringColor = isChecked() ? BrandColor::brandBlue() : BrandColor::muted();
    painter.setPen(QPen(ringColor, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width, which keeps the stroke within the 16-wide ring.
    painter.drawEllipse(ring.adjusted(0.75, 0.75, -0.75, -0.75));
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ringColor);
        painter.drawEllipse(ring.adjusted(4, 4, -4, -4));
    }

    painter.setPen(BrandColor::ink());
    painter.setFont(font());
    const QRect words = rect().adjusted(kInset + kRing + kGap, 0, -kInset, 0);
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, words.width()));
}
