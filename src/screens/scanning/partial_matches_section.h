#pragma once

#include "kit/keyed_row_list.h"
#include "model/matched_photo.h"
#include "screens/scanning/partial_days.h"

#include <QHash>
#include <QList>
#include <QWidget>

class PhotoScanner;
class QAbstractButton;
class QLabel;
class ThumbnailLoader;

// The collapsible card of the scanner's partial matches, grouped by capture
// day. A click on a tile toggles its selection in the scanner; a long press
// asks the host to preview that day's items from the tile's position.
// Follows the scanner's published partial matches: days and tiles are keyed
// by id and updated in place, so a change of selection only restyles tiles.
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

    PhotoScanner &m_scanner;
    ThumbnailLoader &m_loader;
    bool m_mentionsApproval;
    bool m_expanded = false;
    QAbstractButton *m_header;
    QLabel *m_explanation;
    QHash<QString, PartialDay> m_dayById;
    KeyedRowList *m_days;
};
