/*
 * Draws a pressable archive row and supplies the card column and create or join button that go
 * with it. setLines stores the texts, and sizeHint and paintEvent both work from them through
 * textHeight and badgeSize, so measuring and painting agree. The fonts come from shared helpers
 * for the same reason: a font changed in only one place would make lines overlap or sit off
 * centre.
 */
#include "screens/home/archive_entry_parts.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/symbols.h"
#include "screens/home/drive_settings_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont entryNameFont()
{
    // pixelSize() gives -1 for a font set in points, so this relies on the subheadline font being
    // set in pixels.
    return BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold);
}
QFont entryDetailFont()
{
    return BrandFonts::archivo(10);
}
QFont entryBadgeFont()
{
    return BrandFonts::archivo(10, QFont::Bold);
}

constexpr int entryGap = 12;
constexpr int entryChevronSide = 10;

} // namespace

ArchiveEntryRow::ArchiveEntryRow(Look look, QWidget *parent)
    : QPushButton(parent)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ArchiveEntryRow::setLines(const Lines &lines)
{
    // Equal lines return early, so repeated state updates cost no layout pass or repaint.
    if (lines == m_lines)
        return;
    // Stored before updateGeometry, because the size hint is computed from m_lines.
    m_lines = lines;
    setText(lines.name); // the accessible name
    // The badge is painted rather than being a widget, so it is put into the description for
    // screen readers: badge "Owner" and detail "3 shows" read as "Owner, 3 shows".
    setAccessibleDescription(lines.badge.isEmpty() ? lines.detail : lines.badge + QStringLiteral(", ") + lines.detail);
    // setText refreshes the button only when the name changes, so a new festival line or badge
    // under the same name needs these two calls.
    updateGeometry();
    update();
}

int ArchiveEntryRow::textHeight() const
{
    int height = QFontMetrics(entryNameFont()).height() + m_look.lineSpacing + QFontMetrics(entryDetailFont()).height();
    if (m_lines.festival)
        height += QFontMetrics(BrandFonts::caption()).height() + m_look.lineSpacing;
    return height;
}

QSize ArchiveEntryRow::badgeSize() const
{
    if (m_lines.badge.isEmpty())
        return {};
    const QFontMetrics metrics(entryBadgeFont());
    // Leaves 8 at each side of the text and 4 above and below it.
    return {metrics.horizontalAdvance(m_lines.badge) + 16, metrics.height() + 8};
}

QSize ArchiveEntryRow::sizeHint() const
{
    // The tallest part sets the height: text 48, symbol 32 and badge 20 with a padding of 12 give
    // 72. The width ignores the texts, since paintEvent elides lines that do not fit.
    const int height = std::max({textHeight(), m_look.symbolSide, badgeSize().height()});
    return {m_look.minimumWidth, height + 2 * m_look.padding};
}

void ArchiveEntryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath face;
    // The half-pixel inset puts the 1-wide border on whole pixels instead of blurring it across
    // two.
    face.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), m_look.cornerRadius, m_look.cornerRadius);
    painter.fillPath(face, BrandColor::card());
    painter.strokePath(face, QPen(BrandColor::hairline(), 1));
    if (isEnabled() && (isDown() || underMouse()))
        painter.fillPath(face, BrandColor::withOpacity(BrandColor::ink(), isDown() ? 0.08 : 0.04));
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        painter.strokePath(face, QPen(BrandColor::withOpacity(BrandColor::brandGold(), 0.9), 2));

    const QRectF content = area.adjusted(m_look.padding, m_look.padding, -m_look.padding, -m_look.padding);
    const qreal middle = content.center().y();
    const qreal side = m_look.symbolSide;
    paintSymbol(painter, m_lines.symbol, QRectF(content.left(), middle - side / 2, side, side), BrandColor::brandBlue());
    paintSymbol(painter, QStringLiteral("chevron.right"),
                QRectF(content.right() - entryChevronSide, middle - entryChevronSide / 2.0, entryChevronSide,
                       entryChevronSide),
                BrandColor::withOpacity(BrandColor::muted(), 0.4));

    // The right limit for text moves left past each part. At width 300 and padding 12 the chevron
    // starts at 278 and the limit is 266; a badge 60 wide then spans 206 to 266 and moves the
    // limit to 194.
    qreal textRight = content.right() - entryChevronSide - entryGap;
    if (!m_lines.badge.isEmpty()) {
        const QSize badge = badgeSize();
        const QRectF badgeBox(textRight - badge.width(), middle - badge.height() / 2.0, badge.width(),
                              badge.height());
        QPainterPath capsule;
        capsule.addRoundedRect(badgeBox, badgeBox.height() / 2, badgeBox.height() / 2);
        const QColor tone = m_lines.ownerBadge ? BrandColor::systemYellow() : BrandColor::systemGreen();
        painter.fillPath(capsule, BrandColor::withOpacity(tone, 0.3));
        painter.setFont(entryBadgeFont());
        painter.setPen(m_lines.ownerBadge ? BrandColor::brandBlue() : BrandColor::systemGreen());
        painter.drawText(badgeBox, Qt::AlignCenter, m_lines.badge);
        textRight = badgeBox.left() - entryGap;
    }

    const qreal left = content.left() + side + entryGap;
    const qreal width = textRight - left;
    // Draws one elided line and returns the top of the next, so an absent festival line leaves no
    // gap.
    const auto line = [&](qreal top, const QString &text, const QFont &font, const QColor &color) {
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(left, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, width));
        return top + metrics.height() + m_look.lineSpacing;
    };
    // Centres the block on the same middle as the symbol and badge; the lines drawn below must
    // match those counted in textHeight.
    qreal top = middle - textHeight() / 2.0;
    top = line(top, m_lines.name, entryNameFont(), BrandColor::ink());
    if (m_lines.festival)
        top = line(top, *m_lines.festival, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
    line(top, m_lines.detail, entryDetailFont(), BrandColor::withOpacity(BrandColor::muted(), 0.5));
}

void ArchiveEntryRow::keyPressEvent(QKeyEvent *event)
{
    if (!pressOnReturn(*this, event))
        QPushButton::keyPressEvent(event);
}

QVBoxLayout *archiveCardColumn(CardFrame *card, int spacing)
{
    // Constructing the layout with the card installs it there, so the card must not have a layout
    // yet.
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(spacing);
    return column;
}

FillButton *archiveEntryButton(ArchiveEntry entry, const QString &objectName)
{
    // Every entry other than create gets the join look and text. The button is returned without a
    // parent, for the caller to place in a layout.
    const bool create = entry == ArchiveEntry::create;
    auto *button = new FillButton(create ? DriveSettingsText::createArchive : DriveSettingsText::joinArchive);
    button->setObjectName(objectName);
    button->setColors(create ? BrandColor::card() : BrandColor::withOpacity(BrandColor::ink(), 0.2),
                      create ? BrandColor::brandBlue() : BrandColor::ink());
    button->setCornerRadius(12);
    button->setLeadingSymbol(create ? QStringLiteral("plus.circle.fill") : QStringLiteral("ticket.fill"));
    button->setFont(BrandFonts::archivo(14, QFont::Medium));
    return button;
}
