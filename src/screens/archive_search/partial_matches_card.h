#pragma once

#include "kit/card_frame.h"
#include "screens/archive_search/mac_viewer_state.h"

class FoldHeader;
class MacPhotoSearch;
class MacTileGrid;
class SelectButtons;
class ThumbnailLoader;
class QLabel;

// The matches taken in an event's time but not confirmed in its place,
// folded at first. Open, it explains why their place is in question and
// offers "Select all", "Clear" and the tiles of every partial match (the
// year filter never narrows them).
class PartialMatchesCard : public CardFrame {
    Q_OBJECT
public:
    PartialMatchesCard(MacPhotoSearch &search, ThumbnailLoader &loader, int tileSide, QWidget *parent = nullptr);

    // Takes the search's partial matches (again); hidden when there are none.
    void refresh();
    void setExpanded(bool expanded);
    void setTileSide(int side);

    FoldHeader *header() const { return m_header; }
    MacTileGrid *grid() const { return m_grid; }

signals:
    // The header was pressed: the owner decides whether the card opens.
    void toggleRequested();
    void viewerRequested(MacViewerState state);

private:
    void showState();

    MacPhotoSearch &m_search;
    ThumbnailLoader &m_loader;
    int m_tileSide;
    bool m_expanded = false;
    FoldHeader *m_header;
    QWidget *m_body;
    QLabel *m_explanation;
    SelectButtons *m_buttons;
    MacTileGrid *m_grid = nullptr;
};
