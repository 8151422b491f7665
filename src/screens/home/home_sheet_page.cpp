/*
 * Builds the shared frame of a sheet inside the widget it is given: a top row with the title and
 * the "Done" button, then a scroll area around a column of limited width. The column comes back
 * empty for the caller to fill, and nothing is connected to the button's click here, so the caller
 * does that too. Parents and layouts own the created widgets, so the returned pointers are good
 * only while the sheet lives.
 */
#include "screens/home/home_sheet_page.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int homeSheetColumnWidth = 520;
} // namespace

HomeSheetPage buildHomeSheetPage(QWidget *sheet, const QString &title, const QString &name)
{
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, BrandColor::paper());
    sheet->setPalette(palette);

    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(24, 16, 24, 8);
    auto *done = new BrandButton(BrandButton::Style::Link, QStringLiteral("Done"), sheet);
    done->setObjectName(name + QStringLiteral("Done"));
    done->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    done->setDefault(true);
    QLabel *heading = pageText(title, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink(), sheet);
    heading->setAlignment(Qt::AlignCenter);
    // The same width on both sides keeps the title centred over the sheet.
    auto *balance = new QWidget(sheet);
    // Read after the font is set, since the font changes the hint. It is taken once: a later
    // change of the button's text has to resize this widget as well.
    balance->setFixedWidth(done->sizeHint().width());
    top->addWidget(balance);
    top->addWidget(heading, 1);
    top->addWidget(done);
    outer->addLayout(top);

    auto *scroll = new QScrollArea(sheet);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    page->setPalette(palette);
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(20, 20, 20, 20);
    auto *columnHolder = new QWidget(page);
    columnHolder->setMaximumWidth(homeSheetColumnWidth);
    auto *column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // In a viewport 700 wide the margins leave 660; the column stops at 520 and the layout splits
    // the other 140 evenly.
    centring->addWidget(columnHolder, 1);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    return {done, balance, column};
}
