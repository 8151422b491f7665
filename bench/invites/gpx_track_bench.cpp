// Reading and thinning a long GPX course: 100,000 track points with elevation
// and time, wandering like a runner's watch trace; the editor's reading of
// such a file off the window's thread; and a broken file whose point tags
// never close.
#include "invites/gpx_course_file.h"
#include "invites/route_geometry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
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

// The editor's import of the long course from a file: read, parsed, thinned
// and measured on a worker while the window's thread runs its event loop.
// "stall_ms" is the longest the window's thread went without turning (a
// 1 ms timer), which is what the user would feel.
void BM_ReadCourseInBackground(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "gpx_track_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long_run.gpx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(course().toUtf8()) < 0) {
        state.SkipWithError("can't write the course file");
        return;
    }
    file.close();

    qint64 longestStall = 0;
    qsizetype kept = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.restart());
        });
        sinceTick.start();
        tick.start();
        bool done = false;
        auto import = [&]() -> QCoro::Task<> {
            const GpxCourseFile::Reading reading = co_await GpxCourseFile::readInBackground(path);
            kept = reading.course ? reading.course->line.size() : 0;
            done = true;
            loop.quit();
        };
        QCoro::Task<> task = import();
        if (!done)
            loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["kept"] = double(kept);
    state.counters["stall_ms"] = double(longestStall);
}
BENCHMARK(BM_ReadCourseInBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 point tags of which none is ever closed by a ">".
void BM_ParseNeverClosedTags(benchmark::State &state)
{
    QString text;
    text.reserve(kPoints * 32);
    for (int i = 0; i < kPoints; ++i)
        text += QStringLiteral(R"(<trkpt lat="40.%1" lon="-73.97" )").arg(i, 6, 10, QChar(u'0'));
    for (auto _ : state) {
        QList<GeoPosition> track = RouteGeometry::parseGPXTrack(text);
        benchmark::DoNotOptimize(track);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ParseNeverClosedTags)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
