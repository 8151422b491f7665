#pragma once

#include "search/mac_match.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>

class MacPhotoSearch;

// One grid's matches as a list model: each row is a tile. Whether a tile is
// chosen is read from the search at the moment it is drawn, so a change of
// the choice never rebuilds anything: a toggle from this grid repaints its
// one tile, any other change of the choice repaints what is on screen.
// Thumbnails are kept here only for the tiles the grid shows.
class MacTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ChosenRole = Qt::UserRole + 1, // bool: its id is in the search's choice
    };

    MacTileModel(MacPhotoSearch &search, QList<MacMatch> matches, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<MacMatch> &matches() const { return m_matches; }
    const MacMatch &matchAt(int row) const { return m_matches[row]; }
    QStringList matchIds() const;
    bool isChosen(int row) const;
    // Ticks or unticks the row's match through the search.
    void toggle(int row);

    // The thumbnail drawn for a row (Qt::DecorationRole); a null image drops it.
    void setThumbnail(int row, const QImage &image);
    const QImage *thumbnail(int row) const;

private:
    void onChoiceChanged();

    MacPhotoSearch &m_search;
    QList<MacMatch> m_matches;
    QHash<int, QImage> m_thumbnails;
    int m_toggling = -1;
};
