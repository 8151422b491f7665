/*
 * Lays out the consent page and ties it to the terms gate, which holds the state of the agreement.
 * The agree button starts the gate's task and the sign-out button calls the gate directly. The
 * gate's two change signals both lead to showState(), which reads the gate afresh. The screen
 * doesn't close itself when the terms are accepted.
 */
#include "screens/safety/consent_screen.h"

#include "gates/terms_gate.h"
#include "kit/activity_spinner.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/loomvale_mark.h"
#include "platform/ui_application.h"
#include "screens/safety/safety_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Also pads the sign-out button, whose minimum width is its size hint plus twice this: a hint of
// 80 gives 116.
constexpr int kSpacing = 18;
constexpr int kMargin = 28;
// Both the maximum and the minimum width of the agree button, which pins it at this size however
// wide the window gets.
constexpr int kAgreeWidth = 360;

// Makes a centred, wrapping label. Plain text format keeps Qt from reading markup in the words,
// and changing a copy of the label's palette leaves its other colours as they were.
QLabel *text(const QString &words, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(words, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A link in the design's text style: subheadline, bold, brand blue.
QPushButton *link(const QString &words, QWidget *parent)
{
    auto *button = new BrandButton(BrandButton::Style::Link, words, parent);
    // pixelSize() returns -1 for a font sized in points, so the subheadline font has to be sized
    // in pixels.
    button->setFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold));
    return button;
}
} // namespace

ConsentScreen::ConsentScreen(ConsentServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("consentScreen"));
    // paintEvent() fills the whole widget, so Qt's own background fill isn't needed.
    setAutoFillBackground(false);

    auto *terms = link(SafetyText::termsLink, this);
    terms->setObjectName(QStringLiteral("termsLink"));
    auto *privacy = link(SafetyText::privacyLink, this);
    privacy->setObjectName(QStringLiteral("privacyLink"));
    auto *links = new QHBoxLayout;
    links->setSpacing(kSpacing);
    // This stretch and the one after the links share the spare width equally, which keeps the pair
    // centred.
    links->addStretch();
    links->addWidget(terms);
    links->addWidget(privacy);
    links->addStretch();

    m_failed = text(SafetyText::consentFailed, BrandFonts::caption(), BrandColor::brandRed(), this);
    m_failed->setObjectName(QStringLiteral("consentFailed"));

    m_agree = new FillButton(SafetyText::agree, this);
    m_agree->setObjectName(QStringLiteral("agreeButton"));
    m_agree->setColors(BrandColor::brandBlue(), BrandColor::card());
    m_agree->setMaximumWidth(kAgreeWidth);
    m_spinner = new ActivitySpinner(16, BrandColor::card(), m_agree);
    // The layout sits on the button itself, so the spinner appears inside it, 14 pixels from the
    // left edge, and takes no room in the column.
    auto *agreeRow = new QHBoxLayout(m_agree);
    agreeRow->setContentsMargins(14, 0, 14, 0);
    agreeRow->addWidget(m_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    agreeRow->addStretch();

    auto *signOut = new FillButton(SafetyText::signOut, this);
    signOut->setObjectName(QStringLiteral("consentSignOut"));
    signOut->setFont(BrandFonts::subheadline());
    signOut->setColors(BrandColor::paper(), BrandColor::muted());
    signOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Room beyond the label's exact width, which the button's eliding would cut.
    signOut->setMinimumWidth(signOut->sizeHint().width() + 2 * kSpacing);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    column->addStretch();
    column->addWidget(new LoomvaleMark(72, false, this), 0, Qt::AlignHCenter);
    column->addWidget(text(SafetyText::consentTitle, BrandFonts::archivo(22, QFont::Bold), BrandColor::ink(), this));
    column->addWidget(text(SafetyText::consentAgreement, BrandFonts::body(), BrandColor::ink(), this));
    column->addWidget(text(SafetyText::consentConduct, BrandFonts::subheadline(), BrandColor::muted(), this));
    column->addLayout(links);
    column->addWidget(m_failed);
    column->addWidget(m_agree, 0, Qt::AlignHCenter);
    column->addWidget(signOut, 0, Qt::AlignHCenter);
    column->addStretch();
    m_agree->setMinimumWidth(kAgreeWidth);

    connect(terms, &QPushButton::clicked, this, [this] { openPage(m_services.termsUrl); });
    connect(privacy, &QPushButton::clicked, this, [this] { openPage(m_services.privacyUrl); });
    // Success or failure isn't read here: the gate's signals bring it to showState().
    connect(m_agree, &QPushButton::clicked, this,
            [this] { QCoro::connect(m_services.gate.acceptTerms(), this, [] {}); });
    connect(signOut, &QPushButton::clicked, &m_services.gate, &TermsGate::signOut);
    connect(&m_services.gate, &TermsGate::agreeingChanged, this, &ConsentScreen::showState);
    connect(&m_services.gate, &TermsGate::failedChanged, this, &ConsentScreen::showState);
    // Each call orders one pair, so the calls must follow the chain from first to last.
    setTabOrder(terms, privacy);
    setTabOrder(privacy, m_agree);
    setTabOrder(m_agree, signOut);
    // The gate may already be agreeing or failed when the screen is built, so its state is read
    // now instead of at the next signal.
    showState();
}

// Disabling the button while the gate is agreeing stops a second click, and also Return, since
// keyPressEvent() checks the same flag.
void ConsentScreen::showState()
{
    const TermsGate &gate = m_services.gate;
    m_failed->setVisible(gate.failed());
    m_spinner->setVisible(gate.agreeing());
    m_agree->setEnabled(!gate.agreeing());
}

// Has no effect while the gate is agreeing, because Qt gives no focus to a disabled widget.
void ConsentScreen::focusMainAction()
{
    m_agree->setFocus(Qt::OtherFocusReason);
}

void ConsentScreen::openPage(const QUrl &url)
{
    // An empty, invalid or relative address is ignored and the click does nothing; "terms.html",
    // for example, has no scheme and counts as relative.
    if (url.isValid() && !url.isEmpty() && !url.isRelative())
        m_services.application.open(url);
}

// Gets the keys that the focused child left unhandled. Return and the keypad's Enter press the
// agree button; while it is disabled they go to the base class like other keys.
void ConsentScreen::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_agree->isEnabled()) {
        m_agree->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConsentScreen::paintEvent(QPaintEvent *)
{
    // Fills the full rectangle rather than just the exposed part; the child widgets are painted on
    // top afterwards.
    QPainter(this).fillRect(rect(), BrandColor::paper());
}
