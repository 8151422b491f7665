// The several-races results grid on the offscreen platform, in a scrolling
// page of 1000 × 900 points: one event with 5,000 matches from a scan. Times
// one toggle through the grid up to the next paint, and building and first
// painting the grid; both must stay under one 16 ms frame.
#include "multi_race_scene.h"
#include "platform/clock.h"
#include "platform/ui_application.h"
#include "screens/multi_race/match_tile_grid.h"
#include "screens/multi_race/match_tile_model.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMatches = 5000;

class BenchNoSleep final : public SleepInhibitor {
public:
    void acquire(const QString &) override {}
    void release() override {}
};

// Thumbnails arrive as plain squares, at once: the bench times the grid, not decoding.
ThumbnailLoader &plainTiles()
{
    static ThumbnailLoader loader(64 << 20, 2, [](const QByteArray &, QSize pixels, ThumbnailFit) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(QColor(60, 90, 140));
        return image;
    });
    return loader;
}

// A scanner holding 5,000 matches of one event, all selected.
struct ScannedRace {
    UIApplication application{std::make_unique<BenchNoSleep>()};
    ConcertShow show = MultiRaceScene::archives(1, 1).first().archiveEvents.first().asConcertShow();
    PhotoScanner scanner{MultiRaceScene::inMemory(MultiRaceScene::libraryAt({show}, kMatches), application,
                                                  SystemClock::instance())};

    ScannedRace() { MultiRaceScene::scan(scanner, {show}); }
};

struct GridPage {
    QScrollArea area;
    MatchTileGrid *grid = nullptr;

    void show(ScannedRace &race)
    {
        grid = new MatchTileGrid(race.scanner, race.show.id, plainTiles());
        auto *content = new QWidget;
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
        static QImage frame(QSize(1000, 900), QImage::Format_ARGB32_Premultiplied);
        area.render(&frame);
    }
    void nextFrame()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

void BM_ToggleAmong5000(benchmark::State &state)
{
    ScannedRace race;
    GridPage page;
    page.show(race);
    page.nextFrame();
    page.paint();
    page.grid->setFocus();
    page.grid->setCurrentIndex(page.grid->model()->index(3, 0));
    page.nextFrame();
    for (auto _ : state) {
        QKeyEvent toggle(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(page.grid, &toggle);
        page.nextFrame();
    }
    state.counters["matches"] = double(page.grid->tileModel()->rowCount());
    state.counters["selected"] = double(race.scanner.selectedCount());
}
BENCHMARK(BM_ToggleAmong5000)->Unit(benchmark::kMicrosecond);

void BM_FirstPaintOf5000(benchmark::State &state)
{
    ScannedRace race;
    for (auto _ : state) {
        GridPage page;
        page.show(race);
        page.nextFrame();
        page.paint();
        state.counters["rows"] = double(page.grid->tileModel()->rowCount());
    }
}
BENCHMARK(BM_FirstPaintOf5000)->Unit(benchmark::kMicrosecond);

} // namespace
