// Drawing on the event editor's map as a mouse reports it, 120 moves a
// second: each iteration is one move delivered to the map of the match-area
// card, whose stroke input turns it into a coordinate, whose controller keeps
// it and shows the longer stroke, and one redraw of the map, at device pixel
// ratios 1 and 2. A move must cost well under the 8.3 ms between two moves.
// The stroke grows through the run (a point kept at almost every move), so
// the redraw of a long stroke is part of the figure; the tiles come from the
// stand-in cloud.
#include "invites/place_search.h"
#include "map/map_tile_source.h"
#include "map/map_view.h"
#include "platform/app_config.h"
#include "platform/http_client.h"
#include "screens/event_editor/event_area_card.h"
#include "screens/event_editor/event_area_controller.h"
#include "support/dev_cloud.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

const QSize kCardSize(560, 480);
constexpr double kMoveIntervalMs = 1000.0 / 120;

DevCloud &strokeCloud()
{
    static DevCloud server;
    return server;
}

void sendMove(QWidget &map, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, map.mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&map, &event);
}

// Where the pointer is at the given move: a slow spiral out from the
// middle, some 4 pixels (more than the 8 m a point must move) per move.
QPointF pointerAt(int move, QSizeF view)
{
    const double turn = std::sqrt(double(move)) * 0.9;
    const double reach = std::min(view.width(), view.height()) * 0.45 * std::min(1.0, move / 3000.0 + 0.05);
    return {view.width() / 2 + reach * std::cos(turn * std::numbers::pi),
            view.height() / 2 + reach * std::sin(turn * std::numbers::pi)};
}

void BM_StrokeAt120MovesASecond(benchmark::State &state)
{
    const int ratio = int(state.range(0));
    QTemporaryDir cache;
    AppConfig config;
    config.nominatimUrl = strokeCloud().nominatimUrl();
    HttpClient http;
    PlaceSearch places(http, config);
    EventAreaController area(places);
    area.setVenue(EventAreaRules::ChosenVenue{QStringLiteral("Madison Square Garden"), {40.7505, -73.9934}});
    area.selectAreaMode(EventAreaRules::AreaMode::draw);
    EventAreaCard card(area, new MapTileSource(strokeCloud().mapTilesUrl(), "Loomvale/1.0", cache.path()));
    card.resize(kCardSize);
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.show();
    QCoreApplication::sendPostedEvents();
    MapView &map = *card.map();
    const auto *tiles = map.findChild<MapTileSource *>();
    while (tiles->requestsUnderWay() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    area.setDrawTool(EventAreaRules::DrawTool::shape);
    QImage frame(map.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    int move = 0;
    sendMove(map, QEvent::MouseButtonPress, pointerAt(move, map.size()));
    for (auto _ : state) {
        sendMove(map, QEvent::MouseMove, pointerAt(++move, map.size()));
        map.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["points"] = double(area.drawPoints().size());
    state.counters["budget_ms"] = kMoveIntervalMs;
    sendMove(map, QEvent::MouseButtonRelease, pointerAt(move, map.size()));
}
BENCHMARK(BM_StrokeAt120MovesASecond)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The release that ends a long stroke: thinning it and turning it into the
// area, framing the camera on it and drawing the map once.
void BM_FinishingALongStroke(benchmark::State &state)
{
    const int points = int(state.range(0));
    QTemporaryDir cache;
    AppConfig config;
    HttpClient http;
    PlaceSearch places(http, config);
    EventAreaController area(places);
    area.selectAreaMode(EventAreaRules::AreaMode::draw);
    EventAreaCard card(area, new MapTileSource(strokeCloud().mapTilesUrl(), "Loomvale/1.0", cache.path()));
    card.resize(kCardSize);
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.show();
    MapView &map = *card.map();
    map.setRegion({{40.7505, -73.9934}, 0.03, 0.03});
    QImage frame(map.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        area.setDrawTool(EventAreaRules::DrawTool::shape);
        for (int i = 0; i < points; ++i) {
            const double angle = 2 * std::numbers::pi * i / points;
            const double reach = 0.012 * (1 + 0.1 * std::sin(angle * 9));
            area.appendDrawPoint({40.7505 + reach * std::sin(angle), -73.9934 + 1.3 * reach * std::cos(angle)});
        }
        state.ResumeTiming();
        area.finishDrawing();
        map.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["kept"] = double(area.draft() ? area.draft()->geo->polygon->first().size() : 0);
}
BENCHMARK(BM_FinishingALongStroke)->ArgName("points")->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
