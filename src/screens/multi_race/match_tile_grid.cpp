/*
 * Lays out square tiles of photos and videos and turns clicks and keys into ticks or preview
 * requests. The delegate draws a tile from the model's roles; a tile without a picture asks the
 * grid, which takes one from the loader's cache or starts a load. The picture goes into the model,
 * whose dataChanged has the tile painted again. Ticks also go through the model, so the grid holds
 * no marks of its own. Load callbacks point at the grid, so running loads are cancelled on a model
 * reset and on destruction.
 */
#include "screens/multi_race/match_tile_grid.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/symbols.h"
#include "screens/multi_race/match_tile_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

class MatchTileDelegate : public QStyledItemDelegate {
public:
    explicit MatchTileDelegate(MatchTileGrid &grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {MatchTileGrid::side, MatchTileGrid::side};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The inset leaves room for the 2 px outline of a selected tile, which reaches 1 px to
        // each side of the edge. A 110 px item gives a tile of 108 px.
        const QRectF tile = QRectF(option.rect).adjusted(1, 1, -1, -1);
        const bool selected = index.data(MatchTileModel::SelectedRole).toBool();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(tile, 6, 6);
        const QVariant picture = index.data(Qt::DecorationRole);
        if (picture.isValid()) {
            // The inner save and restore keep the clip and the half opacity away from the pill and
            // the mark drawn afterwards.
            painter->save();
            painter->setClipPath(clip);
            painter->setOpacity(selected ? 1.0 : 0.5);
            const QImage image = picture.value<QImage>();
            // The picture covers the whole tile and the clip cuts what sticks out: 400 x 300 on a
            // 108 px tile becomes 144 x 108, centred, losing 18 px at the left and at the right.
            const QSizeF scaled = QSizeF(image.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(tile.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
            painter->drawImage(target, image);
            painter->restore();
        } else {
            painter->fillPath(clip, BrandColor::withOpacity(BrandColor::muted(), 0.15));
            // Asking from inside the paint means that a tile never drawn starts no load.
            m_grid.requestThumbnail(index.data().toString(), index.data(MatchTileModel::PathRole).toByteArray());
        }
        if (index.data(MatchTileModel::VideoRole).toBool()) {
            // The duration on a dark pill in the top right corner.
            const QString duration = index.data(MatchTileModel::DurationRole).toString();
            QFont font = BrandFonts::caption();
            font.setPixelSize(9);
            painter->setFont(font);
            const QString text = QStringLiteral("▶ ") + duration;
            const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 8;
            // The pill grows leftwards from a fixed right edge, so a longer duration doesn't leave
            // the tile; the 8 px added to the text's width are 4 on each side.
            const QRectF pill(tile.right() - 3 - width, tile.top() + 3, width, 15);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0, 0, 0, 178));
            painter->drawRoundedRect(pill, 3, 3);
            painter->setPen(Qt::white);
            painter->drawText(pill, Qt::AlignCenter, text);
        }
        // The check at the bottom right: filled when selected, an empty ring otherwise.
        const QRectF mark(tile.right() - 28, tile.bottom() - 28, 22, 22);
        if (selected) {
            painter->setPen(QPen(BrandColor::systemGreen(), 2));
            // A video's pill has left a dark brush on the painter, which would fill the whole tile
            // here.
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(clip);
            paintSymbol(*painter, QStringLiteral("checkmark.circle.fill"), mark, BrandColor::systemGreen());
        } else {
            paintSymbol(*painter, QStringLiteral("circle"), mark, Qt::white);
        }
        if (option.state & QStyle::State_HasFocus && m_grid.hasFocus()) {
            painter->setPen(QPen(BrandColor::brandBlue(), 2));
            painter->drawRoundedRect(tile.adjusted(1, 1, -1, -1), 6, 6);
        }
        painter->restore();
    }

private:
    MatchTileGrid &m_grid;
};

MatchTileGrid::MatchTileGrid(PhotoScanner &scanner, QUuid eventId, ThumbnailLoader &loader, QWidget *parent)
    : QListView(parent)
    , m_model(new MatchTileModel(scanner, eventId, this))
    , m_loader(loader)
{
    setModel(m_model);
    setItemDelegate(new MatchTileDelegate(*this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    // The gap is already part of the grid size, 110 + 4 = 114 px from one tile to the next.
    // heightForWidth counts with the same sum, so the two must change together.
    setSpacing(0);
    setGridSize({side + gap, side + gap});
    // The ticks come from the model's SelectedRole, not from the view's selection; the current
    // tile for the keys works without one.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Matched photos and videos"));
    QPalette white = palette();
    white.setColor(QPalette::Base, BrandColor::card());
    setPalette(white);

    m_click.setSingleShot(true);
    m_click.setInterval(QApplication::doubleClickInterval());
    // Runs only if no double click stopped the timer, so opening a preview doesn't also change the
    // tick.
    connect(&m_click, &QTimer::timeout, this, [this] { m_model->toggle(m_clickedRow); });
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        m_clickedRow = index.row();
        m_click.start();
    });
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        m_click.stop();
        Q_EMIT previewRequested(index.row());
    });
    // After a reset the pending loads may belong to items that are gone. Clearing m_loads also
    // lets the tiles still there ask again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (ThumbnailLoader::Ticket ticket : std::as_const(m_loads))
            m_loader.cancel(ticket);
        m_loads.clear();
        fitHeight();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MatchTileGrid::fitHeight);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MatchTileGrid::fitHeight);
}

MatchTileGrid::~MatchTileGrid()
{
    for (ThumbnailLoader::Ticket ticket : std::as_const(m_loads))
        m_loader.cancel(ticket);
}

// Before the viewport has a width the widget's own is used, and a grid narrower than one tile
// still counts one column.
int MatchTileGrid::columnCount() const
{
    return std::max(1, (viewport()->width() > 0 ? viewport()->width() : width()) / (side + gap));
}

int MatchTileGrid::heightForWidth(int width) const
{
    const int columns = std::max(1, width / (side + gap));
    // Division rounded up, so a part-filled last row counts: 7 items at 350 px give 3 columns, (7
    // + 2) / 3 = 3 rows and a height of 342. No items give 0.
    const int rows = (m_model->rowCount() + columns - 1) / columns;
    return rows * (side + gap);
}

QSize MatchTileGrid::sizeHint() const
{
    // Asks for at least three columns, 342 px, as the width may still be small before the first
    // layout.
    const int width = std::max(this->width(), 3 * (side + gap));
    return {width, heightForWidth(width)};
}

QSize MatchTileGrid::minimumSizeHint() const
{
    return {side + gap, side + gap};
}

void MatchTileGrid::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // A new width can change the number of columns and so the height. The resize that follows from
    // the new height keeps the width, so it sets the same height and the chain ends.
    fitHeight();
}

void MatchTileGrid::fitHeight()
{
    setFixedHeight(heightForWidth(width()));
}

void MatchTileGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->key() == Qt::Key_Space) {
        Q_EMIT previewRequested(current.row());
        return;
    }
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_model->toggle(current.row());
        return;
    }
    // The other keys, among them the arrows that move the current tile, and all keys while there
    // is no current tile, are left to the list view.
    QListView::keyPressEvent(event);
}

void MatchTileGrid::requestThumbnail(const QString &id, const QByteArray &path)
{
    // Each repaint of a tile without a picture comes here, so a running load must not be started
    // twice. An item without a file has an empty path and keeps its grey tile.
    if (path.isEmpty() || m_loads.contains(id))
        return;
    // The loader is asked for device pixels: at a ratio of 2 that is 220 x 220, so the picture
    // stays sharp.
    const QSize pixels = QSize(side, side) * devicePixelRatioF();
    if (const std::optional<QImage> cached = m_loader.cached(path, pixels, ThumbnailFit::fill)) {
        m_model->setThumbnail(id, *cached);
        return;
    }
    m_loads.insert(id, m_loader.request(path, pixels, ThumbnailFit::fill, [this, id](const QImage &image) {
        m_loads.remove(id);
        m_model->setThumbnail(id, image);
    }));
}
