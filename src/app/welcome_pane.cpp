/*
 * Builds a centred column with the brand, a message, the sign-in button and an error line, then
 * keeps it in step with the auth service. The constructor creates the widgets once; refresh()
 * alone decides their texts and visibility, from the service's current state. It runs once at the
 * end of construction and again on a change of sign-in state or error. The pane holds the service
 * by reference, so the service must outlive it.
 */
#include "app/welcome_pane.h"

#include "kit/page_text.h"
#include "google/google_auth_service.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/loomvale_mark.h"

#include <QVBoxLayout>

WelcomePane::WelcomePane(GoogleAuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
{
    setObjectName(QStringLiteral("welcomePane"));
    BrandColor::paintPaper(this);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(14);
    // With the stretch of 3 at the end, two fifths of the spare height go above the content and
    // three fifths below, which places it slightly above the middle.
    column->addStretch(2);
    auto *mark = new LoomvaleMark(96);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    QFont brand = BrandFonts::archivo(30, QFont::Black);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    column->addWidget(pageText(QStringLiteral("LOOMVALE"), brand, BrandColor::ink()), 0, Qt::AlignHCenter);
    m_message = pageText(QString(), BrandFonts::archivo(15), BrandColor::muted());
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(460);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    m_signIn = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Sign in with Google"));
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    connect(m_signIn, &QPushButton::clicked, this, [this] { m_auth.signIn(false); });
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    m_error = pageText(QString(), BrandFonts::archivo(13), BrandColor::brandRed());
    m_error->setObjectName(QStringLiteral("signInError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFixedWidth(460);
    column->addWidget(m_error, 0, Qt::AlignHCenter);
    column->addStretch(3);

    connect(&m_auth, &GoogleAuthService::isSignedInChanged, this, &WelcomePane::refresh);
    connect(&m_auth, &GoogleAuthService::errorChanged, this, &WelcomePane::refresh);
    // Needed because the signals report only later changes; without it the labels would start
    // empty.
    refresh();
}

void WelcomePane::refresh()
{
    const bool signedIn = m_auth.isSignedIn();
    m_message->setText(signedIn ? QStringLiteral("You're signed in. Pick Search this computer in the sidebar to find your photos for an archive.")
                                : QStringLiteral("Share the photos of the events you were at. Sign in with your Google account to see your archives."));
    m_signIn->setVisible(!signedIn);
    const std::optional<QString> error = m_auth.error();
    // An error is shown only while signed out, so one still held by the service after a sign-in
    // stays hidden.
    m_error->setVisible(!signedIn && error.has_value());
    // The texts must be set before the loop below measures them. Both labels are fixed at 460
    // wide, so the wrapped height can be computed even while a label is hidden.
    m_error->setText(error.value_or(QString()));
    // A centred label in a column does not grow for its wrapped lines by itself.
    for (QLabel *label : {m_message, m_error})
        label->setMinimumHeight(std::max(0, label->heightForWidth(label->width())));
}
