/*
 * Measures and paints one notice row, with the part header above it where the model supplies one.
 * `sizeHint` and `paint` share the constants and the header test, so the height asked for is the
 * height used up while drawing. `paint` works inwards: it cuts the header off the top, the gap off
 * the bottom and the padding off the sides, then takes the symbol from the left and the mark from
 * the right, leaving the rest to the two text lines.
 */
#include "screens/social/notification_row_delegate.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "platform/clock.h"
#include "screens/social/notification_list_model.h"
#include "screens/social/notifications_text.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kNoticeInset = 12;
constexpr int kNoticeGap = 12;
constexpr int kNoticeSymbolColumn = 32;
constexpr int kNoticeRowGap = 6;
constexpr int kNoticeHeaderHeight = 30;
constexpr qreal kNoticeRadius = 10;

QColor noticeMuted(qreal opacity)
{
    return BrandColor::withOpacity(BrandColor::muted(), opacity);
}

// Types whose notices keep their dot after being deferred; a deferred notice of another type loses
// it.
bool asksForAnswer(NotificationType type)
{
    return type == NotificationType::archiveInvite || type == NotificationType::friendTagged;
}
} // namespace

// The model and the clock are held by reference and must outlive the delegate. `m_linesHeight` is
// measured from two of the fonts, so it has to stay declared after them: members are initialized
// in declaration order.
NotificationRowDelegate::NotificationRowDelegate(const NotificationListModel &model, const Clock &clock,
                                                 QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_clock(clock)
    , m_messageFont(BrandFonts::archivo(12))
    , m_detailFont(BrandFonts::archivo(10))
    , m_headerFont(BrandFonts::archivo(10, QFont::Bold))
    , m_countFont(BrandFonts::archivo(9, QFont::Bold))
    , m_linesHeight(QFontMetrics(m_messageFont).height() + 2 + QFontMetrics(m_detailFont).height())
{
}

// Width 0 leaves the width to the view. If the two lines take 30 pixels, a plain row is 30 + 24 +
// 6 = 60 high and one with a header 90.
QSize NotificationRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const bool header = !index.data(NotificationListModel::HeaderRole).toString().isEmpty();
    return {0, m_linesHeight + 2 * kNoticeInset + kNoticeRowGap + (header ? kNoticeHeaderHeight : 0)};
}

// The entry comes from `m_model` by row number, so the view must show that model directly; a
// sorting or filtering proxy would pair a row with the wrong notice.
void NotificationRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const NotificationEntry &entry = m_model.item(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect rect = option.rect;

    const QString header = index.data(NotificationListModel::HeaderRole).toString();
    if (!header.isEmpty()) {
        const QRect headerRect(rect.left() + 4, rect.top(), rect.width() - 8, kNoticeHeaderHeight);
        painter->setFont(m_headerFont);
        painter->setPen(noticeMuted(0.5));
        painter->drawText(headerRect, Qt::AlignLeft | Qt::AlignVCenter, header);
        const int count = index.data(NotificationListModel::HeaderCountRole).toInt();
        if (count > 0) {
            const int titleWidth = QFontMetrics(m_headerFont).horizontalAdvance(header);
            const QString number = QString::number(count);
            // The 12 extra pixels leave 6 on each side of the number, and a radius of half the 16
            // pixel height rounds the ends fully.
            const int width = QFontMetrics(m_countFont).horizontalAdvance(number) + 12;
            const QRectF capsule(headerRect.left() + titleWidth + 8, headerRect.center().y() - 8, width, 16);
            painter->setPen(Qt::NoPen);
            painter->setBrush(BrandColor::systemRed());
            painter->drawRoundedRect(capsule, 8, 8);
            painter->setFont(m_countFont);
            painter->setPen(BrandColor::ink());
            painter->drawText(capsule, Qt::AlignCenter, number);
        }
        // What remains has the height of a row without a header, so everything below is laid out
        // the same for both.
        rect.setTop(rect.top() + kNoticeHeaderHeight);
    }

    const QRect row = rect.adjusted(0, 0, 0, -kNoticeRowGap);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(row), kNoticeRadius, kNoticeRadius);
    painter->fillPath(shape, noticeMuted(entry.isActionable() ? 0.1 : 0.03));
    if (option.state.testFlag(QStyle::State_HasFocus))
        painter->strokePath(shape, QPen(BrandColor::brandGold(), 2));

    QRect inner = row.adjusted(kNoticeInset, kNoticeInset, -kNoticeInset, -kNoticeInset);
    QColor symbolColor = noticeMuted(0.4);
    if (entry.isActionable())
        symbolColor = entry.type == NotificationType::archiveInvite ? BrandColor::systemYellow() : BrandColor::brandBlue();
    // 20 pixels wide with 6 on either side, which fills the 32 pixel symbol column.
    const QRect symbol(inner.left() + 6, inner.center().y() - 10, 20, 20);
    paintSymbol(*painter, NotificationsText::symbolOf(entry.type), symbol, symbolColor);
    inner.setLeft(inner.left() + kNoticeSymbolColumn + kNoticeGap);

    // The status mark at the end.
    const QRectF mark(inner.right() - 14, inner.center().y() - 7, 14, 14);
    // Deferring an invite or a tag keeps the dot, since it can still be answered. A notice already
    // read gets neither dot nor checkmark.
    const bool openDot = entry.status == NotificationStatus::unread
        || (entry.status == NotificationStatus::deferred && asksForAnswer(entry.type));
    if (openDot) {
        const bool full = entry.isActionable();
        painter->setPen(Qt::NoPen);
        painter->setBrush(BrandColor::withOpacity(BrandColor::systemYellow(), full ? 1.0 : 0.5));
        painter->drawEllipse(mark.center(), 4, 4);
    } else if (entry.status == NotificationStatus::actioned) {
        paintSymbol(*painter, u"checkmark.circle.fill", mark, BrandColor::withOpacity(BrandColor::systemGreen(), 0.5));
    }
    // The mark's space is taken off even when no mark is drawn, so messages are cut at the same
    // place in each row.
    inner.setRight(inner.right() - 14 - kNoticeGap);

    // Waiting notices in ink, seen ones muted: both readable on the paper.
    const QFontMetrics messageMetrics(m_messageFont);
    const QFontMetrics detailMetrics(m_detailFont);
    // Centres both lines as one block: with heights 16 and 13 and a centre at 50, the block is 31
    // high and starts at 50 - 15 + 1 = 36.
    const int top = inner.center().y() - (messageMetrics.height() + 2 + detailMetrics.height()) / 2 + 1;
    painter->setFont(m_messageFont);
    painter->setPen(openDot ? BrandColor::ink() : noticeMuted(0.5));
    painter->drawText(QRect(inner.left(), top, inner.width(), messageMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      elidedIsolatedText(entry.message, messageMetrics, inner.width()));
    const QString ago = NotificationsText::timeAgo(entry.createdAt, m_clock.now());
    const QRect detail(inner.left(), top + messageMetrics.height() + 2, inner.width(), detailMetrics.height());
    painter->setFont(m_detailFont);
    painter->setPen(noticeMuted(0.4));
    painter->drawText(detail, Qt::AlignLeft | Qt::AlignVCenter, ago);
    const QString respond = NotificationsText::callToRespond(entry);
    if (!respond.isEmpty()) {
        // The call to respond follows the age after 6 pixels, or starts at the left edge when
        // there is no age text.
        const int offset = ago.isEmpty() ? 0 : detailMetrics.horizontalAdvance(ago) + 6;
        painter->setPen(BrandColor::withOpacity(BrandColor::brandBlue(), 0.7));
        painter->drawText(detail.adjusted(offset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, respond);
    }
    painter->restore();
}
