#pragma once

#include "kit/keyed_row_list.h"
#include "screens/archive_search/mac_viewer_state.h"
#include "screens/archive_search/result_rules.h"
#include "media/thumbnail_loader.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class ChipFlow;
class EventMatchesCard;
class MacPhotoSearch;
class PartialMatchesCard;
class QLabel;
class QSlider;
class UserDefaults;
struct MacArchive;

// What the archive screen shows once a search is done: year chips with the
// count found and the photo size, "Search again" with the time the search
// took, a card that explains an empty result, one card of tiles per event
// (narrowed by the year chips) and the folded card of partial matches.
// It keeps the year filter, whether the partial card is open, and the tile
// side, which is stored as the user moves its slider.
class MacResultsView : public QWidget {
    Q_OBJECT
public:
    MacResultsView(MacPhotoSearch &search, const MacArchive &archive, UserDefaults &defaults,
                   QWidget *parent = nullptr, ThumbnailLoader &loader = ThumbnailLoader::shared());

    const std::optional<QString> &yearFilter() const { return m_yearFilter; }
    void setYearFilter(const std::optional<QString> &year);
    bool showMaybes() const { return m_showMaybes; }
    void setShowMaybes(bool show);
    int tileSize() const { return m_tileSize; }
    void setTileSize(int side);

    // A new search starts: every year, partial matches folded.
    void resetForNewSearch();

    QList<EventMatchesCard *> eventCards() const;
    PartialMatchesCard *partialCard() const { return m_partials; }

signals:
    void viewerRequested(MacViewerState state);

private:
    QWidget *buildHeader();
    QWidget *buildSearchAgainRow();
    QWidget *buildNoMatchesCard();

    void takeMatches();
    void showChips();
    void showNoMatches();
    void showEventCards();
    void orderTabs();

    MacPhotoSearch &m_search;
    UserDefaults &m_defaults;
    ThumbnailLoader &m_loader;

    std::optional<QString> m_yearFilter;
    bool m_showMaybes = false;
    int m_tileSize;
    QStringList m_years;

    ChipFlow *m_chipRow = nullptr;
    // "All years" first (id "all"), then one chip per year (its text).
    KeyedRows m_chips;
    QSlider *m_slider = nullptr;
    QWidget *m_searchAgain = nullptr;
    QLabel *m_seconds = nullptr;
    QWidget *m_noMatches = nullptr;
    QLabel *m_noMatchesReason = nullptr;
    QLabel *m_noMatchesHint = nullptr;
    // One card per event and its matches: a card whose matches change is
    // made anew, the others stay as the filter and results change.
    QHash<QString, ResultRules::EventGroup> m_groups;
    KeyedRowList *m_cards = nullptr;
    PartialMatchesCard *m_partials = nullptr;
};
