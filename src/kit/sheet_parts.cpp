/*
 * Builds the bars, buttons, fields and columns that sheets are put together from. The bar, its
 * buttons and the field are made without a parent and belong to whatever they are later placed in,
 * while the two column builders attach themselves to the given page and hand back the part the
 * caller fills.
 */
#include "kit/sheet_parts.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SheetParts {
namespace {
constexpr int kBarTop = 14;
} // namespace

QGridLayout *topBar(FillButton *leading, const QString &title, FillButton *trailing)
{
    auto *bar = new QGridLayout;
    // Clear of the frame's close button at the right, and as far from the
    // left edge, so the title stays centred.
    bar->setContentsMargins(LVSheetFrame::closeCorner, kBarTop, LVSheetFrame::closeCorner, 0);
    // The outer columns share the spare width equally, and they do so even when a button is null
    // and its column stays empty. The side margins are closeCorner, 12 + 34 + 12 = 58.
    bar->setColumnStretch(0, 1);
    bar->setColumnStretch(2, 1);
    auto *heading = pageText(title, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    heading->setObjectName(QStringLiteral("sheetTitle"));
    heading->setAlignment(Qt::AlignCenter);
    if (leading)
        bar->addWidget(leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(heading, 0, 1, Qt::AlignCenter);
    if (trailing)
        bar->addWidget(trailing, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    return bar;
}

FillButton *barButton(const QString &text, const QString &objectName)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setFont(BrandFonts::archivo(14));
    button->setColors(Qt::transparent, BrandColor::ink());
    button->setCornerRadius(8);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Must come after setFont, since the width is measured in the button's current font.
    fitText(button);
    return button;
}

// Sets the width once from the current size hint, so a hint of 80 gives 84. A later change of text
// or font needs another call.
void fitText(FillButton *button)
{
    // A little over the text's width, so a fractional advance never elides it.
    button->setFixedWidth(button->sizeHint().width() + 4);
}

QLineEdit *plainField(const QString &placeholder, const QString &objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    // The field has no label of its own, so the placeholder doubles as its name for screen
    // readers.
    field->setAccessibleName(placeholder);
    field->setFrame(false);
    QPalette palette = field->palette();
    // A transparent base lets whatever lies behind the field show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, BrandColor::ink());
    palette.setColor(QPalette::PlaceholderText, BrandColor::withOpacity(BrandColor::muted(), 0.6));
    field->setPalette(palette);
    return field;
}

// The page must already have a box layout, because the cast below is unchecked. The returned
// column has no layout yet; the caller sets one. With a page 1080 wide and a maximum of 600, the
// margins leave 1024, so 212 stays free on either side.
QWidget *centredColumn(QWidget *page, int maxWidth)
{
    auto *column = new QWidget(page);
    column->setMaximumWidth(maxWidth);
    // The column takes the width first, up to its maximum; the stretches on
    // either side share what is left, so it stays centred.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(28, 0, 28, 0);
    row->setSpacing(0);
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    static_cast<QBoxLayout *>(page->layout())->addLayout(row, 1);
    return column;
}

QVBoxLayout *scrollingColumn(QBoxLayout *page, const QString &scrollName, int maxWidth)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(scrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner page follow the viewport's width, so content is laid out to fit; with the
    // horizontal bar off, there is no bar to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    BrandColor::paintPaper(inner);
    auto *centring = new QHBoxLayout(inner);
    centring->setContentsMargins(20, 8, 20, 24);
    auto *body = new QWidget;
    body->setMaximumWidth(maxWidth);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(20);
    // Given no alignment, the layout centres a widget that has reached its maximum width, so no
    // stretches are needed here. In a viewport of 1000 with a maximum of 700, the margins leave
    // 960 and the body gets 130 on each side.
    centring->addWidget(body, 1);
    scroll->setWidget(inner);
    page->addWidget(scroll, 1);
    return column;
}

} // namespace SheetParts
