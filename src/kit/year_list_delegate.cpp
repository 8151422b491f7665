/*
 * Paints the rows of a year-grouped list and tells the view how tall each is. sizeHint and paint
 * both branch on the row's kind from YearGroupedModel, and the two must agree: header and entry
 * heights include a gap below, which paint takes off again before drawing. Texts, badge and pick
 * state are read from the model's roles at each paint, so the delegate itself keeps just the
 * header height and whether selection marks show.
 */
#include "kit/year_list_delegate.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "kit/year_grouped_model.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int headerPadY = 5;
constexpr qreal headerGap = 8;
constexpr qreal chevronSize = 16;
constexpr qreal cardRadius = 10;
constexpr qreal cardPadX = 14;
constexpr qreal markSize = 18;

// Qt sets WA_KeyboardFocusChange on a window once focus has been moved by the keyboard, so a row
// focused by a click alone gets no ring. Without a widget in the option the answer is false.
bool showsFocus(const QStyleOptionViewItem &option)
{
    return (option.state & QStyle::State_HasFocus) && option.widget
        && option.widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}
} // namespace

// The header height is measured once here, so sizeHint builds no font metrics per row. A headline
// 20 high gives 5 + 20 + 5 = 30, and a row of 38 with the gap.
YearListDelegate::YearListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_headerHeight(headerPadY + QFontMetrics(BrandFonts::headline()).height() + headerPadY)
{
}

QSize YearListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (YearGroupedModel::kind(index)) {
    case YearGroupedModel::Kind::Header:
        return {option.rect.width(), m_headerHeight + spacing};
    case YearGroupedModel::Kind::Accessory:
        // The accessory widget sits on the row and brings its own margins.
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            if (const QWidget *accessory = view->indexWidget(index))
                return {option.rect.width(), accessory->sizeHint().height()};
        // An accessory slot with no widget on it collapses to nothing. No spacing is added for
        // accessories, with or without a widget.
        return {option.rect.width(), 0};
    case YearGroupedModel::Kind::Entry:
        break;
    }
    return {option.rect.width(), entryHeight() + spacing};
}

// The height of the card alone. sizeHint adds the gap, so 58 makes a row of 66; a subclass with
// another layout returns its card height without the gap.
int YearListDelegate::entryHeight() const
{
    return 58;
}

void YearListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view paints its rows with one painter, so the pen, brush, font and hints set below must
    // not reach the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRectF area = QRectF(option.rect).adjusted(0, 0, 0, -spacing);
    switch (YearGroupedModel::kind(index)) {
    case YearGroupedModel::Kind::Header:
        paintHeader(*painter, area, option, index);
        break;
    case YearGroupedModel::Kind::Accessory:
        break;
    case YearGroupedModel::Kind::Entry:
        paintEntry(*painter, area, option, index);
        break;
    }
    painter->restore();
}

// Lays the year, count and badge out from the left, with x moving past each piece and a gap. The
// count is drawn on a baseline worked out from the headline font: with content 20 high, ascent 14
// and descent 4 it lies (20 + 14 - 4) / 2 = 15 below the top, where the centred year has its own.
void YearListDelegate::paintHeader(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const bool open = (option.state & QStyle::State_Open) != 0;
    // The year lines up with the cards' edges below it; keyboard focus rings
    // the whole header.
    if (showsFocus(option)) {
        // Inset by 1 because a stroke 2 wide reaches 1 to either side of its path; the ring then
        // ends exactly at the header's edge.
        QPainterPath ring;
        ring.addRoundedRect(area.adjusted(1, 1, -1, -1), 6, 6);
        painter.strokePath(ring, QPen(BrandColor::brandGold(), 2));
    }

    const QRectF content = area.adjusted(0, headerPadY, 0, -headerPadY);
    const QString year = index.data(YearGroupedModel::IdRole).toString();
    const QFont headline = BrandFonts::headline();
    const QFont caption = BrandFonts::caption();
    qreal x = content.left();

    painter.setFont(headline);
    painter.setPen(BrandColor::brandBlue());
    const qreal yearWidth = QFontMetricsF(headline).horizontalAdvance(year);
    // The extra 1 leaves room for rounding, as text drawn into a box is clipped to it.
    painter.drawText(QRectF(x, content.top(), yearWidth + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter, year);
    x += yearWidth + headerGap;

    // The count shares the year's baseline so the two read as one line.
    const qreal baseline = content.top() + (content.height() + QFontMetricsF(headline).ascent()
                                            - QFontMetricsF(headline).descent()) / 2;
    const QString count = index.data(YearGroupedModel::CountTextRole).toString();
    painter.setFont(caption);
    painter.setPen(BrandColor::withOpacity(BrandColor::muted(), 0.7));
    painter.drawText(QPointF(x, baseline), count);
    x += QFontMetricsF(caption).horizontalAdvance(count) + headerGap;

    // A header without a badge yields a variant that doesn't convert, and nothing is drawn.
    const QVariant badge = index.data(YearGroupedModel::BadgeRole);
    if (badge.canConvert<YearPill>())
        badge.value<YearPill>().paint(painter, QPointF(x, content.center().y()));

    // Placed from the right edge and not from x, so the chevrons line up whatever the length of
    // the year, count and badge.
    const QRectF chevron(content.right() - chevronSize, content.center().y() - chevronSize / 2, chevronSize, chevronSize);
    const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
    paintSymbol(painter, open ? u"chevron.up" : u"chevron.down", chevron,
                hovered ? BrandColor::ink() : BrandColor::brandBlue());
}

// Draws in layers: card, pick tint, outline, focus ring, hover tint, then mark and text on top, so
// the tints don't dull the words.
void YearListDelegate::paintEntry(QPainter &painter, const QRectF &area, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The pick comes from the model's check state, not from the view's own selection.
    const bool selected = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    // Half a pixel in, so the hairline, centred on its path, covers one whole pixel row instead of
    // blurring over two.
    const QRectF card = area.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);
    // A pick fills the card and outlines it in blue; the keyboard focus is a
    // ring inside the outline, so a focused row never reads as a picked one.
    const bool picked = m_showsSelection && selected;
    painter.fillPath(shape, BrandColor::card());
    if (picked)
        painter.fillPath(shape, BrandColor::withOpacity(BrandColor::brandBlue(), 0.08));
    painter.strokePath(shape, QPen(picked ? BrandColor::brandBlue() : BrandColor::hairline(), picked ? 1.5 : 1));
    if (showsFocus(option)) {
        QPainterPath ring;
        // The radius shrinks by the same 3 as the inset, which keeps the ring's corners parallel
        // to the card's.
        ring.addRoundedRect(card.adjusted(3, 3, -3, -3), cardRadius - 3, cardRadius - 3);
        painter.strokePath(ring, QPen(BrandColor::withOpacity(BrandColor::brandBlue(), 0.6), 2));
    }
    if (option.state & QStyle::State_MouseOver)
        painter.fillPath(shape, BrandColor::withOpacity(BrandColor::brandBlue(), 0.04));

    qreal right = card.right() - cardPadX;
    if (m_showsSelection) {
        const QRectF mark(right - markSize, card.center().y() - markSize / 2, markSize, markSize);
        if (selected) {
            paintSymbol(painter, u"checkmark.circle.fill", mark, BrandColor::brandBlue());
        } else {
            painter.setPen(QPen(BrandColor::muted(), 1.2));
            // drawEllipse fills with the current brush, so it is cleared to leave the circle open.
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
        right = mark.left() - 12;
    }

    // Text runs from the left padding to `right`, which the mark has moved inwards. For an area
    // 400 wide starting at 0, the card spans 0.5 to 399.5 and the text is 371 wide without a mark,
    // 341 with one.
    const QRectF text(card.left() + cardPadX, card.top() + 9, right - card.left() - cardPadX, card.height() - 18);
    const QFont titleFont = BrandFonts::archivo(13, QFont::DemiBold);
    const QFont lineFont = BrandFonts::spaceMono(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lineMetrics(lineFont);

    painter.setFont(titleFont);
    painter.setPen(BrandColor::ink());
    const QRectF titleBox(text.left(), text.top(), text.width(), titleMetrics.height());
    // Elided before isolatedText wraps it, so the cut can't remove anything the wrapping adds.
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     isolatedText(titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width())));

    // Empty parts are left out, so the dot stands between two texts and not beside a missing one.
    QStringList parts;
    for (int role : {int(YearGroupedModel::VenueRole), int(YearGroupedModel::DetailRole)}) {
        const QString part = index.data(role).toString();
        if (!part.isEmpty())
            parts.append(isolatedText(part));
    }
    painter.setFont(lineFont);
    painter.setPen(BrandColor::muted());
    // Measured up from the bottom of the text box while the title hangs from its top, so the two
    // lines keep to their edges if the font heights change.
    const QRectF lineBox(text.left(), text.bottom() - lineMetrics.height(), text.width(), lineMetrics.height());
    painter.drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     lineMetrics.elidedText(parts.join(QStringLiteral(" · ")), Qt::ElideRight, text.width()));
}
