/*
 * Builds the signed-out page once, as a fixed-width column in a scroll area, and afterwards
 * changes just its texts, colours and visibility. refresh() rereads the controller and the auth
 * service whenever the error, the pending invitation or the update flag changes, so no copy of
 * that state is kept here. Input goes the other way: the sign-in button and the code entry call
 * the controller, whose pendingInvitationChanged brings the page back to refresh(). The widgets
 * must all exist before the first refresh(), which uses them without null checks.
 */
#include "screens/home/home_landing.h"

#include "google/google_auth_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/loomvale_mark.h"
#include "kit/page_text.h"
#include "screens/home/home_banners.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"
#include "screens/home/invitation_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// With the 24 pixel margins on both sides the page needs 420 + 48 = 468 pixels. The horizontal
// scroll bar is off, so a narrower viewport cuts the page instead of scrolling it.
constexpr int kLandingWidth = 420;

// The line is a filled widget one pixel high. Without the automatic fill the palette colour would
// not be painted and the dark ground would show in its place.
QFrame *landingRule()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, BrandColor::withOpacity(BrandColor::muted(), 0.4));
    line->setPalette(palette);
    return line;
}
} // namespace

// The spacing is absolute, in pixels, so it does not grow with the font size and has to be chosen
// together with it; the landing pairs 34 with 4.
QLabel *loomvaleTitle(qreal size, qreal spacing, const QColor &color)
{
    QFont font = BrandFonts::archivo(size, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    QLabel *title = pageText(QStringLiteral("LOOMVALE"), font, color);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

HomeLanding::HomeLanding(HomeController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeLanding"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow to the viewport's height, which gives the column's stretches spare room
    // to share. A taller page still scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dark ground shows through the scrolled page.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(24, 16, 24, 16);
    auto *holder = new QWidget;
    holder->setFixedWidth(kLandingWidth);
    centring->addWidget(holder, 0, Qt::AlignHCenter);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_update = new UpdateBanner;
    connect(m_update, &QPushButton::clicked, this, &HomeLanding::updateChosen);
    column->addWidget(m_update);
    // This gap stays when the banner is hidden, as a hidden widget gives up its own room but not
    // the spacing added after it.
    column->addSpacing(24);
    // Shares the spare height with the stretch of 3 at the end, which places the content a little
    // above the middle: of 500 spare pixels, 200 go here and 300 below the error.
    column->addStretch(2);
    column->addWidget(new LoomvaleMark(96, true), 0, Qt::AlignHCenter);
    column->addWidget(loomvaleTitle(34, 4, BrandColor::paper()), 0, Qt::AlignHCenter);

    m_invitation = new InvitationCard(InvitationCard::Ground::dark);
    column->addWidget(m_invitation);

    // Created without a text because the label depends on whether a code is pending; refresh()
    // sets it.
    m_signIn = new FillButton(QString());
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setColors(BrandColor::paper(), BrandColor::ink());
    m_signIn->setLeadingSymbol(QStringLiteral("person.crop.circle.badge.checkmark"));
    connect(m_signIn, &QPushButton::clicked, &m_controller, &HomeController::beginSignIn);
    column->addWidget(m_signIn);

    m_codeEntry = buildCodeEntry();
    column->addWidget(m_codeEntry);

    m_error = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::brandGold(), Qt::AlignCenter);
    m_error->setObjectName(QStringLiteral("signInError"));
    column->addWidget(m_error);
    column->addSpacing(24);
    column->addStretch(3);
    // setWidget() turns on the page's background filling, so the line that turns it off has to
    // come after it.
    scroll->setWidget(page);
    page->setAutoFillBackground(false); // the scroll area fills what it holds

    const GoogleAuthService &auth = m_controller.services().auth;
    connect(&auth, &GoogleAuthService::errorChanged, this, &HomeLanding::refresh);
    connect(&m_controller, &HomeController::pendingInvitationChanged, this, &HomeLanding::refresh);
    connect(&m_controller, &HomeController::updateAvailableChanged, this, &HomeLanding::refresh);
    // The signals report later changes only, so the state at construction is read once here.
    refresh();
}

QWidget *HomeLanding::buildCodeEntry()
{
    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("landingCodeEntry"));
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);

    auto *divider = new QHBoxLayout;
    divider->setSpacing(10);
    // Both rules stretch equally while the label keeps its own width, which centres the question.
    // With a label of 120 in 420 pixels and two gaps of 10, each rule gets 140.
    divider->addWidget(landingRule(), 1, Qt::AlignVCenter);
    QLabel *ask = pageText(QStringLiteral("have an invite code?"), BrandFonts::caption(), BrandColor::mutedOnDark());
    ask->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    divider->addWidget(ask);
    divider->addWidget(landingRule(), 1, Qt::AlignVCenter);
    column->addLayout(divider);

    m_codeField = new QLineEdit;
    m_codeField->setObjectName(QStringLiteral("landingCodeField"));
    m_codeField->setAccessibleName(QStringLiteral("Invite code"));
    m_codeField->setPlaceholderText(QStringLiteral("TAVR-XXXX-0000"));
    m_codeField->setFont(BrandFonts::spaceMono(18, QFont::Bold));
    m_codeField->setAlignment(Qt::AlignCenter);
    m_codeField->setFrame(false);
    m_codeField->setStyleSheet(QStringLiteral(
        "QLineEdit { background: white; color: black; border: none; border-radius: 12px; padding: 14px; }"));
    connect(m_codeField, &QLineEdit::textChanged, this, &HomeLanding::refreshContinue);
    // Return reaches continueWithCode() even while the button is disabled, which is why that
    // method tests the text again.
    connect(m_codeField, &QLineEdit::returnPressed, this, &HomeLanding::continueWithCode);
    column->addWidget(m_codeField);

    m_continue = new FillButton(QStringLiteral("Continue with Code"));
    m_continue->setObjectName(QStringLiteral("landingContinue"));
    m_continue->setCornerRadius(10);
    m_continue->setFont(BrandFonts::archivo(14, QFont::Medium));
    connect(m_continue, &QPushButton::clicked, this, &HomeLanding::continueWithCode);
    column->addWidget(m_continue);

    // A step below the caption, as the design's second caption style.
    column->addWidget(wrappedPageText(QStringLiteral("Signing in with Google lets your photos go straight to the "
                                                     "archive's Drive."),
                                      BrandFonts::archivo(9), BrandColor::mutedOnDark(), Qt::AlignCenter));
    // No textChanged has come yet for the empty field, so the button's first state is set by hand,
    // after both widgets exist.
    refreshContinue();
    return entry;
}

void HomeLanding::paintEvent(QPaintEvent *)
{
    // The gradient runs from corner to corner of the whole widget and is seen through the scroll
    // area because neither the viewport nor the page fills its background.
    QPainter p(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, BrandColor::ink());
    gradient.setColorAt(1, BrandColor::night());
    p.fillRect(rect(), gradient);
}

void HomeLanding::refresh()
{
    const std::optional<QString> code = m_controller.pendingInviteCode();
    m_invitation->setInvitation(code.value_or(QString()), m_controller.pendingAlsoCodes());
    // The card and the code entry exclude each other: a pending code shows the first and hides the
    // second, and losing the code swaps them back.
    m_invitation->setVisible(code.has_value());
    m_codeEntry->setVisible(!code.has_value());
    m_signIn->setText(HomeText::signInLabel(code.has_value()));
    // Only the update flag is passed, the other inputs keep their defaults, and only the update
    // part of the answer is used.
    m_update->setVisible(HomeText::homeBanners({.updateAvailable = m_controller.updateAvailable()}).update);
    const std::optional<QString> error = m_controller.services().auth.error();
    m_error->setText(error.value_or(QString()));
    // Hidden without an error, so an empty label takes no room in the column.
    m_error->setVisible(error.has_value());
}

void HomeLanding::refreshContinue()
{
    const bool enabled = HomeText::continueEnabled(m_codeField->text());
    m_continue->setEnabled(enabled);
    // The colours are set along with the enabled state, so both have to change together to keep a
    // disabled button looking disabled.
    m_continue->setColors(enabled ? BrandColor::brandBlue() : BrandColor::night(),
                          enabled ? QColor(Qt::white) : BrandColor::muted());
}

void HomeLanding::continueWithCode()
{
    if (HomeText::continueEnabled(m_codeField->text()))
        m_controller.continueWithCode(m_codeField->text());
}
