/*
 * Paints the rows of the three administrator lists, buttons included, straight onto the view's
 * painter instead of using a widget per row. In each delegate, buttons() works out the boxes and
 * paint() draws from that same list, so geometry has one source and the text is cut to end before
 * a button beside it. The position of a box in the list is its identity: paint and the focus ring
 * both look buttons up by index. The helpers above the delegates hold the shared measures and
 * shapes.
 */
#include "screens/beta/beta_admin_delegates.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "screens/beta/beta_admin_controller.h"
#include "screens/beta/beta_admin_text.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kInset = 4;
constexpr int kDismissSize = 20;
constexpr int kButtonHeight = 26;
constexpr int kButtonSpacing = 8;
// Room at the row's ends for the keyboard focus ring (2 points out, 2 wide)
// around a button there.
constexpr int kRingRoom = 3;

// The cast is unchecked: the view must show the controller's model directly, since a proxy model
// in between would make it invalid.
const BetaAdminController::OwnerRequestModel &ownerModel(const QModelIndex &index)
{
    return *static_cast<const BetaAdminController::OwnerRequestModel *>(index.model());
}

const BetaAdminController::SeatRequestModel &seatModel(const QModelIndex &index)
{
    return *static_cast<const BetaAdminController::SeatRequestModel *>(index.model());
}

QFont caption2()
{
    return BrandFonts::archivo(9);
}

int textWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// One line of someone else's text, cut to the width it has.
void drawLine(QPainter &painter, const QRect &box, const QFont &font, const QColor &color, const QString &text)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     elidedIsolatedText(text, QFontMetrics(font), box.width()));
}

// A rounded button in the design's green with a white bold label.
void drawFilledButton(QPainter &painter, const QRect &box, const QString &label)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 8, 8);
    painter.fillPath(path, BrandColor::brandGreen());
    painter.setFont(BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold));
    painter.setPen(BrandColor::card());
    painter.drawText(box, Qt::AlignCenter, label);
}

// A filled disc with a cross cut out of it.
void drawDismiss(QPainter &painter, const QRect &box, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The disc is inset by 1 and the cross by 4, so a 20-pixel box holds an 18-pixel disc with a
    // 12-pixel cross in the card's colour.
    painter.drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
    paintSymbol(painter, u"xmark", QRectF(box).adjusted(4, 4, -4, -4), BrandColor::card());
}

void drawDivider(QPainter &painter, const QRect &row)
{
    // QRect::bottom() is the last pixel line inside the row, so the divider stays within the row's
    // own area.
    painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), BrandColor::hairline());
}

QRect dismissBox(const QRect &row, int centreY)
{
    // In a row from 0 with width 400, right() is 399 and the box starts at 399 - 3 - 20 = 376. It
    // ends at 396, and the focus ring reaches 2 + 1 further, to 399, still inside the row.
    return QRect(row.right() - kRingRoom - kDismissSize, centreY - kDismissSize / 2, kDismissSize, kDismissSize);
}

QRect approveBox(const QRect &row)
{
    // Measured in the same bold font that drawFilledButton uses, plus 12 pixels of padding on each
    // side; change the two fonts together or the label may outgrow its button.
    const int width = textWidth(BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold),
                                BetaAdminText::approve) + 24;
    // The dismiss box is centred on the button's middle, 4 + 13 = 17 below the row's top, so both
    // sit on one line.
    const QRect dismiss = dismissBox(row, row.top() + kInset + kButtonHeight / 2);
    return QRect(dismiss.left() - kButtonSpacing - width, row.top() + kInset, width, kButtonHeight);
}

} // namespace

void BetaRowDelegate::paintFocus(QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                 const QList<QRect> &boxes)
{
    // A view that is not a ButtonRowList gets no ring, as there is no focused button to ask for.
    const auto *list = qobject_cast<const ButtonRowList *>(option.widget);
    // Keyboard focus shows as a ring; a mouse click does not draw it.
    if (!list || !list->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    const int button = list->focusedButton(index);
    if (button < 0 || button >= boxes.size())
        return;
    const QRectF ring = QRectF(boxes[button]).adjusted(-2, -2, 2, 2);
    // The limit of 10 is the filled button's corner radius of 8 plus the 2 the ring stands out, so
    // both curves run parallel. A 20-pixel dismiss box has a ring 24 high and is limited to 10 as
    // well.
    const qreal radius = std::min(ring.height() / 2, 10.0);
    QPainterPath path;
    path.addRoundedRect(ring, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(path, QPen(BrandColor::brandGold(), 2));
}

QList<QRect> OwnerRequestDelegate::buttons(const QRect &row, const QModelIndex &) const
{
    // The order must match approveButton and dismissButton, which paint uses as indexes into this
    // list.
    return {approveBox(row), dismissBox(row, row.top() + kInset + kButtonHeight / 2)};
}

void OwnerRequestDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const BetaGate::AccessRequest &request = ownerModel(index).item(index.row());
    const QRect row = option.rect;
    // The view's painter is shared between rows, so the pen, brush, font and hints changed here
    // are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QList<QRect> boxes = buttons(row, index);
    const int textRight = boxes[approveButton].left() - kButtonSpacing;
    int x = row.left();
    const int lineHeight = 18;
    int y = row.top() + kInset;

    // First line: the name, when there is one, then the source badge.
    const QFont nameFont = BrandFonts::archivo(BrandFonts::subheadline().pixelSize() + 2, QFont::Bold);
    if (request.name && !request.name->isEmpty()) {
        // The name gets at most half the space before the buttons, which leaves room for the
        // badge: with 280 pixels free, a long name is cut at 140. The 2 extra pixels keep a name
        // that fits from being cut by rounding.
        const int width = std::min(textWidth(nameFont, *request.name) + 2, (textRight - x) / 2);
        drawLine(*painter, QRect(x, y, width, lineHeight), nameFont, BrandColor::ink(), *request.name);
        x += width + 6;
    }
    const QFont badgeFont = BrandFonts::archivo(10, QFont::Bold);
    const QString badge = BetaAdminText::sourceBadge(request.source);
    // The badge is as wide as its text plus 6 pixels on each side and is not shortened.
    const QRect badgeBox(x, y + 1, textWidth(badgeFont, badge) + 12, lineHeight - 2);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(badgeBox), badgeBox.height() / 2.0, badgeBox.height() / 2.0);
    painter->fillPath(capsule, BrandColor::withOpacity(BrandColor::brandBlue(), 0.15));
    painter->setFont(badgeFont);
    painter->setPen(BrandColor::brandBlue());
    painter->drawText(badgeBox, Qt::AlignCenter, badge);

    y += lineHeight + 2;
    drawLine(*painter, QRect(row.left(), y, textRight - row.left(), lineHeight - 2), BrandFonts::caption(),
             BrandColor::ink(), request.email);

    y += lineHeight;
    x = row.left();
    for (const QString &part : {BetaAdminText::instagramHandle(request.instagram),
                                BetaAdminText::phoneText(request.phone)}) {
        if (part.isEmpty())
            continue;
        // Each part takes what the one before left over. With 200 pixels free, a handle 150 wide
        // uses 152 plus a gap of 8, so the phone number gets at most 40.
        const int width = std::min(textWidth(caption2(), part) + 2, textRight - x);
        if (width <= 0)
            break;
        drawLine(*painter, QRect(x, y, width, lineHeight - 4), caption2(), BrandColor::muted(), part);
        x += width + 8;
    }

    drawFilledButton(*painter, boxes[approveButton], BetaAdminText::approve);
    drawDismiss(*painter, boxes[dismissButton], BrandColor::muted());
    // Drawn after the buttons, so that the ring lies on top of them.
    paintFocus(*painter, option, index, boxes);
    drawDivider(*painter, row);
    painter->restore();
}

QSize OwnerRequestDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is fixed whatever the request holds, so the line offsets in paint must fit within
    // rowHeight.
    return {option.rect.width(), rowHeight};
}

QList<QRect> SeatRequestDelegate::buttons(const QRect &row, const QModelIndex &index) const
{
    const qint64 cap = BetaAdminText::seatCap(seatModel(index).item(index.row()));
    const QFont font = BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold);
    // Counted up from the row's bottom: in a row from 0 with height 100, bottom() is 99 and the
    // buttons start at 99 - 8 - 26 = 65.
    const int top = row.bottom() - 2 * kInset - kButtonHeight;
    QList<QRect> boxes;
    int x = row.left() + kRingRoom;
    for (const qint64 step : BetaAdminText::capSteps) {
        const int width = textWidth(font, BetaAdminText::capStepLabel(step)) + 24;
        // A step that no longer fits gets an empty box instead of being left out. That keeps box i
        // paired with capSteps[i], and because x still moves on, the other buttons hold their
        // places.
        boxes.append(BetaAdminText::raisedCap(cap, step) ? QRect(x, top, width, kButtonHeight) : QRect());
        x += width + kButtonSpacing;
    }
    // The dismiss box comes after all the steps, so dismissButton must equal the number of steps.
    boxes.append(dismissBox(row, top + kButtonHeight / 2));
    return boxes;
}

void SeatRequestDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SeatRequests::Request &request = seatModel(index).item(index.row());
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int width = row.width();
    int y = row.top() + kInset;
    // The text lines may use the full row width here, because the buttons sit below them.
    drawLine(*painter, QRect(row.left(), y, width, 18),
             BrandFonts::archivo(BrandFonts::subheadline().pixelSize() + 2, QFont::Bold), BrandColor::ink(),
             BetaAdminText::seatTitle(request));
    y += 20;
    drawLine(*painter, QRect(row.left(), y, width, 16), BrandFonts::caption(), BrandColor::muted(),
             BetaAdminText::seatOwner(request));
    y += 18;
    drawLine(*painter, QRect(row.left(), y, width, 14), caption2(), BrandColor::muted(),
             BetaAdminText::seatCounts(request));

    const QList<QRect> boxes = buttons(row, index);
    for (int i = 0; i < int(std::size(BetaAdminText::capSteps)); ++i) {
        // The empty box of a step that doesn't fit is not valid, so no button is drawn for it.
        if (boxes[i].isValid())
            drawFilledButton(*painter, boxes[i], BetaAdminText::capStepLabel(BetaAdminText::capSteps[i]));
    }
    drawDismiss(*painter, boxes[dismissButton], BrandColor::muted());
    paintFocus(*painter, option, index, boxes);
    drawDivider(*painter, row);
    painter->restore();
}

QSize SeatRequestDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

QList<QRect> AllowListDelegate::buttons(const QRect &row, const QModelIndex &) const
{
    // The only button, so it is centred on the row and paint takes it as the first box.
    return {dismissBox(row, row.center().y())};
}

void AllowListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const int mark = 14;
    paintSymbol(*painter, u"checkmark.circle.fill", QRectF(row.left(), row.center().y() - mark / 2.0, mark, mark),
                BrandColor::brandGreen());
    const QList<QRect> boxes = buttons(row, index);
    const QRect remove = boxes.first();
    const int textLeft = row.left() + mark + 8;
    // In a row from 0 with width 300 the remove box starts at 276 and the text at 22, leaving 276
    // - 8 - 22 = 246 pixels. The text comes through the display role, so no cast to the model's
    // type is needed here.
    drawLine(*painter, QRect(textLeft, row.top(), remove.left() - 8 - textLeft, row.height()),
             BrandFonts::archivo(BrandFonts::subheadline().pixelSize() + 2), BrandColor::ink(),
             index.data(Qt::DisplayRole).toString());
    drawDismiss(*painter, remove, BrandColor::withOpacity(QColor(0xFF, 0x3B, 0x30), 0.7));
    paintFocus(*painter, option, index, boxes);
    drawDivider(*painter, row);
    painter->restore();
}

QSize AllowListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}
