/*
 * Provides the home page's two banners: a single gold button about an update, and a card offering
 * an archive to claim. Neither decides when it is shown or what a press does; the update banner is
 * itself the button to connect to, and the claim card passes its button's click on as
 * claimChosen().
 */
#include "screens/home/home_banners.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "screens/home/home_text.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QColor kClaimFill = BrandColor::fromHex(u"FFFDF4");
} // namespace

UpdateBanner::UpdateBanner(QWidget *parent)
    : FillButton(HomeText::updateBannerText, parent)
{
    setObjectName(QStringLiteral("homeUpdateBanner"));
    setColors(BrandColor::brandGold(), BrandColor::ink());
    setCornerRadius(10);
    setLeadingSymbol(QStringLiteral("arrow.down.circle.fill"));
    QFont font = BrandFonts::caption();
    font.setBold(true);
    setFont(font);
}

ClaimBanner::ClaimBanner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeClaimBanner"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(8);
    QFont title = BrandFonts::subheadline();
    title.setBold(true);
    column->addWidget(wrappedPageText(QStringLiteral("🎁 Your archive is ready to claim!"), title, BrandColor::ink()));
    // Left empty here and kept as a member, because the archive's name arrives later through
    // setArchiveName().
    m_source = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::muted());
    m_source->setObjectName(QStringLiteral("homeClaimSource"));
    column->addWidget(m_source);
    column->addWidget(wrappedPageText(QStringLiteral("One click moves it into your own Google Drive, just share the "
                                                     "link and start collecting photos and videos!"),
                                      BrandFonts::caption(), BrandColor::ink()));
    auto *claim = new FillButton(QStringLiteral("Claim my archive"));
    claim->setObjectName(QStringLiteral("homeClaimButton"));
    claim->setColors(BrandColor::brandGold(), BrandColor::ink());
    claim->setCornerRadius(11);
    claim->setFont(BrandFonts::archivo(13, QFont::Bold));
    // The click is wired straight to the banner's own signal, so users of the banner needn't know
    // the button inside.
    connect(claim, &QPushButton::clicked, this, &ClaimBanner::claimChosen);
    column->addWidget(claim);
}

void ClaimBanner::setArchiveName(const QString &name)
{
    m_source->setText(HomeText::claimSource(name));
}

void ClaimBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset is half the 1.5 pen, which is centred on the path: in a banner 100 high the path
    // runs from 0.75 to 99.25 and the border from 0 to 100, so no edge is cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
    p.fillPath(shape, kClaimFill);
    p.setPen(QPen(BrandColor::brandGold(), 1.5));
    p.drawPath(shape);
}
