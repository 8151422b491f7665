/*
 * Measures and draws a tinted capsule with a symbol and a word, and chooses which one a year gets.
 * Measuring and painting use the same font and paddings, so a change to one must be made in the
 * other.
 */
#include "kit/year_pill.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal iconSize = 10;
constexpr qreal gap = 3;
constexpr qreal padX = 6;
constexpr qreal padY = 2;

QFont pillFont()
{
    return BrandFonts::archivo(9, QFont::DemiBold);
}
} // namespace

QSizeF YearPill::size() const
{
    const QFontMetricsF metrics(pillFont());
    // The taller of icon and text sets the height, so neither sticks out of the padding.
    const qreal height = std::max(iconSize, metrics.height());
    return {padX + iconSize + gap + metrics.horizontalAdvance(text) + padX, padY + height + padY};
}

void YearPill::paint(QPainter &painter, const QPointF &left) const
{
    const QSizeF box = size();
    const QRectF capsule(left.x(), left.y() - box.height() / 2, box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(capsule, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, BrandColor::withOpacity(tint, 0.15));
    const QRectF iconBox(capsule.left() + padX, capsule.center().y() - iconSize / 2, iconSize, iconSize);
    paintSymbol(painter, icon, iconBox, tint);
    painter.setFont(pillFont());
    painter.setPen(tint);
    // What is left for the word is exactly its measured width: a word 40 wide makes a box of 65,
    // and 65 - 6 - 16 - 3 = 40.
    const QRectF textBox(iconBox.right() + gap, capsule.top(), capsule.right() - padX - iconBox.right() - gap, capsule.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

std::optional<YearPill> yearBadge(bool searched, bool uploaded)
{
    if (uploaded)
        return YearPill{QStringLiteral("uploaded"), QStringLiteral("checkmark.circle.fill"), BrandColor::systemGreen()};
    if (searched)
        return YearPill{QStringLiteral("searched"), QStringLiteral("magnifyingglass"), BrandColor::muted()};
    return std::nullopt;
}
