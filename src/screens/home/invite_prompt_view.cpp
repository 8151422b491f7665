/*
 * Lays out a fixed-width column with a symbol, a question, an explanation and two buttons, and can
 * present it in a sheet. The view does nothing itself when a button is clicked: it turns the click
 * into `enterCodeChosen` or `closeRequested`. `present` connects both signals to the sheet's
 * `accept`, so either answer closes it, and a caller who wants to act on the code choice must
 * connect to `enterCodeChosen` separately.
 */
#include "screens/home/invite_prompt_view.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The prompt's column keeps its lines short on a wide sheet.
constexpr int kPromptWidth = 460;
} // namespace

InvitePromptView::InvitePromptView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("invitePrompt"));
    BrandColor::paintPaper(this);
    auto *centring = new QHBoxLayout(this);
    auto *holder = new QWidget;
    holder->setFixedWidth(kPromptWidth);
    centring->addWidget(holder, 0, Qt::AlignHCenter);
    auto *column = new QVBoxLayout(holder);
    column->setSpacing(20);
    // This stretch and the one at the end share the spare height, which keeps the content centred
    // vertically.
    column->addStretch();
    column->addWidget(new SymbolView(QStringLiteral("ticket.fill"), 44, BrandColor::brandBlue()), 0,
                      Qt::AlignHCenter);
    QLabel *title = pageText(QStringLiteral("Were you invited?"), BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *body = wrappedPageText(QStringLiteral("If an artist or friend gave you an invite code, start there — "
                                                  "you'll be contributing photos in under a minute."),
                                   BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.75),
                                   Qt::AlignCenter);
    body->setContentsMargins(24, 0, 24, 0);
    column->addWidget(body);

    auto *enter = new FillButton(QStringLiteral("Enter Invite Code"));
    enter->setObjectName(QStringLiteral("invitePromptEnterCode"));
    enter->setColors(BrandColor::card(), BrandColor::brandBlue());
    enter->setLeadingSymbol(QStringLiteral("ticket.fill"));
    enter->setDefault(true);
    connect(enter, &QPushButton::clicked, this, &InvitePromptView::enterCodeChosen);
    auto *enterRow = new QHBoxLayout;
    enterRow->setContentsMargins(24, 0, 24, 0);
    enterRow->addWidget(enter);
    column->addLayout(enterRow);

    auto *building = new QPushButton(QStringLiteral("I'm building an archive"));
    building->setObjectName(QStringLiteral("invitePromptBuilding"));
    building->setCursor(Qt::PointingHandCursor);
    // In a dialog, an auto-default button becomes the default while it has focus. Turning that off
    // leaves Return with "Enter Invite Code" even when the focus is here.
    building->setAutoDefault(false);
    QFont underlined = BrandFonts::subheadline();
    underlined.setUnderline(true);
    building->setFont(underlined);
    building->setFlat(true);
    // The text colour is set through a copy of the button's own palette, so its other colours stay
    // as they were.
    QPalette palette = building->palette();
    palette.setColor(QPalette::ButtonText, BrandColor::ink());
    building->setPalette(palette);
    connect(building, &QPushButton::clicked, this, &InvitePromptView::closeRequested);
    column->addWidget(building, 0, Qt::AlignHCenter);
    column->addStretch();
}

LVSheetFrame *InvitePromptView::present(QWidget *parent)
{
    auto *content = new InvitePromptView;
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, QStringLiteral("Were you invited?"));
    sheet->setObjectName(QStringLiteral("invitePromptFrame"));
    // Direct connections run in the order they were made, so slots connected after `present`
    // returns run after `accept` has been called.
    connect(content, &InvitePromptView::closeRequested, sheet, &QDialog::accept);
    // The join sheet opens once this one has gone.
    connect(content, &InvitePromptView::enterCodeChosen, sheet, &QDialog::accept);
    return sheet;
}
