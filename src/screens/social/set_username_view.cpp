/*
 * Builds the username sheet's widgets and keeps them in step with a SetUsernameController. The
 * constructor assembles the parts through the build methods, connects them and then starts the
 * controller. Typing, Return and clicks go to the controller, and its stateChanged comes back to
 * showState(), which sets texts, colors and visibility anew from the current state. present() puts
 * the view in a sheet frame and turns its completed and closeRequested signals into accepting or
 * rejecting that sheet.
 */
#include "screens/social/set_username_view.h"

#include "account/username_service.h"
#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "kit/field_card.h"
#include "kit/sheet_parts.h"
#include "screens/social/username_screen_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kUsernameWidth = 440;
constexpr int kStatusHeight = 20;
constexpr int kStatusSymbol = 12;

QColor faded(const QColor &color, qreal opacity)
{
    return BrandColor::withOpacity(color, opacity);
}

// Changes a copy of the label's own palette and sets it back, so only the text color differs and
// the other roles stay as they were.
void recolor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

// The controller is a child of the view and is deleted with it. The build methods have to run
// before the tab order, the connections and showState(), which all use the widgets they create.
SetUsernameView::SetUsernameView(Services services, std::chrono::milliseconds checkPause, QWidget *parent)
    : QWidget(parent)
    , m_usernames(services.usernames)
    , m_controller(new SetUsernameController(services.usernames, checkPause, this))
{
    setObjectName(QStringLiteral("setUsername"));
    BrandColor::paintPaper(this);

    m_cancel = SheetParts::barButton(UsernameScreenText::cancel, QStringLiteral("usernameCancel"));
    // Cancel is hidden for a user without a name. Keeping its space while hidden stops the top bar
    // from shifting when it comes or goes.
    QSizePolicy keepsPlace = m_cancel->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_cancel->setSizePolicy(keepsPlace);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 30);
    page->setSpacing(0);
    page->addLayout(SheetParts::topBar(m_cancel, QString(), nullptr));
    QWidget *body = SheetParts::centredColumn(this, kUsernameWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(24);
    // This stretch and the equal one after the error label centre the header, field and error in
    // the free height, while the buttons stay at the bottom.
    column->addStretch(1);
    column->addWidget(buildHeader());
    column->addWidget(buildField());
    m_claimError = wrappedPageText(UsernameScreenText::claimFailed, BrandFonts::caption(), BrandColor::systemRed());
    m_claimError->setObjectName(QStringLiteral("usernameClaimError"));
    column->addWidget(m_claimError);
    column->addStretch(1);
    column->addWidget(buildButtons());

    // Focus given to the view as a whole, as present() does, lands in the text field.
    setFocusProxy(m_field);
    // The three calls form one chain: field, claim, skip, cancel. Cancel comes last although it
    // stands at the top of the sheet.
    setTabOrder(m_field, m_claim);
    setTabOrder(m_claim, m_skip);
    setTabOrder(m_skip, m_cancel);

    connect(m_cancel, &QPushButton::clicked, this, &SetUsernameView::closeRequested);
    // textEdited is sent for the user's edits but not for setText(), so the lower-cased text that
    // showState() writes back doesn't come round to setInput() again.
    connect(m_field, &QLineEdit::textEdited, m_controller, &SetUsernameController::setInput);
    connect(m_field, &QLineEdit::returnPressed, this, &SetUsernameView::claim);
    connect(m_claim, &QPushButton::clicked, this, &SetUsernameView::claim);
    connect(m_skip, &QPushButton::clicked, m_controller, &SetUsernameController::skip);
    connect(m_controller, &SetUsernameController::stateChanged, this, &SetUsernameView::showState);
    connect(m_controller, &SetUsernameController::completed, this, &SetUsernameView::completed);
    // The current name decides the title, the subtitle and whether Cancel or Skip shows, so a
    // change in the service needs a redraw even when the controller's state is the same.
    connect(&m_usernames, &UsernameService::currentUsernameChanged, this, &SetUsernameView::showState);
    m_controller->start();
    // start() emits nothing when the user has no name yet, so the first drawing can't be left to
    // stateChanged.
    showState();
}

// Title and subtitle are made empty here; showState() fills them, since their words depend on
// whether the user already has a name.
QWidget *SetUsernameView::buildHeader()
{
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins({});
    column->setSpacing(10);
    column->addWidget(new SymbolView(QStringLiteral("person.badge.plus"), 56, BrandColor::brandBlue()), 0, Qt::AlignHCenter);
    m_title = pageText(QString(), BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    m_title->setObjectName(QStringLiteral("usernameTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_subtitle = wrappedPageText(QString(), BrandFonts::subheadline(), faded(BrandColor::muted(), 0.7), Qt::AlignCenter);
    m_subtitle->setObjectName(QStringLiteral("usernameSubtitle"));
    column->addWidget(m_subtitle);
    return header;
}

QWidget *SetUsernameView::buildField()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins({});
    column->setSpacing(8);

    auto *card = new FieldCard(16, 12);
    const QFont title3 = BrandFonts::archivo(15, QFont::Bold);
    // The "@" is a label beside the field, so it is never part of the text passed to setInput().
    card->layout()->addWidget(pageText(QStringLiteral("@"), title3, faded(BrandColor::muted(), 0.5)));
    m_field = SheetParts::plainField(UsernameScreenText::placeholder, QStringLiteral("usernameField"));
    m_field->setFont(title3);
    m_field->setTextMargins(2, 0, 0, 0);
    // Names are checked as typed, not as a spelling checker would have them.
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLowercase);
    card->layout()->addWidget(m_field);
    column->addWidget(card);
    column->addWidget(buildStatusLine());
    column->addWidget(pageText(UsernameScreenText::hint, BrandFonts::archivo(10), faded(BrandColor::muted(), 0.4)));
    return block;
}

QWidget *SetUsernameView::buildStatusLine()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("usernameStatus"));
    // The fixed height keeps the hint below and the centred column still while the status appears,
    // changes or goes away.
    line->setFixedHeight(kStatusHeight);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins({});
    row->setSpacing(6);
    m_statusSpinner = new ActivitySpinner(kStatusSymbol, BrandColor::brandBlue());
    m_statusFree = new SymbolView(QStringLiteral("checkmark.circle.fill"), kStatusSymbol, BrandColor::systemGreen());
    m_statusRefused = new SymbolView(QStringLiteral("xmark.circle.fill"), kStatusSymbol, BrandColor::systemRed());
    m_statusText = pageText(QString(), BrandFonts::caption(), BrandColor::ink());
    m_statusText->setObjectName(QStringLiteral("usernameStatusText"));
    // Hidden widgets take no room in the layout, so the text follows directly after whichever
    // symbol is showing. The casts give the braced list a single element type, which the loop
    // needs.
    for (QWidget *piece : {static_cast<QWidget *>(m_statusSpinner), static_cast<QWidget *>(m_statusFree),
                           static_cast<QWidget *>(m_statusRefused)})
        row->addWidget(piece, 0, Qt::AlignVCenter);
    row->addWidget(m_statusText, 1, Qt::AlignVCenter);
    return line;
}

QWidget *SetUsernameView::buildButtons()
{
    auto *buttons = new QWidget;
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins({});
    column->setSpacing(12);

    m_claim = new FillButton(QString());
    m_claim->setObjectName(QStringLiteral("usernameClaim"));
    m_claim->setCornerRadius(12);
    // The spinner is a child of the claim button and centred inside it, where the label stands
    // otherwise; showState() blanks the label while the spinner shows.
    m_claimSpinner = new ActivitySpinner(16, BrandColor::brandBlue(), m_claim);
    auto *inside = new QHBoxLayout(m_claim);
    inside->setContentsMargins({});
    inside->addWidget(m_claimSpinner, 0, Qt::AlignCenter);
    column->addWidget(m_claim);

    m_skip = new FillButton(UsernameScreenText::skip);
    m_skip->setObjectName(QStringLiteral("usernameSkip"));
    m_skip->setFont(BrandFonts::subheadline());
    m_skip->setColors(Qt::transparent, faded(BrandColor::muted(), 0.6));
    m_skip->setCornerRadius(8);
    m_skip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SheetParts::fitText(m_skip);
    column->addWidget(m_skip, 0, Qt::AlignHCenter);
    return buttons;
}

// Serves both Return and the button, so the test is needed here: Return can be pressed while the
// button is disabled. The task's end needs no handling, because the outcome arrives through the
// controller's signals.
void SetUsernameView::claim()
{
    if (m_controller->canClaim())
        QCoro::connect(m_controller->claim(), this, [] {});
}

void SetUsernameView::showState()
{
    const std::optional<QString> current = m_usernames.currentUsername();
    m_title->setText(UsernameScreenText::title(current));
    m_subtitle->setText(UsernameScreenText::subtitle(current));
    m_cancel->setVisible(current.has_value());
    m_skip->setVisible(!current);

    const QString input = m_controller->input();
    // Writes only on a difference, since setText() moves the cursor to the end and clears the undo
    // history. Typing "A" before "lice" leaves the cursor at 1; setText("alice") would put it at
    // 5, so it is set back to 1. The minimum keeps it inside a shorter text.
    if (m_field->text() != input) {
        const int cursor = m_field->cursorPosition();
        m_field->setText(input);
        m_field->setCursorPosition(std::min(cursor, int(input.size())));
    }
    showStatusLine();

    const bool claiming = m_controller->isClaiming();
    const bool canClaim = m_controller->canClaim();
    m_claim->setEnabled(canClaim);
    // The label goes blank during a claim to make room for the spinner, while the accessible name
    // below keeps the full words for screen readers.
    m_claim->setText(claiming ? QString() : UsernameScreenText::claimLabel(input));
    m_claim->setAccessibleName(UsernameScreenText::claimLabel(input));
    m_claim->setLeadingSymbol(claiming ? QString() : QStringLiteral("checkmark.circle.fill"));
    // canClaim is false while a claim runs, so claiming has to be tested as well to keep the first
    // color at full strength then. The second color fades in both disabled cases.
    m_claim->setColors(canClaim || claiming ? BrandColor::card() : faded(BrandColor::card(), 0.3),
                       canClaim ? BrandColor::brandBlue() : faded(BrandColor::muted(), 0.5));
    m_claimSpinner->setVisible(claiming);

    const std::optional<QString> error = m_controller->claimError();
    // Without an error the label is only hidden and keeps its old text; the text is replaced
    // before it matters again.
    m_claimError->setVisible(error.has_value());
    if (error)
        m_claimError->setText(*error);
}

void SetUsernameView::showStatusLine()
{
    using UsernameScreenText::StatusLine;
    const StatusLine status = UsernameScreenText::statusLine(m_usernames.isChecking(), m_controller->validationMessage(),
                                                             m_controller->isAvailable());
    m_statusSpinner->setVisible(status == StatusLine::checking);
    m_statusFree->setVisible(status == StatusLine::available);
    // One red mark serves both a malformed name and a taken one. With no status to show, all three
    // symbols are hidden.
    m_statusRefused->setVisible(status == StatusLine::invalid || status == StatusLine::taken);
    switch (status) {
    case StatusLine::checking:
        m_statusText->setText(UsernameScreenText::checking);
        recolor(m_statusText, faded(BrandColor::muted(), 0.6));
        break;
    case StatusLine::invalid:
        // statusLine() returns invalid only when there is a message, so the empty fallback isn't
        // reached in this case.
        m_statusText->setText(m_controller->validationMessage().value_or(QString()));
        recolor(m_statusText, BrandColor::systemRed());
        break;
    case StatusLine::none:
        // The color can stay as it was: nothing is drawn, and the cases that set a text set their
        // color too.
        m_statusText->clear();
        break;
    case StatusLine::available:
        m_statusText->setText(UsernameScreenText::availableText(m_controller->input()));
        recolor(m_statusText, BrandColor::systemGreen());
        break;
    case StatusLine::taken:
        m_statusText->setText(UsernameScreenText::takenText(m_controller->input()));
        recolor(m_statusText, BrandColor::systemRed());
        break;
    }
}

LVSheetFrame *SetUsernameView::present(QWidget *parent, Services services, std::function<void()> onComplete)
{
    auto *content = new SetUsernameView(services);
    // The sheet's own Cancel or "Skip for Now" closes it.
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content,
                                                UsernameScreenText::title(services.usernames.currentUsername()),
                                                LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("setUsernameFrame"));
    content->setFocus(Qt::OtherFocusReason);
    // The host's callback runs before accept(), so the sheet is still open at that time; an empty
    // callback is skipped. With the sheet as context, the connection ends when the sheet is
    // destroyed.
    connect(content, &SetUsernameView::completed, sheet, [sheet, onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
        sheet->accept();
    });
    // Rejecting the sheet doesn't pass through completed, so onComplete isn't called.
    connect(content, &SetUsernameView::closeRequested, sheet, &QDialog::reject);
    return sheet;
}
