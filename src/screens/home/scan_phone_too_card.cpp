/*
 * Draws a rounded card for a phone-scan offer and passes its two clicks on as signals. The
 * constructor leaves the labels and the scan button without words, so setOffer has to run before
 * the card says anything; it can run again to replace the words in place. ScanPhoneTooText
 * supplies the wording, while the owner of the card decides what a scan or a close leads to.
 */
#include "screens/home/scan_phone_too_card.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/others_text.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/scan_phone_too_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QColor phoneCardFill()
{
    return BrandColor::fromHex(u"FFF4E5");
}

// Shared by the border and the scan button, so a change here recolours both.
QColor phoneCardAccent()
{
    return BrandColor::fromHex(u"F2A93B");
}
} // namespace

ScanPhoneTooCard::ScanPhoneTooCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scanPhoneTooCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    m_heading = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    m_heading->setObjectName(QStringLiteral("scanPhoneHeading"));
    // The stretch of 1 gives the heading the spare width, which pushes the close button to the
    // trailing edge.
    top->addWidget(m_heading, 1, Qt::AlignTop);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("scanPhoneClose"));
    close->setAccessibleName(ScanPhoneTooText::notNow);
    close->setToolTip(ScanPhoneTooText::notNow);
    close->setAutoRaise(true);
    close->setFixedSize(22, 22);
    close->setIcon(symbolIcon(QStringLiteral("xmark"), BrandColor::ink()));
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    m_body = wrappedPageText(QString(), BrandFonts::subheadline(), BrandColor::ink());
    m_body->setObjectName(QStringLiteral("scanPhoneBody"));
    column->addWidget(m_body);
    m_scan = new FillButton(QString());
    m_scan->setObjectName(QStringLiteral("scanPhoneScan"));
    m_scan->setFont(BrandFonts::archivo(15, QFont::Bold));
    m_scan->setColors(phoneCardAccent(), BrandColor::ink());
    m_scan->setCornerRadius(11);
    m_scan->setMinimumHeight(40);
    column->addWidget(m_scan);
    connect(close, &QToolButton::clicked, this, &ScanPhoneTooCard::closeRequested);
    connect(m_scan, &QPushButton::clicked, this, &ScanPhoneTooCard::scanRequested);
}

void ScanPhoneTooCard::setOffer(const PhoneSetup::Offer &offer)
{
    m_heading->setText(ScanPhoneTooText::heading(offer.isPlan));
    // The titles are the races' owners' words.
    QStringList titles;
    for (const QString &title : offer.titles)
        titles.append(isolatedText(title));
    m_body->setText(ScanPhoneTooText::body(offer.isPlan, titles));
    // The count comes from the codes, not the titles: a plan with three codes reads "Scan all 3
    // now" however many titles it has.
    m_scan->setText(ScanPhoneTooText::scanLabel(offer.isPlan, int(offer.codes.size())));
}

void ScanPhoneTooCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A 2-wide pen is centred on its path, so the inset of 1 keeps the outer half of the border
    // inside the widget instead of having it clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    painter.fillPath(shape, phoneCardFill());
    painter.setPen(QPen(phoneCardAccent(), 2));
    painter.drawPath(shape);
}
