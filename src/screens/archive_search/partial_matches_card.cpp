/*
 * Shows the partial matches as a folding card whose tile grid is built anew from the search at
 * each refresh(). The constructor lays out the fixed parts; refresh() then takes the current list,
 * fills the texts and the grid, or hides the card when the list is empty. A press on the header
 * only passes on toggleRequested(), and the card opens or folds once setExpanded() is called.
 */
#include "screens/archive_search/partial_matches_card.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "kit/select_buttons.h"
#include "screens/archive_search/fold_header.h"
#include "screens/archive_search/mac_tile_grid.h"
#include "screens/archive_search/mac_tile_model.h"
#include "screens/archive_search/result_rules.h"
#include "search/mac_photo_search.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PartialMatchesCard::PartialMatchesCard(MacPhotoSearch &search, ThumbnailLoader &loader, int tileSide,
                                       QWidget *parent)
    : CardFrame(14, parent)
    , m_search(search)
    , m_loader(loader)
    , m_tileSide(tileSide)
    , m_header(new FoldHeader(QStringLiteral("Taken on the day, during the hours — only the place is unconfirmed")))
    , m_body(new QWidget)
    , m_explanation(pageText(QString(), BrandFonts::archivo(13), BrandColor::muted()))
    , m_buttons(new SelectButtons)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_header);
    column->addWidget(m_body);

    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins({});
    body->setSpacing(10);
    m_explanation->setObjectName(QStringLiteral("partialExplanation"));
    m_explanation->setWordWrap(true);
    body->addWidget(m_explanation);
    auto *row = new QHBoxLayout;
    m_buttons->layout()->setSpacing(8);
    row->addWidget(m_buttons);
    row->addStretch(1);
    body->addLayout(row);

    connect(m_header, &QAbstractButton::clicked, this, &PartialMatchesCard::toggleRequested);
    // Both buttons act on the ids of the tiles in the grid. Before the first refresh(), or with no
    // partial matches, there is no grid and a click does nothing.
    connect(m_buttons, &SelectButtons::selectAllClicked, this, [this] {
        if (m_grid)
            m_search.select(m_grid->tileModel()->matchIds());
    });
    connect(m_buttons, &SelectButtons::clearClicked, this, [this] {
        if (m_grid)
            m_search.deselect(m_grid->tileModel()->matchIds());
    });
}

void PartialMatchesCard::refresh()
{
    const QList<MacMatch> partials = m_search.partials();
    // The old grid goes before the early return, so an empty list leaves no tiles behind. The
    // pointer is reset because setTileSide() and showState() test it.
    delete m_grid;
    m_grid = nullptr;
    setVisible(!partials.isEmpty());
    if (partials.isEmpty())
        return;
    m_explanation->setText(ResultRules::partialExplanation(partials));
    m_buttons->setCount(int(partials.size()));
    m_grid = new MacTileGrid(m_search, partials, m_loader, m_tileSide);
    m_grid->setAccessibleName(QStringLiteral("Partial matches"));
    m_body->layout()->addWidget(m_grid);
    // The row counts within this grid's own list, so that same list travels with it to the viewer.
    connect(m_grid, &MacTileGrid::openRequested, this, [this](int row) {
        emit viewerRequested(MacViewerState{m_grid->tileModel()->matches(), row});
    });
    showState();
}

void PartialMatchesCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    showState();
}

void PartialMatchesCard::setTileSide(int side)
{
    // Kept even without a grid, since the next refresh() builds its tiles at this side.
    m_tileSide = side;
    if (m_grid)
        m_grid->setSide(side);
}

void PartialMatchesCard::showState()
{
    const int count = m_grid ? m_grid->tileModel()->rowCount() : 0;
    m_header->setTitle(ResultRules::partialTitle(count, m_expanded));
    m_header->setExpanded(m_expanded);
    m_body->setVisible(m_expanded);
}
