/*
 * Lays out a fixed card, a large pause symbol above one centred, wrapping line of text. Everything
 * is built in the constructor, and the layout gives the card ownership of both widgets.
 */
#include "kit/paused_card_view.h"

#include "gates/paused_card.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/symbols.h"

#include <QVBoxLayout>

PausedCardView::PausedCardView(QWidget *parent)
    : CardFrame(14, parent)
{
    setObjectName(QStringLiteral("pausedCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(12);
    auto *mark = new SymbolView(QStringLiteral("pause.circle"), 48, BrandColor::muted());
    // The mark is only a picture, so a screen reader needs this name to announce it.
    mark->setAccessibleName(QStringLiteral("Paused"));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    QLabel *line = pageText(PausedCard::message(), BrandFonts::headline(), BrandColor::ink());
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    column->addWidget(line);
}
