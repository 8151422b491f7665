/*
 * Builds a centred column of labels above a join button and paints its own rounded background
 * behind them. The ground given to the constructor decides the text colours, the sign-in line and
 * the background. The code and the further-races line start empty and are filled by
 * `setInvitation`, while the button stays hidden until `setJoinOffered` shows it. A click only
 * emits `joinChosen`, so the joining itself is left to whoever listens.
 */
#include "screens/home/invitation_card.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "screens/home/home_text.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
QLabel *centredText(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *label = pageText(text, font, color);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

InvitationCard::InvitationCard(Ground ground, QWidget *parent)
    : QWidget(parent)
    , m_ground(ground)
{
    setObjectName(QStringLiteral("invitationCard"));
    const bool dark = ground == Ground::dark;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(centredText(QStringLiteral("You've been invited! 🎟️"), BrandFonts::headline(),
                                  dark ? BrandColor::paper() : BrandColor::ink()));
    m_code = centredText(QString(), BrandFonts::spaceMono(20, QFont::Bold),
                      dark ? BrandColor::brandGold() : BrandColor::brandBlue());
    m_code->setObjectName(QStringLiteral("invitationCode"));
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_code);
    m_more = centredText(QString(), BrandFonts::caption(), dark ? BrandColor::brandGold() : BrandColor::muted());
    m_more->setObjectName(QStringLiteral("invitationMore"));
    column->addWidget(m_more);
    if (dark)
        column->addWidget(centredText(QStringLiteral("Sign in below and you'll join automatically."),
                                   BrandFonts::caption(), BrandColor::mutedOnDark()));
    m_join = new BrandButton(BrandButton::Style::Primary, QStringLiteral("Join"));
    m_join->setObjectName(QStringLiteral("invitationJoin"));
    m_join->setVisible(false);
    connect(m_join, &QPushButton::clicked, this, &InvitationCard::joinChosen);
    column->addWidget(m_join, 0, Qt::AlignHCenter);
}

void InvitationCard::setInvitation(const QString &code, const QStringList &alsoCodes)
{
    m_code->setText(code);
    // Two further codes pass 2 to `moreRaces`. With none, the label is emptied and hidden, so the
    // layout leaves no gap for it.
    m_more->setText(alsoCodes.isEmpty() ? QString() : HomeText::moreRaces(alsoCodes.size()));
    m_more->setVisible(!alsoCodes.isEmpty());
}

void InvitationCard::setJoinOffered(bool offered)
{
    // A card on the dark ground keeps the button hidden even when `offered` is true.
    m_join->setVisible(offered && m_ground == Ground::light);
}

void InvitationCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The outline is drawn centred on this path, so the half-pixel inset keeps most of its width
    // from being clipped at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    if (m_ground == Ground::dark) {
        // The dark card has a fill only; the gold outline belongs to the light one.
        p.fillPath(shape, BrandColor::night());
        return;
    }
    p.fillPath(shape, BrandColor::card());
    p.setPen(QPen(BrandColor::brandGold(), 1.5));
    p.drawPath(shape);
}
