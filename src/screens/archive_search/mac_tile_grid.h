#pragma once

#include "media/thumbnail_loader.h"
#include "search/mac_match.h"

#include <QAbstractItemView>
#include <QHash>
#include <QTimer>

class MacPhotoSearch;
class MacTileModel;

// The tiles of one list of matches, as many columns of exactly the tile side
// as fit, 6 points apart, left-aligned. The grid does not scroll itself: it is
// as tall as its tiles and sits in the screen's scrolling page, so it paints,
// and asks thumbnails for, only the tiles in the page's visible part (at the
// tile side × device pixel ratio, off the window's thread), and cancels and
// forgets those that scroll away.
//
// A click ticks or unticks a tile once the double-click time has passed, a
// double click opens it instead; the tick circle and the enlarge button act
// at once. Arrows move between tiles, Space ticks, Return opens.
class MacTileGrid : public QAbstractItemView {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    // Room around the tiles for the outer half of a chosen tile's ring.
    static constexpr int padding = 2;

    MacTileGrid(MacPhotoSearch &search, QList<MacMatch> matches, ThumbnailLoader &loader, int side,
                QWidget *parent = nullptr);
    ~MacTileGrid() override;

    MacTileModel *tileModel() const { return m_model; }
    int side() const { return m_side; }
    void setSide(int side);
    int columnCount() const { return columnsFor(viewport()->width()); }

    // Thumbnails asked for and not yet delivered.
    int loadingCount() const;
    // A click on a tile's body waits to see whether a second one follows.
    bool awaitsSecondClick() const { return m_click.isActive(); }
    // The rows that hold a thumbnail or wait for one.
    QList<int> rowsWithThumbnails() const { return m_loads.keys(); }

    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The tile at this row asks for the full-size viewer.
    void openRequested(int row);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override { return 0; }
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = {}) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct Load {
        int side = 0; // in points, the side the thumbnail was asked for at
        ThumbnailLoader::Ticket ticket = 0;
    };

    int columnsFor(int width) const;
    int rowsFor(int columns) const;
    QRect tileRect(int row) const;
    // First and last row of tiles touching the rectangle, in viewport coordinates.
    std::pair<int, int> rowsIn(const QRect &area) const;
    QRect shownArea() const;

    void showThumbnail(int row);
    void dropThumbnail(int row);
    void dropAwayThumbnails();
    void dropAllThumbnails();
    void followScrolling();

    void open(int row);

    MacTileModel *m_model;
    ThumbnailLoader &m_loader;
    int m_side;
    QHash<int, Load> m_loads;
    bool m_painting = false;
    bool m_following = false;

    QTimer m_click; // a single click waits this long for a second one
    int m_clickedRow = -1;
    QPersistentModelIndex m_pressed;
};
