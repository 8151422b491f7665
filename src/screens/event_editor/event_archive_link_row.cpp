/*
 * Measures and paints a checkable row made of a symbol, a name and a role line beneath it. The
 * constructor hands the name to the button base class as its text and keeps the role in a member;
 * the size hint and the painter both read these two, so they have to agree on fonts and spacing.
 * The checked state lives in the base class and is read afresh at each paint.
 */
#include "screens/event_editor/event_archive_link_row.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kInset = 10;
constexpr int kSymbolSide = 20;
constexpr int kGap = 10;

QFont archiveNameFont()
{
    QFont font = BrandFonts::subheadline();
    font.setBold(true);
    return font;
}

} // namespace

EventArchiveLinkRow::EventArchiveLinkRow(const QString &name, const QString &role, QWidget *parent)
    : QAbstractButton(parent)
    , m_role(role)
{
    setText(name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    setAccessibleDescription(role);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize EventArchiveLinkRow::sizeHint() const
{
    const QFontMetrics name(archiveNameFont());
    const QFontMetrics caption(BrandFonts::caption());
    const int textWidth = std::max(name.horizontalAdvance(text()), caption.horizontalAdvance(m_role));
    // With a name 120 wide and 18 high and a role 70 wide and 14 high, this gives 20 + 20 + 10 +
    // 120 = 170 by 20 + 18 + 2 + 14 = 54. The painter then arrives at a text width of 120 and a
    // top of 10, so the name just fits.
    return {2 * kInset + kSymbolSide + kGap + textWidth, 2 * kInset + name.height() + 2 + caption.height()};
}

void EventArchiveLinkRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(tile, selected ? BrandColor::withOpacity(BrandColor::systemGreen(), 0.08) : BrandColor::paper());
    if (hasFocus()) {
        painter.setPen(QPen(BrandColor::brandBlue(), 1.5));
        // The painter still has its default empty brush here, so this strokes the outline and
        // leaves the fill below it visible.
        painter.drawPath(tile);
    }

    const QRectF symbol(kInset, (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide);
    paintSymbol(painter, selected ? u"checkmark.circle.fill" : u"circle", symbol,
                selected ? BrandColor::systemGreen() : BrandColor::withOpacity(BrandColor::muted(), 0.4));

    const QFont nameFont = archiveNameFont();
    const QFont roleFont = BrandFonts::caption();
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics roleMetrics(roleFont);
    const int left = kInset + kSymbolSide + kGap;
    const int textWidth = width() - left - kInset;
    const int top = (height() - nameMetrics.height() - 2 - roleMetrics.height()) / 2;
    painter.setFont(nameFont);
    painter.setPen(BrandColor::ink());
    // Only the name is shortened with an ellipsis when the row is narrower than its size hint.
    painter.drawText(QRect(left, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(roleFont);
    painter.setPen(BrandColor::withOpacity(BrandColor::muted(), 0.5));
    painter.drawText(QRect(left, top + nameMetrics.height() + 2, textWidth, roleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_role);
}
