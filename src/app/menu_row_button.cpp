/*
 * Paints a sidebar row by hand from a MenuRow value and keeps its height, tool tip and look in
 * step with that value. setRow swaps the value and asks for layout and paint; sizeHint and
 * paintEvent then read it afresh with the same fonts and insets, so the text fits the height asked
 * for. The painting and the tool tip both take the title's room from textWidth.
 */
#include "app/menu_row_button.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int iconWidth = 22;
constexpr int spacing = 10;
constexpr QMargins inset{10, 7, 10, 7};

QFont titleFont(bool selected)
{
    return BrandFonts::archivo(13, selected ? QFont::Bold : QFont::Medium);
}

QFont badgeFont()
{
    return BrandFonts::archivo(10, QFont::Bold);
}

constexpr qreal iconSide = 22;

// The square stays 22 pixels whatever the box: in the shortest row, 34 high, the content is 20
// high and the icon reaches one pixel into the inset above and below.
void paintIcon(QPainter &p, const MenuRow &row, const QRectF &box)
{
    const QRectF square(box.center() - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide));
    paintSymbol(p, row.icon, square, row.tint);
}
} // namespace

MenuRowButton::MenuRowButton(const MenuRow &row, QWidget *parent)
    : QAbstractButton(parent)
    , m_row(row)
{
    setCursor(Qt::PointingHandCursor);
    setText(row.title);
    setAccessibleName(row.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuRowButton::setRow(const MenuRow &row)
{
    // An equal row stops here, so setting the same values again costs no layout or repaint.
    if (row == m_row)
        return;
    m_row = row;
    setText(row.title);
    setAccessibleName(row.title);
    updateToolTip();
    // A subtitle that comes or goes changes the height sizeHint gives, so the layout has to be
    // told.
    updateGeometry();
    update();
}

QSize MenuRowButton::sizeHint() const
{
    const int titleHeight = QFontMetrics(titleFont(m_row.selected)).height();
    const int subtitleHeight = m_row.subtitle ? QFontMetrics(BrandFonts::caption()).height() + 1 : 0;
    return {220, inset.top() + std::max(20, titleHeight + subtitleHeight) + inset.bottom()};
}

void MenuRowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath shape;
    shape.addRoundedRect(area, 8, 8);
    if (m_row.selected) {
        p.fillPath(shape, BrandColor::card());
        p.fillRect(QRectF(0, 4, 4, area.height() - 8), BrandColor::brandGold());
    } else if (underMouse()) {
        p.fillPath(shape, BrandColor::withOpacity(BrandColor::card(), 0.5));
    }
    const QRect content = rect().marginsRemoved(inset);
    paintIcon(p, m_row, QRectF(content.left(), content.top(), iconWidth, content.height()));

    if (m_row.badge) {
        const QFont font = badgeFont();
        const QFontMetrics fm(font);
        const int right = content.right();
        // The capsule is the text plus 12 pixels, ending at the content's right edge; textWidth
        // subtracts the same 12, so the two change together.
        const QRectF capsule(right - fm.horizontalAdvance(*m_row.badge) - 12, content.center().y() - fm.height() / 2.0 - 2,
                             fm.horizontalAdvance(*m_row.badge) + 12, fm.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(BrandColor::brandRed());
        p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        p.setPen(Qt::white);
        p.setFont(font);
        p.drawText(capsule, Qt::AlignCenter, *m_row.badge);
    }

    const int left = content.left() + iconWidth + spacing;
    const QFont title = titleFont(m_row.selected);
    const QFont subtitle = BrandFonts::caption();
    const int titleHeight = QFontMetrics(title).height();
    const int subtitleHeight = m_row.subtitle ? QFontMetrics(subtitle).height() + 1 : 0;
    int top = content.center().y() - (titleHeight + subtitleHeight) / 2;
    const int width = textWidth();
    p.setPen(BrandColor::ink());
    p.setFont(title);
    p.drawText(QRect(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               elidedIsolatedText(m_row.title, QFontMetrics(title), width));
    if (m_row.subtitle) {
        p.setPen(BrandColor::muted());
        p.setFont(subtitle);
        p.drawText(QRect(left, top + titleHeight + 1, width, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   elidedIsolatedText(*m_row.subtitle, QFontMetrics(subtitle), width));
    }
}

void MenuRowButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    updateToolTip();
}

void MenuRowButton::updateToolTip()
{
    // A cut subtitle brings no tool tip. The title is measured in its current weight, so selecting
    // a row can change the answer without a resize.
    const bool cut = QFontMetrics(titleFont(m_row.selected)).horizontalAdvance(isolatedText(m_row.title)) > textWidth();
    setToolTip(cut ? plainToolTip(isolatedText(m_row.title)) : QString());
}

// In a row 220 wide the content runs from 10 to 209 and the text starts at 42, which leaves 167; a
// badge text 8 wide takes 8 + 12 + 10 off, leaving 137.
int MenuRowButton::textWidth() const
{
    const QRect content = rect().marginsRemoved(inset);
    int right = content.right();
    if (m_row.badge)
        right -= QFontMetrics(badgeFont()).horizontalAdvance(*m_row.badge) + 12 + spacing;
    return right - (content.left() + iconWidth + spacing);
}
