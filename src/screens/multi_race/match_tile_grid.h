#pragma once

#include "media/thumbnail_loader.h"

#include <QListView>
#include <QTimer>
#include <QUuid>

class MatchTileModel;
class PhotoScanner;

// The tiles of one event's full matches, as many columns of the tile side as
// fit. The grid doesn't scroll itself: it is as tall as its tiles and sits in
// the screen's scrolling page, so it paints, and asks thumbnails for, only
// the tiles in view.
//
// A click ticks or unticks a tile once the double-click time has passed; a
// double click opens the full-size preview instead. Space opens the preview
// of the current tile, Return ticks it.
class MatchTileGrid : public QListView {
    Q_OBJECT
public:
    static constexpr int side = 110;
    static constexpr int gap = 4;

    MatchTileGrid(PhotoScanner &scanner, QUuid eventId, ThumbnailLoader &loader, QWidget *parent = nullptr);
    ~MatchTileGrid() override;

    MatchTileModel *tileModel() const { return m_model; }
    int columnCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void previewRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class MatchTileDelegate;
    // Asks for an item's thumbnail once, while it is drawn.
    void requestThumbnail(const QString &id, const QByteArray &path);
    // As tall as the tiles, which the page around scrolls.
    void fitHeight();

    MatchTileModel *m_model;
    ThumbnailLoader &m_loader;
    QHash<QString, ThumbnailLoader::Ticket> m_loads; // by item id
    QTimer m_click;
    int m_clickedRow = -1;
};
