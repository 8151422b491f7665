/*
 * Lays out a row from left to right as icon, text column, stretch and whatever addTrailing()
 * appends, and paints its own rounded background; the subtitle starts empty and hidden, so a
 * caller has to both fill and show it through subtitle().
 */
#include "app/source_row.h"

#include "kit/page_text.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

SourceRow::SourceRow(const QString &glyph, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 12, 12, 12);
    m_row->setSpacing(12);
    QLabel *icon = pageText(glyph, BrandFonts::archivo(18, QFont::Bold), BrandColor::brandBlue());
    icon->setFixedWidth(24);
    icon->setAlignment(Qt::AlignCenter);
    m_row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = pageText(title, BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink());
    titleLabel->setObjectName(QStringLiteral("sourceTitle"));
    texts->addWidget(titleLabel);
    m_subtitle = pageText(QString(), BrandFonts::spaceMono(11), BrandColor::muted());
    m_subtitle->setObjectName(QStringLiteral("sourceSubtitle"));
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts);
    // Takes up the spare width, so widgets appended later sit at the right edge in the order they
    // were added.
    m_row->addStretch();
}

void SourceRow::addTrailing(QWidget *widget)
{
    // The layout makes this row the widget's parent, so the row deletes it.
    m_row->addWidget(widget);
}

void SourceRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, BrandColor::paper());
}
