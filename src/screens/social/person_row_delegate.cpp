/*
 * Measures and paints one person's row: a symbol on the left, a name with an optional detail line,
 * and the row's buttons against the right edge. controlBoxes is the one source of button geometry,
 * used for painting, for the buttons() override and by PersonListView for finding what was hit, so
 * drawing and clicking agree. m_controls, m_controlWidths and the returned boxes run in parallel,
 * one entry per slot. Widths are measured once in the constructor, and each row gets the same
 * buttons.
 */
#include "screens/social/person_row_delegate.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "screens/social/friends_text.h"
#include "screens/social/person_list_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPersonInset = 10;
constexpr int kPersonGap = 12;
constexpr int kPersonAvatar = 28;
constexpr int kPersonRowGap = 4;
constexpr qreal kPersonRadius = 10;
constexpr int kControlGap = 8;
constexpr int kControlHeight = 26;
constexpr int kDeclineSide = 24;

// Meant for the two buttons with words; any control but accept would read as unblock, so
// paintControl calls it for those two only.
QString controlText(PersonControl control)
{
    return control == PersonControl::accept ? FriendsText::accept : FriendsText::unblock;
}
} // namespace

PersonRowDelegate::PersonRowDelegate(QString symbol, QColor symbolColor, QList<PersonControl> controls, QObject *parent)
    : ButtonRowDelegate(parent)
    , m_symbol(std::move(symbol))
    , m_symbolColor(std::move(symbolColor))
    , m_controls(std::move(controls))
    , m_nameFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold))
    , m_detailFont(BrandFonts::archivo(10))
    , m_buttonFont(BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold))
{
    // Done in the body, where m_buttonFont is already set, because controlWidth measures with it.
    // The order of appending is what ties a width to its slot.
    for (PersonControl control : m_controls)
        m_controlWidths.append(controlWidth(control));
}

int PersonRowDelegate::controlWidth(PersonControl control) const
{
    switch (control) {
    case PersonControl::accept:
        // The text is drawn centred, so the extra 20 leaves 10 pixels on each side; unblock's 24
        // leaves 12.
        return QFontMetrics(m_buttonFont).horizontalAdvance(FriendsText::accept) + 20;
    case PersonControl::unblock:
        return QFontMetrics(m_buttonFont).horizontalAdvance(FriendsText::unblock) + 24;
    case PersonControl::more:
        return kControlHeight;
    case PersonControl::decline:
        return kDeclineSide;
    }
    return 0;
}

QList<QRect> PersonRowDelegate::controlBoxes(const QRect &row) const
{
    // Takes the full item rectangle, whose bottom kPersonRowGap pixels are the space between
    // cards, and so trims that strip here as well.
    const QRect inner = row.adjusted(kPersonInset, kPersonInset, -kPersonInset, -kPersonInset - kPersonRowGap);
    int total = 0;
    for (int width : m_controlWidths)
        total += width + kControlGap;
    // The sum has one gap too many, and QRect::right() is one short of the true edge. In a row 300
    // wide from x = 0 with buttons 60 and 24 wide, total is 100, so left = 290 - 92 = 198; the
    // second starts at 266 and ends flush at 290.
    int left = inner.right() + 1 - (total - kControlGap);
    QList<QRect> boxes;
    for (qsizetype slot = 0; slot < m_controls.size(); ++slot) {
        const int width = m_controlWidths.at(slot);
        const int height = m_controls.at(slot) == PersonControl::decline ? kDeclineSide : kControlHeight;
        // center() rounds down when the height is even, and the + 1 makes up for it. In a row 52
        // high the inner part runs from 10 to 37 with centre 23, so a 26 pixel button covers 11 to
        // 36, one pixel clear on both sides.
        boxes.append(QRect(left, inner.center().y() - height / 2 + 1, width, height));
        left += width + kControlGap;
    }
    return boxes;
}

QList<QRect> PersonRowDelegate::buttons(const QRect &row, const QModelIndex &) const
{
    return controlBoxes(row);
}

QString PersonRowDelegate::buttonToolTip(const QModelIndex &index, int button) const
{
    // `button` must be a valid slot, as at() does no more than assert its range.
    switch (m_controls.at(button)) {
    case PersonControl::accept:
        return FriendsText::accept;
    case PersonControl::more:
        return FriendsText::moreFor(index.data(PersonListModel::UsernameRole).toString());
    case PersonControl::decline:
        return FriendsText::decline;
    case PersonControl::unblock:
        return FriendsText::unblock;
    }
    return {};
}

QSize PersonRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int lines = QFontMetrics(m_nameFont).height() + 2 + QFontMetrics(m_detailFont).height();
    // The tallest of symbol, button and text decides, so a row is at least 28 + 20 + 4 = 52 high.
    // The detail line is counted even when a person has none, which keeps the rows equal in
    // height.
    return {0, std::max({kPersonAvatar, kControlHeight, lines}) + 2 * kPersonInset + kPersonRowGap};
}

void PersonRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(0, 0, 0, -kPersonRowGap);
    QPainterPath shape;
    // The half pixel inset centres the one pixel outline on whole pixels, so it stays sharp under
    // antialiasing.
    shape.addRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), kPersonRadius, kPersonRadius);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillPath(shape, selected ? BrandColor::withOpacity(BrandColor::brandBlue(), 0.12) : BrandColor::card());
    painter->strokePath(shape, QPen(BrandColor::hairline(), 1));

    // `row` has already lost the gap, so plain insets give the same area as in controlBoxes, and
    // text and buttons share a centre line.
    QRect inner = row.adjusted(kPersonInset, kPersonInset, -kPersonInset, -kPersonInset);
    const QRect avatar(inner.left(), inner.center().y() - kPersonAvatar / 2 + 1, kPersonAvatar, kPersonAvatar);
    paintSymbol(*painter, m_symbol, avatar, m_symbolColor);
    inner.setLeft(avatar.right() + 1 + kPersonGap);

    // Passes the untrimmed rectangle, since controlBoxes takes the gap off itself; passing `row`
    // would take it off twice.
    const QList<QRect> boxes = controlBoxes(option.rect);
    const auto *view = qobject_cast<const ButtonRowList *>(option.widget);
    // -1 matches no slot, so a row painted for another kind of widget shows no button as pressed
    // or focused.
    const int pressed = view ? view->pressedButton(index) : -1;
    const int focused = view ? view->focusedButton(index) : -1;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const PersonControl control = m_controls.at(i);
        paintControl(*painter, control, boxes.at(i), pressed == i);
        // The ring reaches 3 pixels out, 2 of offset and half the pen's width, and so stays clear
        // of the next button 8 pixels away.
        if (focused == i) {
            // The kit's keyboard ring, around the button's own shape.
            const QRectF around = QRectF(boxes.at(i)).adjusted(-2, -2, 2, 2);
            QPainterPath ring;
            if (control == PersonControl::decline)
                ring.addEllipse(around);
            else
                ring.addRoundedRect(around, 10, 10);
            painter->strokePath(ring, QPen(BrandColor::brandGold(), 2));
        }
    }
    // Keeps the text short of the first button; the reduced width is also what the name and detail
    // are elided to.
    if (!boxes.isEmpty())
        inner.setRight(boxes.first().left() - kPersonGap);

    const QFontMetrics nameMetrics(m_nameFont);
    const QFontMetrics detailMetrics(m_detailFont);
    const QString detail = index.data(PersonListModel::DetailRole).toString();
    // Without a detail the name alone is centred. With line heights of 18 and 12 the block is 18 +
    // 2 + 12 = 32 high.
    const int linesHeight = nameMetrics.height() + (detail.isEmpty() ? 0 : 2 + detailMetrics.height());
    const int top = inner.center().y() - linesHeight / 2 + 1;
    painter->setFont(m_nameFont);
    painter->setPen(BrandColor::ink());
    painter->drawText(QRect(inner.left(), top, inner.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      elidedIsolatedText(index.data(Qt::DisplayRole).toString(), nameMetrics, inner.width()));
    if (!detail.isEmpty()) {
        painter->setFont(m_detailFont);
        painter->setPen(BrandColor::withOpacity(BrandColor::muted(), 0.5));
        painter->drawText(
            QRect(inner.left(), top + nameMetrics.height() + 2, inner.width(), detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            elidedIsolatedText(detail, detailMetrics, inner.width()));
    }
    painter->restore();
}

// Leaves its pen, brush and font changed on the painter, so the caller must set its own before
// drawing on and restore at the end, as paint does.
void PersonRowDelegate::paintControl(QPainter &painter, PersonControl control, const QRect &box, bool pressed) const
{
    const QRectF area = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    switch (control) {
    case PersonControl::accept:
    case PersonControl::unblock: {
        shape.addRoundedRect(area, 8, 8);
        const bool accept = control == PersonControl::accept;
        const QColor fill = accept ? BrandColor::systemGreen() : BrandColor::card();
        painter.fillPath(shape, pressed ? fill.darker(110) : fill);
        if (!accept)
            painter.strokePath(shape, QPen(BrandColor::muted(), 1));
        painter.setFont(m_buttonFont);
        painter.setPen(accept ? QColor(Qt::black) : BrandColor::ink());
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, controlText(control));
        break;
    }
    case PersonControl::more:
        // This button has no background until it is held down.
        if (pressed) {
            shape.addRoundedRect(area, 8, 8);
            painter.fillPath(shape, BrandColor::withOpacity(BrandColor::muted(), 0.15));
        }
        // Three dots: the symbol font has no ellipsis.
        painter.setPen(Qt::NoPen);
        painter.setBrush(BrandColor::withOpacity(BrandColor::muted(), 0.6));
        // Centres lie 5 pixels apart, so the dots span 10 + 2 × 1.6 = 13.2 pixels of the 26 pixel
        // box.
        for (const int step : {-1, 0, 1})
            painter.drawEllipse(area.center() + QPointF(5.0 * step, 0), 1.6, 1.6);
        break;
    case PersonControl::decline:
        shape.addEllipse(area);
        painter.fillPath(shape, pressed ? BrandColor::paper() : BrandColor::card());
        painter.strokePath(shape, QPen(BrandColor::hairline(), 1));
        // The 24 pixel circle is 23 after the half pixel insets, which leaves 11 by 11 for the
        // cross.
        paintSymbol(painter, u"xmark", area.adjusted(6, 6, -6, -6), BrandColor::ink());
        break;
    }
}
