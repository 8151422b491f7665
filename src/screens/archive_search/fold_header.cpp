/*
 * Lays out two labels as child widgets and paints the symbols and the focus ring around them. The
 * layout's side margins reserve the strips paintEvent() draws in, so the two must change together.
 * Presses go out as the button's usual clicked signal; setExpanded() only turns the chevron, and
 * nothing here opens or closes the card.
 */
#include "screens/archive_search/fold_header.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/symbols.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int symbolSide = 20;
constexpr int chevronSide = 18;
} // namespace

FoldHeader::FoldHeader(const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(pageText(QString(), BrandFonts::archivo(16, QFont::Bold), BrandColor::ink()))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_title->setObjectName(QStringLiteral("foldTitle"));
    auto *row = new QHBoxLayout(this);
    // Left 20 + 10 = 30 and right 18 + 10 = 28: each symbol's side plus a gap of 10, which keeps
    // the words clear of both.
    row->setContentsMargins(symbolSide + 10, 2, chevronSide + 10, 2);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(m_title);
    auto *line = pageText(subtitle, BrandFonts::archivo(12), BrandColor::muted());
    line->setWordWrap(true);
    words->addWidget(line);
    row->addLayout(words, 1);
}

void FoldHeader::setTitle(const QString &title)
{
    m_title->setText(title);
    // The button's own text is empty, so screen readers need the title given to them as its name.
    setAccessibleName(title);
}

QString FoldHeader::title() const
{
    return m_title->text();
}

void FoldHeader::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

QSize FoldHeader::sizeHint() const
{
    return layout()->sizeHint();
}

QSize FoldHeader::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void FoldHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal middle = height() / 2.0;
    // In a row 44 high, middle is 22 and the disc's top is 22 - 10 = 12.
    paintSymbol(painter, u"questionmark.circle.fill", QRectF(0, middle - symbolSide / 2.0, symbolSide, symbolSide),
                BrandColor::brandBlue());
    paintSymbol(painter, m_expanded ? u"chevron.up" : u"chevron.down",
                QRectF(width() - chevronSide, middle - chevronSide / 2.0, chevronSide, chevronSide),
                BrandColor::brandBlue());
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(BrandColor::brandGold(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void FoldHeader::keyPressEvent(QKeyEvent *event)
{
    // The base class handles Space; Return and Enter become a click here, which does nothing while
    // the button is disabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
