/*
 * Checks the tile grid: which thumbnails it loads and at what size, and how it answers keys,
 * clicks, the wheel and choices made elsewhere. The fixture puts a grid into a scrolling page and
 * gives it a loader that records each decode, so a test can count loads as well as look at tiles.
 * Painting makes the visible tiles ask for thumbnails, so settle() has to run after a change
 * before the counts mean anything. Mouse events go straight to the grid's viewport, and choices
 * are read back from m_search. The last test uses a plain loader and a real image file instead.
 */
#include "screens/archive_search/mac_tile_delegate.h"
#include "screens/archive_search/mac_tile_grid.h"
#include "screens/archive_search/mac_tile_model.h"
#include "search/mac_photo_search.h"

#include "match_samples.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <mutex>

using namespace MatchSamples;

namespace {

// A loader whose decoder makes a plain picture of the asked size and notes
// every size it was asked for.
class CountingLoader {
public:
    CountingLoader()
        : loader(8 << 20, 2, [this](const QByteArray &, QSize pixels, ThumbnailFit) {
            // Decodes may run off the test's thread while sizes() reads the list, so both hold
            // this lock.
            std::scoped_lock lock(m_lock);
            m_sizes.append(pixels);
            // The picture has exactly the size asked for, so a thumbnail's width later tells at
            // which size it was decoded.
            QImage image(pixels, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            return image;
        })
    {
    }
    // Returns a copy taken under the lock, so the caller can look at it while decoding goes on.
    QList<QSize> sizes() const
    {
        std::scoped_lock lock(m_lock);
        return m_sizes;
    }
    // Counts decodes asked for at exactly side × side pixels.
    int decodesAt(int side) const { return int(sizes().count(QSize(side, side))); }

    ThumbnailLoader loader;

private:
    mutable std::mutex m_lock;
    QList<QSize> m_sizes;
};

// The grid ends up inside m_area, which is declared last and so destroyed first, while the loader
// and the search the grid uses still exist.
class TileGridTest : public ::testing::Test {
protected:
    TileGridTest()
        : m_search(MacPhotoSearch::Dependencies{PictureLibrary(m_dir.filePath(QStringLiteral("Pictures"))),
                                                m_dir.filePath(QStringLiteral("memory"))})
    {
    }

    // A grid of `count` tiles in a page that scrolls, 412 points wide (four
    // columns of 90) and 300 high.
    MacTileGrid *showGrid(int count, int side = 90)
    {
        const auto show = eventOn("SHOW", 2024, 6, 10);
        QList<MacMatch> matches;
        for (int i = 0; i < count; ++i)
            matches.append(match(QStringLiteral("item-%1").arg(i), show, std::nullopt, i % 7 == 3));
        auto *grid = new MacTileGrid(m_search, matches, m_counting.loader, side);
        auto *page = new QWidget;
        // The layout without margins gives the grid the full width of the page.
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins({});
        column->addWidget(grid);
        m_area.setWidgetResizable(true);
        // With the bar always there, its width can be added once below, and the viewport is 412
        // wide whether or not the tiles overflow. Four tiles take 360 of that, and 52 remain for
        // padding and gaps.
        m_area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_area.setFrameShape(QFrame::NoFrame);
        m_area.setWidget(page);
        m_area.resize(412 + m_area.verticalScrollBar()->sizeHint().width(), 300);
        m_area.show();
        settle();
        return grid;
    }

    // Lets layouts and paints run and waits for the thumbnails asked for.
    void settle()
    {
        QDeadlineTimer deadline(20000);
        // The body runs before the first check, because no thumbnail is pending until a paint has
        // asked for it. The deadline only keeps a stuck load from hanging the test; the checks
        // that follow then fail by themselves.
        do {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            m_area.viewport()->repaint();
        } while (m_counting.loader.pendingCount() > 0 && !deadline.hasExpired());
        // A load can finish just as the loop ends, so one more turn delivers what it posted.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static QPoint bodyOf(MacTileGrid &grid, int row)
    {
        return grid.visualRect(grid.model()->index(row, 0)).topLeft() + QPoint(20, 30);
    }
    // Takes the spot from the delegate's own geometry, so the click follows the tick if its place
    // changes.
    static QPoint tickOf(MacTileGrid &grid, int row)
    {
        return MacTileDelegate::tickArea(grid.visualRect(grid.model()->index(row, 0))).center().toPoint();
    }
    // Sends one left-button event and returns after the grid has handled it. On release the button
    // is no longer held, hence NoButton for the state.
    static void send(MacTileGrid &grid, QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
    static void click(MacTileGrid &grid, QPoint at)
    {
        send(grid, QEvent::MouseButtonPress, at);
        send(grid, QEvent::MouseButtonRelease, at);
    }
    // Asks the search and not the model, so a tick counts only once it has reached the shared
    // selection.
    bool chosen(MacTileGrid &grid, int row) const
    {
        return m_search.selected().contains(grid.tileModel()->matchAt(row).id);
    }

    TempDir m_dir;
    MacPhotoSearch m_search;
    CountingLoader m_counting;
    QScrollArea m_area;
};

} // namespace

TEST_F(TileGridTest, OnlyTilesInViewAskForThumbnailsAtTheirPixelSize)
{
    MacTileGrid *grid = showGrid(200);
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->height(), grid->heightForWidth(grid->width()));
    // 200 tiles in 4 columns make 50 lines with 49 gaps between them. The grid is as tall as all
    // of its tiles, and the page around it does the scrolling.
    EXPECT_EQ(grid->height(), 2 * MacTileGrid::padding + 50 * 90 + 49 * MacTileGrid::spacing);

    // 300 points show the first four lines of tiles (the fourth in part).
    const QList<int> shown = grid->rowsWithThumbnails();
    EXPECT_EQ(shown.size(), 16);
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 15);
    // Decoding is asked for in device pixels: a side of 90 at a ratio of 2 would be 180.
    const int pixels = int(std::ceil(90 * grid->devicePixelRatioF()));
    EXPECT_EQ(m_counting.decodesAt(pixels), 16);
    // Together with the line above, this shows that each visible tile loaded once and at no other
    // size.
    EXPECT_EQ(m_counting.sizes().size(), 16);
    EXPECT_NE(grid->tileModel()->thumbnail(0), nullptr);

    // Scrolled to the end, the tiles that went away are forgotten and only
    // the last lines load.
    m_area.verticalScrollBar()->setValue(m_area.verticalScrollBar()->maximum());
    settle();
    const QList<int> after = grid->rowsWithThumbnails();
    ASSERT_FALSE(after.isEmpty());
    // Tile 180 starts the 46th of the 50 lines, so only tiles of the last five lines may hold
    // thumbnails.
    EXPECT_GE(*std::min_element(after.begin(), after.end()), 180);
    EXPECT_EQ(grid->tileModel()->thumbnail(0), nullptr);
    EXPECT_EQ(grid->loadingCount(), 0);
}

// 150 grown by thirty percent is 195, which must still use the old pictures; 196 is the first size
// past the limit.
TEST_F(TileGridTest, GrowingTilesReloadOnlyPastThirtyPercent)
{
    MacTileGrid *grid = showGrid(2, 150);
    const qreal ratio = grid->devicePixelRatioF();
    const auto at = [ratio](int side) { return int(std::ceil(side * ratio)); };
    EXPECT_EQ(m_counting.decodesAt(at(150)), 2);

    grid->setSide(195);
    settle();
    EXPECT_EQ(m_counting.sizes().size(), 2);
    ASSERT_NE(grid->tileModel()->thumbnail(0), nullptr);
    EXPECT_EQ(grid->tileModel()->thumbnail(0)->width(), at(150)); // scaled up on screen

    grid->setSide(196);
    settle();
    EXPECT_EQ(m_counting.decodesAt(at(196)), 2);
    // Measured from the new 196, the limit is about 254, so 240 needs no reload, and neither does
    // shrinking to 120. The total stays at 2 + 2 decodes.
    grid->setSide(240);
    grid->setSide(120);
    settle();
    EXPECT_EQ(m_counting.sizes().size(), 4);
}

TEST_F(TileGridTest, ArrowsMoveSpaceTicksReturnOpens)
{
    MacTileGrid *grid = showGrid(10);
    QSignalSpy opened(grid, &MacTileGrid::openRequested);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    // With four columns, Right goes from 0 to 1 and Down adds 4, giving 5. The next Down reaches
    // 9, the last tile.
    EXPECT_EQ(grid->currentIndex().row(), 5);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down); // past the last line: stays
    EXPECT_EQ(grid->currentIndex().row(), 9);

    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_TRUE(chosen(*grid, 9));
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_FALSE(chosen(*grid, 9));
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toInt(), 9);
}

TEST_F(TileGridTest, TheTickActsAtOnceAClickWaitsForADoubleClickThatOpens)
{
    MacTileGrid *grid = showGrid(8);
    QSignalSpy opened(grid, &MacTileGrid::openRequested);
    QSignalSpy changed(&m_search, &MacPhotoSearch::selectedChanged);

    click(*grid, tickOf(*grid, 2));
    EXPECT_TRUE(chosen(*grid, 2));

    click(*grid, bodyOf(*grid, 5));
    EXPECT_FALSE(chosen(*grid, 5));
    EXPECT_TRUE(grid->awaitsSecondClick());
    // The tick of a plain click follows only when no second click has come, so the test waits for
    // the signal, at most five seconds.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(chosen(*grid, 5));

    // A double click opens the tile and leaves its tick alone.
    send(*grid, QEvent::MouseButtonPress, bodyOf(*grid, 6));
    send(*grid, QEvent::MouseButtonRelease, bodyOf(*grid, 6));
    send(*grid, QEvent::MouseButtonDblClick, bodyOf(*grid, 6));
    send(*grid, QEvent::MouseButtonRelease, bodyOf(*grid, 6));
    EXPECT_FALSE(grid->awaitsSecondClick());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0][0].toInt(), 6);
    EXPECT_FALSE(chosen(*grid, 6));
    // The two changes are the tick on tile 2 and the plain click on tile 5; the double click added
    // none.
    EXPECT_EQ(changed.size(), 2);

    // The enlarge button opens at once.
    const QRect tile = grid->visualRect(grid->model()->index(1, 0));
    click(*grid, MacTileDelegate::enlargeArea(tile).center().toPoint());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1][0].toInt(), 1);
}

TEST_F(TileGridTest, AChoiceMadeElsewhereRepaintsWithoutReloading)
{
    MacTileGrid *grid = showGrid(12);
    const QList<int> before = grid->rowsWithThumbnails();
    const qsizetype decodes = m_counting.sizes().size();
    QSignalSpy changedTiles(grid->tileModel(), &QAbstractItemModel::dataChanged);

    // Goes through the search and not the grid, so the grid has to learn of the choice from it.
    m_search.toggleSelection(grid->tileModel()->matchAt(3).id);
    settle();
    EXPECT_TRUE(grid->model()->index(3, 0).data(MacTileModel::ChosenRole).toBool());
    EXPECT_EQ(grid->rowsWithThumbnails(), before);
    EXPECT_EQ(m_counting.sizes().size(), decodes);

    // A toggle from the grid itself names only its tile.
    changedTiles.clear();
    grid->tileModel()->toggle(4);
    // The first and last index of the signal are both tile 4, so the other tiles need no repaint.
    ASSERT_EQ(changedTiles.size(), 1);
    EXPECT_EQ(changedTiles[0][0].value<QModelIndex>().row(), 4);
    EXPECT_EQ(changedTiles[0][1].value<QModelIndex>().row(), 4);
}

TEST_F(TileGridTest, TheWheelOverTilesScrollsThePage)
{
    MacTileGrid *grid = showGrid(200);
    const QPoint at = bodyOf(*grid, 1);
    // An angle of -120 is one notch down on a common wheel. The grid has to leave the event
    // unaccepted, so that it passes on to the scroll area around it.
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_GT(m_area.verticalScrollBar()->value(), 0);
}

TEST(TileGridFiles, AFileWhoseNameIsNotTextGetsItsThumbnail)
{
    TempDir dir;
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The byte 0xff never occurs in UTF-8, so the path stays a byte array from the file to the
    // match; as text it could lose that byte and name no file.
    const QByteArray path = QFile::encodeName(dir.path()) + "/\xff.png"; // no UTF-8
    ASSERT_TRUE(MediaFixtures::writeFileAt(path, png));

    MacPhotoSearch search(MacPhotoSearch::Dependencies{PictureLibrary(dir.filePath(QStringLiteral("Pictures"))),
                                                       dir.filePath(QStringLiteral("memory"))});
    ThumbnailLoader loader;
    MacTileGrid grid(search, {match(QStringLiteral("odd"), eventOn("SHOW", 2024, 6, 10), std::nullopt, false, path)},
                     loader, 90);
    grid.resize(200, 200);
    grid.show();
    QDeadlineTimer deadline(20000);
    // Thumbnails are asked for while painting and arrive through the event loop, so both are
    // repeated until one is there or the time is up.
    while (!grid.tileModel()->thumbnail(0) && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        grid.viewport()->repaint();
    }
    // The loop may also end on its deadline, so the pointer is checked before it's used below.
    ASSERT_TRUE(grid.tileModel()->thumbnail(0));
    EXPECT_EQ(grid.tileModel()->thumbnail(0)->pixelColor(10, 10), QColor(Qt::magenta));
}
