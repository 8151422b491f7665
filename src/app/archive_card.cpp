/*
 * Shows an archive as a clickable card, with its wrapped name on top and a detail line below.
 * setArchive keeps the name as the button's text and the detail line in m_detail, then asks for a
 * new layout and a repaint. heightForWidth measures with the same fonts, padding, gap and line
 * limit that paintEvent draws with, so a change to one needs the same change in the other.
 */
#include "app/archive_card.h"

#include "app/hub_rules.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int cardPadding = 16;
constexpr int gap = 6;
constexpr int minimumContent = 70;
// A longer name is cut; the whole name is in the tool tip.
constexpr int nameLines = 3;

QFont nameFont() { return BrandFonts::archivo(16, QFont::Bold); }
QFont detailFont() { return BrandFonts::spaceMono(11); }
} // namespace

ArchiveCard::ArchiveCard(const Archive &archive, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setArchive(archive);
}

void ArchiveCard::setArchive(const Archive &archive)
{
    m_detail = HubRules::cardDetail(archive);
    setText(archive.name);
    setAccessibleName(archive.name);
    setToolTip(plainToolTip(isolatedText(archive.name)));
    // A longer or shorter name can change the number of lines, and with it the height the layout
    // has to give.
    updateGeometry();
    update();
}

QSize ArchiveCard::sizeHint() const
{
    return {260, heightForWidth(260)};
}

int ArchiveCard::heightForWidth(int width) const
{
    // At width 260 the text gets 260 - 2 * 16 = 228 pixels; the floor of 1 keeps the width
    // positive on a very narrow card.
    const int textWidth = std::max(1, width - 2 * cardPadding);
    const QRect name = QFontMetrics(nameFont()).boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap,
                                                             wrappedIsolatedText(text(), nameFont(), textWidth, nameLines));
    const int content = name.height() + gap + QFontMetrics(detailFont()).height();
    // A short name still gives a card of 70 + 32 = 102 pixels.
    return std::max(content, minimumContent) + 2 * cardPadding;
}

void ArchiveCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    p.fillPath(shape, underMouse() ? BrandColor::withOpacity(BrandColor::paper(), 0.6) : BrandColor::card());
    p.setPen(QPen(hasFocus() ? BrandColor::brandGold() : BrandColor::hairline(), 1));
    p.drawPath(shape);

    const QRect content = rect().adjusted(cardPadding, cardPadding, -cardPadding, -cardPadding);
    p.setPen(BrandColor::ink());
    p.setFont(nameFont());
    // Filled by drawText with the space the name took, so the detail line moves down with each
    // extra line.
    QRect nameRect;
    p.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               wrappedIsolatedText(text(), nameFont(), content.width(), nameLines), &nameRect);
    p.setPen(BrandColor::muted());
    p.setFont(detailFont());
    p.drawText(content.adjusted(0, nameRect.height() + gap, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_detail);
}
