/*
 * Lays one list of matches out as equal squares by plain arithmetic on side, spacing and padding,
 * and bases painting, thumbnails and input on that geometry. Painting is what starts loads: it
 * asks for the rows in view, the model keeps the images, and its dataChanged brings the repaint.
 * m_loads holds per row the side asked for and the ticket of a pending request; scrolling,
 * resizing and hiding drop entries and images together. A click on a tile's body waits in the
 * m_click timer so that a double click can take it over.
 */
#include "screens/archive_search/mac_tile_grid.h"

#include "screens/archive_search/mac_tile_delegate.h"
#include "screens/archive_search/mac_tile_model.h"
#include "screens/archive_search/result_rules.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>

#include <cmath>

namespace {

const QString enlargeTip = QStringLiteral("See it full size (or double-click)");

// The file by the bytes of its path, which need not be UTF-8.
QByteArray pictureFileOf(const MacMatch &match)
{
    if (match.item->file)
        return *match.item->file;
    if (match.item->asset)
        return match.item->asset->path;
    // An empty path tells showThumbnail that there is nothing to load.
    return {};
}

} // namespace

// The loader is kept by reference and must outlive the grid; the model is the grid's child.
MacTileGrid::MacTileGrid(MacPhotoSearch &search, QList<MacMatch> matches, ThumbnailLoader &loader, int side,
                         QWidget *parent)
    : QAbstractItemView(parent)
    , m_model(new MacTileModel(search, std::move(matches), this))
    , m_loader(loader)
    , m_side(side)
{
    setModel(m_model);
    setItemDelegate(new MacTileDelegate(this));
    // The choice lives in the search, so Qt's own selection stays off and the current index alone
    // serves the keyboard.
    setSelectionMode(NoSelection);
    // Without frame and scroll bars the viewport is as wide as the widget, so heightForWidth and
    // columnCount, which measure one each, agree on the columns.
    setFrameShape(NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_click.setSingleShot(true);
    // No second click came in time, so the waiting tile is toggled; -1 means none waits.
    connect(&m_click, &QTimer::timeout, this, [this] {
        m_model->toggle(m_clickedRow);
        m_clickedRow = -1;
    });
}

// The callbacks given to the loader capture this, so open requests are cancelled before the grid
// goes.
MacTileGrid::~MacTileGrid()
{
    for (const Load &load : std::as_const(m_loads)) {
        if (load.ticket)
            m_loader.cancel(load.ticket);
    }
}

// Entries made at the old side stay in m_loads; at the next paint showThumbnail decides row by row
// whether a larger picture is needed.
void MacTileGrid::setSide(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    updateGeometry();
    viewport()->update();
}

int MacTileGrid::loadingCount() const
{
    return int(std::count_if(m_loads.cbegin(), m_loads.cend(), [](const Load &load) { return load.ticket != 0; }));
}

// Adding one spacing to the free width lets a plain division count the tiles. Side 100, width 320:
// (320 - 4 + 6) / 106 = 3, which take 316. The result is at least 1, since callers divide by it.
int MacTileGrid::columnsFor(int width) const
{
    return std::max(1, (width - 2 * padding + spacing) / (m_side + spacing));
}

// Rounds up for a part-filled last line: 7 tiles in 3 columns give (7 + 2) / 3 = 3.
int MacTileGrid::rowsFor(int columns) const
{
    return (m_model->rowCount() + columns - 1) / columns;
}

int MacTileGrid::heightForWidth(int width) const
{
    const int rows = rowsFor(columnsFor(width));
    return rows == 0 ? 0 : 2 * padding + rows * m_side + (rows - 1) * spacing;
}

QSize MacTileGrid::sizeHint() const
{
    return {m_side + 2 * padding, heightForWidth(width())};
}

QSize MacTileGrid::minimumSizeHint() const
{
    return {m_side + 2 * padding, 0};
}

QRect MacTileGrid::tileRect(int row) const
{
    const int columns = columnCount();
    return {padding + (row % columns) * (m_side + spacing), padding + (row / columns) * (m_side + spacing), m_side,
            m_side};
}

QRect MacTileGrid::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model)
        return {};
    return tileRect(index.row());
}

// The reverse of tileRect; gaps and padding belong to no tile. Negative offsets are refused first,
// since division rounds toward zero and -1 would pass for column 0.
QModelIndex MacTileGrid::indexAt(const QPoint &point) const
{
    const int step = m_side + spacing;
    const int x = point.x() - padding;
    const int y = point.y() - padding;
    if (x < 0 || y < 0 || x % step >= m_side || y % step >= m_side)
        return {};
    const int column = x / step;
    if (column >= columnCount())
        return {};
    const int row = (y / step) * columnCount() + column;
    return row < m_model->rowCount() ? m_model->index(row) : QModelIndex();
}

// Returns whole lines, so columns outside the area are included. Side 100, 3 columns, y from 110
// to 213: the first line is (110 - 102) / 106 + 1 = 1 and the last (213 - 2) / 106 = 1, so rows 3
// to 5. If no tile is touched, the last row is below the first.
std::pair<int, int> MacTileGrid::rowsIn(const QRect &area) const
{
    const int step = m_side + spacing;
    const int columns = columnCount();
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Line n of tiles spans padding + n × step to that plus the side.
    const int firstLine = std::max(0, floorDiv(area.top() - padding - m_side, step) + 1);
    const int lastLine = floorDiv(area.bottom() - padding, step);
    return {firstLine * columns, std::min(m_model->rowCount() - 1, (lastLine + 1) * columns - 1)};
}

// The part of the viewport that the page around it does not clip; empty while the grid is hidden
// or scrolled away.
QRect MacTileGrid::shownArea() const
{
    return viewport()->visibleRegion().boundingRect();
}

// Moves the nearest QScrollArea whose page holds the grid, whatever the hint. mapTo needs that
// page to be an ancestor, hence the check.
void MacTileGrid::scrollTo(const QModelIndex &index, ScrollHint)
{
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QPoint centre = viewport()->mapTo(area->widget(), rect.center());
        // Measured from the tile's centre: 50 + 6 + 2 = 58 for side 100, which asks for the whole
        // tile and its ring.
        const int margin = m_side / 2 + spacing + padding;
        area->ensureVisible(centre.x(), centre.y(), margin, margin);
        return;
    }
}

QModelIndex MacTileGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return m_model->index(0);
    const int columns = columnCount();
    // A count of tiles, not lines: 430 visible points at side 100 and 3 columns give 4 × 3 = 12.
    // At least one line is moved.
    const int pageRows = std::max(1, shownArea().height() / (m_side + spacing)) * columns;
    int row = current.row();
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
        row -= 1;
        break;
    case MoveRight:
    case MoveNext:
        row += 1;
        break;
    case MoveUp:
        row -= columns;
        break;
    case MoveDown:
        row += columns;
        break;
    case MovePageUp:
        row -= pageRows;
        break;
    case MovePageDown:
        row += pageRows;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    }
    // Moving off the grid's ends keeps the tile where it is.
    if (row < 0 || row >= count)
        return current;
    return m_model->index(row);
}

void MacTileGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &)
{
    // showThumbnail stores cached images during a paint, just before the tiles are drawn; an
    // update here would queue a needless second paint.
    if (m_painting)
        return;
    if (topLeft == bottomRight) {
        // The ring of a chosen tile reaches past the tile's square.
        const int reach = int(std::ceil(MacTileDelegate::ringWidth / 2));
        viewport()->update(visualRect(topLeft).adjusted(-reach, -reach, reach, reach));
    } else {
        viewport()->update();
    }
}

// Thumbnails come first and drawing second, so an image found in the cache shows in this same
// paint. With nothing on screen, as when a hidden grid is rendered to a pixmap, tiles are drawn
// but no loads start.
void MacTileGrid::paintEvent(QPaintEvent *event)
{
    followScrolling();
    const QRect shown = shownArea();
    const QRect area = event->rect().intersected(shown.isEmpty() ? event->rect() : shown);
    if (m_model->rowCount() == 0 || area.isEmpty())
        return;
    const auto [first, last] = rowsIn(area);

    m_painting = true;
    if (!shown.isEmpty()) {
        for (int row = first; row <= last; ++row)
            showThumbnail(row);
    }
    m_painting = false;

    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = tileRect(row);
        // Drops the tiles of a line that lie left or right of the area; the padding keeps those
        // whose ring alone reaches in.
        if (!option.rect.adjusted(-padding, -padding, padding, padding).intersects(area))
            continue;
        option.state.setFlag(QStyle::State_HasFocus, hasFocus() && index == current);
        itemDelegate()->paint(&painter, option, index);
    }
}

// Gives the row a picture or a request for one. A settled entry stays in m_loads with ticket 0, so
// repaints do not ask again until a larger thumbnail is needed.
void MacTileGrid::showThumbnail(int row)
{
    const auto found = m_loads.find(row);
    if (found != m_loads.end() && !ResultRules::needsLargerThumbnail(found->side, m_side))
        return;
    Load &load = m_loads[row];
    if (load.ticket)
        m_loader.cancel(load.ticket);
    // Written before the early returns below, so that a row without a file or with a cached image
    // also counts as handled.
    load = {m_side, 0};
    const QByteArray path = pictureFileOf(m_model->matchAt(row));
    if (path.isEmpty())
        return;
    const int pixelSide = int(std::ceil(m_side * devicePixelRatioF()));
    const QSize pixels(pixelSide, pixelSide);
    if (std::optional<QImage> cached = m_loader.cached(path, pixels, ThumbnailFit::fill)) {
        m_model->setThumbnail(row, *cached);
        return;
    }
    // The earlier, smaller thumbnail stays on screen until this one arrives.
    load.ticket = m_loader.request(path, pixels, ThumbnailFit::fill, [this, row](const QImage &image) {
        // Looked up afresh by row, because entries can move or vanish while the load runs.
        const auto waiting = m_loads.find(row);
        if (waiting == m_loads.end())
            return;
        waiting->ticket = 0;
        m_model->setThumbnail(row, image);
    });
}

// Entry and image go together, so a row that scrolls back is asked for again by its next paint.
void MacTileGrid::dropThumbnail(int row)
{
    const auto found = m_loads.find(row);
    if (found == m_loads.end())
        return;
    if (found->ticket)
        m_loader.cancel(found->ticket);
    m_loads.erase(found);
    m_model->setThumbnail(row, QImage());
}

// Runs on scrolling and resizing and only drops; rows coming into view are left to paintEvent.
void MacTileGrid::dropAwayThumbnails()
{
    const QRect shown = shownArea();
    if (shown.isEmpty()) {
        dropAllThumbnails();
        return;
    }
    const auto [first, last] = rowsIn(shown);
    // keys() is a copy, so dropThumbnail may erase from m_loads inside the loop.
    for (int row : m_loads.keys()) {
        if (row < first || row > last)
            dropThumbnail(row);
    }
}

void MacTileGrid::dropAllThumbnails()
{
    for (int row : m_loads.keys())
        dropThumbnail(row);
}

// Connects once to the bars of all scroll areas around the grid. Until there is such an ancestor
// the flag stays false and the next show or paint tries again.
void MacTileGrid::followScrolling()
{
    if (m_following)
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                connect(bar, &QScrollBar::valueChanged, this, &MacTileGrid::dropAwayThumbnails);
            m_following = true;
        }
    }
}

void MacTileGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // A new width can change the columns and so the height needed; the layout is asked again when
    // the two differ.
    if (heightForWidth(width()) != height())
        updateGeometry();
    dropAwayThumbnails();
}

void MacTileGrid::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    followScrolling();
}

void MacTileGrid::hideEvent(QHideEvent *event)
{
    dropAllThumbnails();
    QAbstractItemView::hideEvent(event);
}

void MacTileGrid::open(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        emit openRequested(row);
}

// Without a current tile, Space and Return go to the base class like other keys; there the arrows
// reach moveCursor.
void MacTileGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Space:
        if (current.isValid()) {
            m_model->toggle(current.row());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.isValid()) {
            open(current.row());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractItemView::keyPressEvent(event);
}

// Remembers the tile for the release, and makes it current so that the arrows go on from it. Other
// presses are left to the parent.
void MacTileGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressed = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !m_pressed.isValid()) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    setCurrentIndex(m_pressed);
    event->accept();
}

void MacTileGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const QRectF tile(visualRect(index));
    const QPointF at = event->position();
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The second click of a double click on a button is one more click on it.
    if (MacTileDelegate::tickArea(tile).contains(at) || MacTileDelegate::enlargeArea(tile).contains(at)) {
        mousePressEvent(event);
        return;
    }
    // Qt sends press, release, double click, release. The first release started the timer, so it
    // is stopped before it ticks the tile; clearing m_pressed makes the last release do nothing.
    m_click.stop();
    m_clickedRow = -1;
    m_pressed = QPersistentModelIndex();
    open(index.row());
    event->accept();
}

void MacTileGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool same = index.isValid() && index == m_pressed;
    m_pressed = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !same) {
        event->ignore();
        return;
    }
    event->accept();
    const QRectF tile(visualRect(index));
    const QPointF at = event->position();
    if (MacTileDelegate::tickArea(tile).contains(at)) {
        m_model->toggle(index.row());
    } else if (MacTileDelegate::enlargeArea(tile).contains(at)) {
        open(index.row());
    } else {
        // A second click may still make this a double click, which opens
        // the tile instead of ticking it.
        if (m_click.isActive() && m_clickedRow != index.row())
            m_model->toggle(m_clickedRow);
        m_clickedRow = index.row();
        m_click.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
}

void MacTileGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onButton = index.isValid()
        && (MacTileDelegate::tickArea(visualRect(index)).contains(event->position())
            || MacTileDelegate::enlargeArea(visualRect(index)).contains(event->position()));
    viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

void MacTileGrid::wheelEvent(QWheelEvent *event)
{
    // The page around the grid scrolls; the grid itself never does.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            const QPointF at = area->viewport()->mapFromGlobal(event->globalPosition());
            // Rebuilt because the position must be relative to the receiving viewport. The answer
            // is copied back, so an unaccepted wheel event travels on.
            QWheelEvent forwarded(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                                  event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                                  event->source());
            QCoreApplication::sendEvent(area->viewport(), &forwarded);
            event->setAccepted(forwarded.isAccepted());
            return;
        }
    }
    event->ignore();
}

bool MacTileGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // The tile's rectangle makes the tip vanish once the pointer leaves the tile.
        if (index.isValid() && MacTileDelegate::enlargeArea(visualRect(index)).contains(help->pos()))
            QToolTip::showText(help->globalPos(), enlargeTip, viewport(), visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}
