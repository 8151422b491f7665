/*
 * Lays out the results of a search and keeps them in step with it. New matches go through
 * takeMatches(), which works out the years and then renews the chips, the empty-result card and
 * the event cards; new partial matches touch only their own card, the empty-result wording and the
 * tab order. Chips and event cards are keyed by string ids, so a widget stays as long as its id
 * does. The year filter narrows the event cards alone, and whatever adds or removes widgets ends
 * in orderTabs().
 */
#include "screens/archive_search/mac_results_view.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/page_text.h"
#include "screens/archive_search/chip_flow.h"
#include "screens/archive_search/event_matches_card.h"
#include "screens/archive_search/filter_chip.h"
#include "screens/archive_search/mac_tile_grid.h"
#include "screens/archive_search/partial_matches_card.h"
#include "screens/archive_search/result_rules.h"
#include "model/mac_archive.h"
#include "platform/user_defaults.h"
#include "search/mac_photo_search.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

MacResultsView::MacResultsView(MacPhotoSearch &search, const MacArchive &archive, UserDefaults &defaults,
                               QWidget *parent, ThumbnailLoader &loader)
    : QWidget(parent)
    , m_search(search)
    , m_defaults(defaults)
    , m_loader(loader)
    , m_tileSize(int(ResultRules::tileSideFrom(defaults.number(ResultRules::tileSizeKey))))
    , m_chips({.create = [this](const QString &id) -> QWidget * {
                   // An id is "all" or "year:" followed by the year. Dropping five characters
                   // turns "year:2019" into "2019", while "all" becomes an empty optional, which
                   // stands for no filter.
                   const std::optional<QString> year = id == u"all" ? std::nullopt : std::optional(id.mid(5));
                   auto *chip = new FilterChip(QString());
                   // The year is captured by value, since the id it comes from is only a reference
                   // for the length of this call.
                   connect(chip, &QAbstractButton::clicked, this, [this, year] { setYearFilter(year); });
                   return chip;
               },
               .update = [this](QWidget *widget, const QString &id) {
                   auto *chip = static_cast<FilterChip *>(widget);
                   const std::optional<QString> year = id == u"all" ? std::nullopt : std::optional(id.mid(5));
                   // The text is set here and not on creation because the title of the "all" chip
                   // holds two counts that change with the results, while its id stays the same.
                   chip->setText(year ? *year
                                      : ResultRules::allYearsTitle(int(m_years.size()), int(m_search.matches().size())));
                   // Two empty optionals compare equal, so the "all" chip is the chosen one when
                   // no year is set.
                   chip->setChosen(m_yearFilter == year);
               }})
{
    setAccessibleName(QStringLiteral("Results for %1").arg(archive.name));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(16);
    column->addWidget(buildHeader());
    column->addWidget(buildSearchAgainRow());
    column->addWidget(buildNoMatchesCard());
    m_cards = new KeyedRowList({.create = [this](const QString &id) -> QWidget * {
                                    // The id must already be a key in m_groups, or value() would
                                    // hand the card an empty group; showEventCards() fills the
                                    // hash before it passes on the ids.
                                    auto *card = new EventMatchesCard(m_search, m_groups.value(id), m_loader, m_tileSize);
                                    connect(card, &EventMatchesCard::viewerRequested, this,
                                            &MacResultsView::viewerRequested);
                                    return card;
                                },
                                // A card's id holds all it shows; the tile side follows `setTileSize`.
                                .update = [](QWidget *, const QString &) {}},
                               16);
    column->addWidget(m_cards);
    m_partials = new PartialMatchesCard(m_search, m_loader, m_tileSize);
    column->addWidget(m_partials);
    column->addStretch(1);

    connect(m_partials, &PartialMatchesCard::toggleRequested, this, [this] { setShowMaybes(!m_showMaybes); });
    connect(m_partials, &PartialMatchesCard::viewerRequested, this, &MacResultsView::viewerRequested);
    connect(&m_search, &MacPhotoSearch::matchesChanged, this, &MacResultsView::takeMatches);
    // Partial matches have no part in the years or the event cards, so those are left alone. The
    // empty-result card is renewed because its wording depends on whether there are partial
    // matches.
    connect(&m_search, &MacPhotoSearch::partialsChanged, this, [this] {
        m_partials->refresh();
        showNoMatches();
        orderTabs();
    });
    connect(&m_search, &MacPhotoSearch::secondsChanged, this,
            [this] { m_seconds->setText(ResultRules::durationText(m_search.seconds())); });
    m_partials->refresh();
    // Comes last, because it ends in orderTabs(), which reaches for the chips, the slider, the
    // event cards and the partial card; all of them must exist by now.
    takeMatches();
}

QWidget *MacResultsView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins({});
    row->setSpacing(8);
    auto *chips = new QWidget;
    QSizePolicy wrapping(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Chips that wrap need more height as the row gets narrower, so the height is marked as
    // depending on the width.
    wrapping.setHeightForWidth(true);
    chips->setSizePolicy(wrapping);
    m_chipRow = new ChipFlow(8, chips);
    row->addWidget(chips, 1);
    row->addWidget(pageText(QStringLiteral("Photo size"), BrandFonts::archivo(12), BrandColor::muted()));
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("tileSize"));
    m_slider->setAccessibleName(QStringLiteral("Photo size"));
    m_slider->setRange(int(ResultRules::minimumTileSize), int(ResultRules::maximumTileSize));
    m_slider->setFixedWidth(160);
    m_slider->setValue(m_tileSize);
    // Connected only after the range and value are set. Those calls can emit valueChanged, and
    // setTileSize() works on cards that are not built yet at this point.
    connect(m_slider, &QSlider::valueChanged, this, &MacResultsView::setTileSize);
    row->addWidget(m_slider);
    return header;
}

QWidget *MacResultsView::buildSearchAgainRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    auto *again = new BrandButton(BrandButton::Style::Link, QStringLiteral("Search again"));
    again->setObjectName(QStringLiteral("searchAgain"));
    connect(again, &QPushButton::clicked, this, [this] { m_search.reset(); });
    m_searchAgain = again;
    layout->addWidget(again);
    m_seconds = pageText(ResultRules::durationText(m_search.seconds()), BrandFonts::spaceMono(11), BrandColor::muted());
    m_seconds->setObjectName(QStringLiteral("searchSeconds"));
    layout->addWidget(m_seconds);
    layout->addStretch(1);
    return row;
}

QWidget *MacResultsView::buildNoMatchesCard()
{
    m_noMatches = new CardFrame(14);
    m_noMatches->setObjectName(QStringLiteral("noMatches"));
    auto *column = new QVBoxLayout(m_noMatches);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(10);
    auto *title = pageText(QStringLiteral("No Matches Found"), BrandFonts::archivo(18, QFont::Bold), BrandColor::ink());
    m_noMatchesReason = pageText(QString(), BrandFonts::archivo(14), BrandColor::muted());
    m_noMatchesReason->setObjectName(QStringLiteral("noMatchesReason"));
    m_noMatchesHint = pageText(QString(), BrandFonts::archivo(14), BrandColor::ink());
    m_noMatchesHint->setObjectName(QStringLiteral("noMatchesHint"));
    // The three labels share centring and wrapping; their order in this list is their order from
    // top to bottom in the card.
    for (QLabel *label : {title, m_noMatchesReason, m_noMatchesHint}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    return m_noMatches;
}

// Renews the chips, so that the chosen one changes, and regroups the event cards. The years are
// not worked out again, as they come from the matches and not from the filter. Setting the same
// filter again does nothing.
void MacResultsView::setYearFilter(const std::optional<QString> &year)
{
    if (year == m_yearFilter)
        return;
    m_yearFilter = year;
    showChips();
    showEventCards();
}

void MacResultsView::setShowMaybes(bool show)
{
    m_showMaybes = show;
    m_partials->setExpanded(show);
}

// Takes a new tile side from the slider or from a caller, puts it through the same rule as the
// stored value, saves it and passes it to the existing cards. Cards made later get their side from
// m_tileSize when they are created.
void MacResultsView::setTileSize(int side)
{
    side = int(ResultRules::tileSideFrom(side));
    if (side == m_tileSize)
        return;
    // Set before the slider is moved: setValue() can emit valueChanged and come straight back
    // here, and the comparison above then ends that second call.
    m_tileSize = side;
    m_defaults.setNumber(ResultRules::tileSizeKey, side);
    m_slider->setValue(side);
    for (EventMatchesCard *card : eventCards())
        card->grid()->setSide(side);
    m_partials->setTileSide(side);
}

void MacResultsView::resetForNewSearch()
{
    setYearFilter(std::nullopt);
    setShowMaybes(false);
}

// The years come first because showChips() makes its ids from them and the title of the "all" chip
// counts them.
void MacResultsView::takeMatches()
{
    m_years = ResultRules::resultYears(m_search.matches());
    showChips();
    showNoMatches();
    showEventCards();
}

void MacResultsView::showChips()
{
    QStringList ids{QStringLiteral("all")};
    for (const QString &year : std::as_const(m_years))
        ids << QStringLiteral("year:") + year;
    // A layout only appends, so a new year that belongs between two others would land at the end.
    // Taking every chip out and adding them all again gives the right order; removing a widget
    // from a layout does not delete it.
    if (m_chips.setIds(ids)) {
        // Placed again in the new order; the chips themselves stay.
        const QList<QWidget *> chips = m_chips.rows();
        for (QWidget *chip : chips)
            m_chipRow->removeWidget(chip);
        for (QWidget *chip : chips)
            m_chipRow->addWidget(chip);
    }
    orderTabs();
}

// Visibility depends on all matches and not on the year filter. The texts are set even while the
// card is hidden, so they already fit when it appears. Without a hint the label is hidden too, so
// that it leaves no blank line.
void MacResultsView::showNoMatches()
{
    const bool hasPartials = !m_search.partials().isEmpty();
    m_noMatches->setVisible(m_search.matches().isEmpty());
    m_noMatchesReason->setText(ResultRules::noMatchesReason(hasPartials));
    const std::optional<QString> hint = ResultRules::noMatchesHint(hasPartials);
    m_noMatchesHint->setText(hint.value_or(QString()));
    m_noMatchesHint->setVisible(hint.has_value());
}

QList<EventMatchesCard *> MacResultsView::eventCards() const
{
    QList<EventMatchesCard *> cards;
    for (QWidget *card : m_cards->rows())
        cards << static_cast<EventMatchesCard *>(card);
    return cards;
}

// Groups the matches under the current filter and gives each group an id. m_groups is filled
// before setIds(), since making a card looks its group up there.
void MacResultsView::showEventCards()
{
    m_groups.clear();
    QStringList ids;
    for (const ResultRules::EventGroup &group : ResultRules::eventGroups(m_search.matches(), m_yearFilter)) {
        // The event and a digest of its matches: new matches make a new card.
        QStringList matchIds;
        for (const MacMatch &match : group.items)
            matchIds << match.id;
        // The digest is written in hexadecimal: event "e1" with digest 0x1f3 becomes "e1:1f3". It
        // depends on the order of the matches as well as on their ids, so a reordered group also
        // gets a new card.
        const QString id = group.event.id + QLatin1Char(':') + QString::number(qHash(matchIds), 16);
        m_groups.insert(id, group);
        ids << id;
    }
    m_cards->setIds(ids);
    orderTabs();
}

void MacResultsView::orderTabs()
{
    // Cards and chips come and go as results and filters change; the Tab key
    // still goes through the page from top to bottom.
    QList<QWidget *> chain;
    chain.append(m_chips.rows());
    chain.append(m_slider);
    chain.append(m_searchAgain);
    // Within a card the buttons come before the grid of tiles.
    for (EventMatchesCard *card : eventCards()) {
        for (QAbstractButton *button : card->findChildren<QAbstractButton *>())
            chain.append(button);
        chain.append(card->grid());
    }
    for (QAbstractButton *button : m_partials->findChildren<QAbstractButton *>())
        chain.append(button);
    // The partial card can be without a grid, and a null must not get into the chain.
    if (m_partials->grid())
        chain.append(m_partials->grid());
    // Each call puts the second widget right after the first, so the pairs must run from front to
    // back: A, B, C is linked as A to B, then B to C.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
