/*
 * Builds the card for one event's matches: a header with title, day, count and selection buttons
 * above a tile grid. The header is filled once from the group, while clicks read the grid's model
 * at that moment and pass its matches to the shared search or, for an opened tile, to the viewer
 * signal.
 */
#include "screens/archive_search/event_matches_card.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/page_text.h"
#include "kit/select_buttons.h"
#include "screens/archive_search/mac_tile_grid.h"
#include "screens/archive_search/mac_tile_model.h"
#include "model/mac_date_text.h"
#include "search/mac_photo_search.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EventMatchesCard::EventMatchesCard(MacPhotoSearch &search, const ResultRules::EventGroup &group,
                                   ThumbnailLoader &loader, int tileSide, QWidget *parent)
    : CardFrame(14, parent)
    , m_eventId(group.event.id)
    , m_grid(new MacTileGrid(search, group.items, loader, tileSide))
{
    const MacEvent &event = group.event;
    const QString title = event.name.isEmpty() ? event.venue : event.name;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    auto *name = elidedPageText(title, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    name->setObjectName(QStringLiteral("eventTitle"));
    words->addWidget(name);
    // An event without a date gets an empty day label.
    auto *day = pageText(event.date ? MacDateText::day(*event.date) : QString(), BrandFonts::spaceMono(11),
                         BrandColor::muted());
    day->setObjectName(QStringLiteral("eventDay"));
    words->addWidget(day);
    head->addLayout(words);
    auto *count = pageText(QString::number(group.items.size()), BrandFonts::spaceMono(15, QFont::Bold),
                           BrandColor::brandBlue());
    count->setObjectName(QStringLiteral("eventCount"));
    head->addWidget(count, 0, Qt::AlignTop);
    // The stretch keeps the count beside the title and pushes the buttons to the right edge.
    head->addStretch(1);
    auto *buttons = new SelectButtons;
    buttons->layout()->setSpacing(8);
    buttons->setCount(int(group.items.size()));
    head->addWidget(buttons, 0, Qt::AlignVCenter);
    column->addLayout(head);

    m_grid->setAccessibleName(QStringLiteral("Matches at %1").arg(title));
    column->addWidget(m_grid);

    // `search` is captured by reference, so it must outlive the card. The card as context ends the
    // connection when it is destroyed.
    connect(buttons, &SelectButtons::selectAllClicked, this,
            [this, &search] { search.select(m_grid->tileModel()->matchIds()); });
    connect(buttons, &SelectButtons::clearClicked, this,
            [this, &search] { search.deselect(m_grid->tileModel()->matchIds()); });
    // The row is an index into the list of matches sent with it, so both are taken from the same
    // model together.
    connect(m_grid, &MacTileGrid::openRequested, this, [this](int row) {
        emit viewerRequested(MacViewerState{m_grid->tileModel()->matches(), row});
    });
}
