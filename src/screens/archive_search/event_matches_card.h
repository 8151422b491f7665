#pragma once

#include "kit/card_frame.h"
#include "screens/archive_search/mac_viewer_state.h"
#include "screens/archive_search/result_rules.h"

class MacPhotoSearch;
class MacTileGrid;
class ThumbnailLoader;

// One event's full matches: its name, day and count, "Select all" and
// "Clear" for exactly these matches, and their tiles.
class EventMatchesCard : public CardFrame {
    Q_OBJECT
public:
    EventMatchesCard(MacPhotoSearch &search, const ResultRules::EventGroup &group, ThumbnailLoader &loader,
                     int tileSide, QWidget *parent = nullptr);

    const QString &eventId() const { return m_eventId; }
    MacTileGrid *grid() const { return m_grid; }

signals:
    void viewerRequested(MacViewerState state);

private:
    QString m_eventId;
    MacTileGrid *m_grid;
};
