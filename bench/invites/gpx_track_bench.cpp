// Reading and thinning a long GPX course: 100,000 track points with elevation
// and time, wandering like a runner's watch trace.
#include "invites/route_geometry.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>

namespace {

constexpr int kPoints = 100'000;

QString longCourse()
{
    QString gpx = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="bench" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>Long run</name><trkseg>
)");
    gpx.reserve(kPoints * 110);
    double lat = 40.66;
    double lon = -73.97;
    for (int i = 0; i < kPoints; ++i) {
        // About 3 m a step, turning slowly, with a little GPS jitter.
        const double heading = i * 0.002;
        lat += std::sin(heading) * 0.00003 + std::sin(i * 1.7) * 0.000002;
        lon += std::cos(heading) * 0.00004 + std::cos(i * 2.3) * 0.000002;
        gpx += QStringLiteral(R"(<trkpt lat="%1" lon="%2"><ele>%3</ele><time>2024-05-19T10:%4:%5Z</time></trkpt>
)")
                   .arg(QString::number(lat, 'f', 7), QString::number(lon, 'f', 7), QString::number(20 + i % 7),
                        QString::number(i / 60 % 60).rightJustified(2, u'0'),
                        QString::number(i % 60).rightJustified(2, u'0'));
    }
    return gpx + QStringLiteral("</trkseg></trk></gpx>\n");
}

const QString &course()
{
    static const QString text = longCourse();
    return text;
}

void BM_ParseGPXTrack(benchmark::State &state)
{
    const QString &text = course();
    for (auto _ : state) {
        QList<GeoPosition> track = RouteGeometry::parseGPXTrack(text);
        benchmark::DoNotOptimize(track);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["points"] = double(RouteGeometry::parseGPXTrack(text).size());
}
BENCHMARK(BM_ParseGPXTrack)->Unit(benchmark::kMillisecond);

void BM_SimplifyTrack(benchmark::State &state)
{
    const QList<GeoPosition> track = RouteGeometry::parseGPXTrack(course());
    QList<GeoPosition> simplified;
    for (auto _ : state) {
        simplified = RouteGeometry::simplifyTrack(track, 0.02);
        benchmark::DoNotOptimize(simplified);
    }
    state.SetItemsProcessed(state.iterations() * track.size());
    state.counters["kept"] = double(simplified.size());
}
BENCHMARK(BM_SimplifyTrack)->Unit(benchmark::kMillisecond);

// What the event editor does with a chosen file: parse, thin, measure.
void BM_ImportCourse(benchmark::State &state)
{
    const QString &text = course();
    for (auto _ : state) {
        const QList<GeoPosition> line = RouteGeometry::simplifyTrack(RouteGeometry::parseGPXTrack(text), 0.02);
        benchmark::DoNotOptimize(RouteGeometry::startFinishPieces(line));
        benchmark::DoNotOptimize(RouteGeometry::trackLengthKm(line));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ImportCourse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
