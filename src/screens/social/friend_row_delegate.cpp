/*
 * Sizes and draws one row of the friend list, reading the row's texts and its tagged and chosen
 * flags from the model by role at each paint. sizeHint and paint share the constants and the two
 * fonts, so a change to the layout in one has to be matched in the other, or the text no longer
 * fits the height the view reserved. Painting goes from left to right and shrinks one inner
 * rectangle as the mark, the avatar and the tag take their space.
 */
#include "screens/social/friend_row_delegate.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "screens/social/friend_list_model.h"
#include "screens/social/friend_picker_text.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kRowInset = 12;
constexpr int kRowItemGap = 12;
constexpr int kMarkSide = 20;   // title-3 size
constexpr int kAvatarSide = 24; // title-2 size
constexpr int kLineGap = 2;
constexpr qreal kRowRadius = 10;

QFont usernameFont()
{
    return BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold);
}

QFont emailFont()
{
    return BrandFonts::archivo(10); // caption-2 size
}

QColor muted(qreal opacity)
{
    return BrandColor::withOpacity(BrandColor::muted(), opacity);
}
} // namespace

QSize FriendRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The taller of the avatar and the two text lines sets the height: with lines of 30 in all, 30
    // + 2 * 12 + 8 gives 62. The width of 0 asks for nothing.
    const int lines = QFontMetrics(usernameFont()).height() + kLineGap + QFontMetrics(emailFont()).height();
    return {0, std::max(kAvatarSide, lines) + 2 * kRowInset + rowGap};
}

void FriendRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool tagged = index.data(FriendListModel::TaggedRole).toBool();
    const bool chosen = index.data(FriendListModel::ChosenRole).toBool();
    const bool hovered = !tagged && option.state.testFlag(QStyle::State_MouseOver);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The gap is part of the row's height but stays unpainted, which is what sets the cards apart.
    const QRect card = option.rect.adjusted(0, 0, 0, -rowGap);
    QPainterPath shape;
    // Inset by 1, the path leaves room inside the card for the outer half of the 2 wide focus
    // ring.
    shape.addRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), kRowRadius, kRowRadius);
    const QColor fill = chosen ? BrandColor::withOpacity(BrandColor::systemGreen(), hovered ? 0.2 : 0.15)
                               : muted(hovered ? 0.1 : 0.06);
    painter->fillPath(shape, fill);
    // Having the focus isn't enough for the ring: the window must also carry the attribute Qt sets
    // when the keyboard moves the focus.
    const bool keyboard = option.widget && option.widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (option.state.testFlag(QStyle::State_HasFocus) && keyboard)
        painter->strokePath(shape, QPen(BrandColor::brandGold(), 2));

    QRect inner = card.adjusted(kRowInset, kRowInset, -kRowInset, -kRowInset);
    // QRect::center() rounds down for an even height, so the + 1 centres the mark: an inner
    // rectangle from 12 to 41 has its centre at 26, and 26 - 10 + 1 puts the mark at 17 to 36,
    // five free on either side.
    const QRect mark(inner.left(), inner.center().y() - kMarkSide / 2 + 1, kMarkSide, kMarkSide);
    if (chosen)
        paintSymbol(*painter, u"checkmark.circle.fill", mark, BrandColor::systemGreen());
    else if (tagged)
        paintSymbol(*painter, u"checkmark.circle.fill", mark, muted(0.3));
    else
        paintSymbol(*painter, u"circle", mark, muted(0.4));
    const QRect avatar(mark.right() + 1 + kRowItemGap, inner.center().y() - kAvatarSide / 2 + 1, kAvatarSide,
                       kAvatarSide);
    paintSymbol(*painter, u"person.circle.fill", avatar, tagged ? muted(0.3) : BrandColor::systemYellow());
    inner.setLeft(avatar.right() + 1 + kRowItemGap);

    if (tagged) {
        painter->setFont(emailFont());
        painter->setPen(muted(0.3));
        const int width = painter->fontMetrics().horizontalAdvance(FriendPickerText::tagged);
        painter->drawText(QRect(inner.right() - width, inner.top(), width + 1, inner.height()),
                          Qt::AlignRight | Qt::AlignVCenter, FriendPickerText::tagged);
        inner.setRight(inner.right() - width - kRowItemGap);
    }

    const QFontMetrics nameMetrics(usernameFont());
    const QFontMetrics emailMetrics(emailFont());
    const int linesHeight = nameMetrics.height() + kLineGap + emailMetrics.height();
    const int top = inner.center().y() - linesHeight / 2 + 1;
    const QString username = index.data(FriendListModel::UsernameRole).toString();
    const QString email = index.data(FriendListModel::EmailRole).toString();
    painter->setFont(usernameFont());
    painter->setPen(tagged ? muted(0.3) : BrandColor::ink());
    // Drawn apart from the username, so only the name is shortened in a narrow row.
    const QString at = QStringLiteral("@");
    const int atWidth = nameMetrics.horizontalAdvance(at);
    painter->drawText(QRect(inner.left(), top, atWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, at);
    painter->drawText(QRect(inner.left() + atWidth, top, inner.width() - atWidth, nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      elidedIsolatedText(username, nameMetrics, inner.width() - atWidth));
    painter->setFont(emailFont());
    painter->setPen(muted(tagged ? 0.2 : 0.5));
    painter->drawText(QRect(inner.left(), top + nameMetrics.height() + kLineGap, inner.width(), emailMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      elidedIsolatedText(email, emailMetrics, inner.width()));
    painter->restore();
}
