// The results' tile grid on the offscreen platform, in a scrolling page of
// 1000 × 900 points like the archive screen's: one tick with 200,000 matches
// chosen, through the grid and up to the next paint (it must stay well under
// one 16 ms frame), and building and first painting a grid of 100,000 tiles.
#include "screens/archive_search/mac_tile_grid.h"
#include "screens/archive_search/mac_tile_model.h"
#include "search/mac_photo_search.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// Times the tile grid and the selection behind it on made-up matches. sampleMatches() supplies the
// data, and Page puts a grid over a real search object into a scroll area, with thumbnails from
// the one loader that plainLoader() shares between benchmarks. A page has to be shown before its
// grid is used, since show() creates it; nextFrame() then lets Qt deliver pending events, while
// paint() draws the whole page into an image.
QList<MacMatch> sampleMatches(int count)
{
    auto event = std::make_shared<MacEvent>();
    event->id = QStringLiteral("SHOW");
    event->name = QStringLiteral("Harbour Lights");
    event->date = QDateTime(QDate(2024, 8, 17), QTime(20, 0), QTimeZone::utc());
    QList<MacMatch> matches;
    matches.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<MacItem>();
        // Folders hold 9,999 names each, so keys stay unique: i = 9998 gives 100/IMG_9998.JPG and
        // i = 9999 gives 101/IMG_0000.JPG.
        item->key = QStringLiteral("/media/card/DCIM/%1/IMG_%2.JPG").arg(100 + i / 9999).arg(i % 9999, 4, 10, QChar(u'0'));
        item->file = item->key.toUtf8();
        item->isVideo = i % 23 == 0;
        item->duration = item->isVideo ? 42 : 0;
        // Every 17th match has both the flag and a reason, the others neither. Match 0 is also a
        // video, so it combines both special cases.
        matches.append({MacMatch::idOf(item->key, event->id), item, event, i % 17 == 0,
                        i % 17 == 0 ? std::optional(QStringLiteral("no_gps")) : std::nullopt});
    }
    return matches;
}

QStringList idsOf(const QList<MacMatch> &matches)
{
    QStringList ids;
    ids.reserve(matches.size());
    for (const MacMatch &match : matches)
        ids.append(match.id);
    return ids;
}

// Thumbnails arrive as plain squares, at once: the bench times the grid, not decoding.
ThumbnailLoader &plainLoader()
{
    // Static, so it outlives every page whose grid was given a reference to it. The decoder
    // ignores path and fit and fills an image of exactly the size asked for, so the made-up paths
    // need not exist.
    static ThumbnailLoader loader(64 << 20, 2, [](const QByteArray &, QSize pixels, ThumbnailFit) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(QColor(60, 90, 140));
        return image;
    });
    return loader;
}

// The order of members matters: search takes its paths from dir, and area, which owns the grid
// through its content widget, is destroyed before the search the grid was built with.
struct Page {
    QTemporaryDir dir;
    MacPhotoSearch search{MacPhotoSearch::Dependencies{PictureLibrary(dir.filePath(QStringLiteral("Pictures"))),
                                                       dir.filePath(QStringLiteral("memory"))}};
    QScrollArea area;
    MacTileGrid *grid = nullptr;

    void show(const QList<MacMatch> &matches)
    {
        grid = new MacTileGrid(search, matches, plainLoader(), 150);
        auto *content = new QWidget;
        // The layout is in place before setWidget(), as QScrollArea requires, and adding the grid
        // to it makes content the grid's parent. The grid pointer therefore owns nothing.
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(28, 28, 28, 28);
        column->addWidget(grid);
        area.setWidgetResizable(true);
        area.setWidget(content);
        area.resize(1000, 900);
        area.show();
    }
    void paint()
    {
        // Kept between calls, so only the first paint pays for allocating the image. Its size must
        // match the one show() gives the area.
        static QImage frame(QSize(1000, 900), QImage::Format_ARGB32_Premultiplied);
        area.render(&frame);
    }
    // What the window does on its next frame: repaint the dirty parts.
    void nextFrame()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

void BM_ToggleWith200kChosen(benchmark::State &state)
{
    const QList<MacMatch> matches = sampleMatches(200000);
    Page page;
    // Everything is chosen before the grid exists, so the grid starts out with the full selection
    // and the loop measures single changes to it.
    page.search.select(idsOf(matches));
    page.show(matches);
    page.nextFrame();
    page.paint();
    page.grid->setFocus();
    // Space acts on the current tile, so one is set before timing starts. Row 3 is an ordinary
    // photo, neither a video nor flagged.
    page.grid->setCurrentIndex(page.grid->model()->index(3, 0));
    page.nextFrame();
    // Arg 0 times the key press and the event handling after it; Arg 1 renders the whole page
    // instead, whatever had changed.
    const bool fullRepaint = state.range(0) != 0;
    for (auto _ : state) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(page.grid, &space);
        if (fullRepaint)
            page.paint();
        else
            page.nextFrame();
    }
    state.counters["chosen"] = double(page.search.selected().size());
    state.counters["thumbs"] = double(page.grid->rowsWithThumbnails().size());
    // The loader is shared, so this counts requests still pending from any page, not just this
    // one.
    state.counters["waiting"] = double(plainLoader().pendingCount());
    state.SetLabel(fullRepaint ? "toggle + whole page painted" : "toggle + next frame");
}
BENCHMARK(BM_ToggleWith200kChosen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The selection set alone: one toggle among 200,000 chosen ids.
void BM_SearchToggleOnly(benchmark::State &state)
{
    const QList<MacMatch> matches = sampleMatches(200000);
    Page page;
    page.search.select(idsOf(matches));
    // The same match as row 3 above, toggled without a grid on show, which separates the cost of
    // the selection from that of the tiles.
    const QString id = matches[3].id;
    for (auto _ : state)
        page.search.toggleSelection(id);
}
BENCHMARK(BM_SearchToggleOnly)->Unit(benchmark::kMicrosecond);

void BM_FirstPaint100kTiles(benchmark::State &state)
{
    const QList<MacMatch> matches = sampleMatches(100000);
    for (auto _ : state) {
        // A new page for each iteration, so its temporary folder, search object and grid all count
        // towards the time; the matches are made once beforehand.
        Page page;
        page.show(matches);
        page.nextFrame();
        page.paint();
        benchmark::DoNotOptimize(page.grid->height());
        state.PauseTiming();
        page.area.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint100kTiles)->Unit(benchmark::kMillisecond);

} // namespace
