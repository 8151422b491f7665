#pragma once

#include "model/matched_photo.h"

#include <QHash>
#include <QList>
#include <QWidget>

class PartialMatchTile;
class PhotoScanner;
class QAbstractButton;
class QLabel;
class QVBoxLayout;
class ThumbnailLoader;

// The collapsible card of the scanner's partial matches, grouped by capture
// day. A click on a tile toggles its selection in the scanner; a long press
// asks the host to preview that day's items from the tile's position.
// Redrawn from the scanner's published partial matches; a change of
// selection alone only restyles the tiles.
class PartialMatchesSection : public QWidget {
    Q_OBJECT
public:
    PartialMatchesSection(PhotoScanner &scanner, bool mentionsApproval, ThumbnailLoader &loader,
                          QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

Q_SIGNALS:
    void previewRequested(const QList<MatchedPhoto> &photos, int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuildDays(const QList<MatchedPhoto> &photos);

    PhotoScanner &m_scanner;
    ThumbnailLoader &m_loader;
    bool m_mentionsApproval;
    bool m_expanded = false;
    QAbstractButton *m_header;
    QLabel *m_explanation;
    QWidget *m_days;
    QVBoxLayout *m_daysLayout;
    QStringList m_shownIds;
    QHash<QString, PartialMatchTile *> m_tiles;
};
