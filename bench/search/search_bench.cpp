// A whole search from memory: a picture library and a folder made by
// sources_corpus, searched once untimed (which fills both drive memories)
// and then timed from start to results, counting the progress updates that
// reach the window's thread.
//   scripts/bench.sh sources_corpus /tmp/lib 106400     (100,000 media files)
//   scripts/bench.sh sources_corpus /tmp/card 21280
//   scripts/bench.sh search_bench --library=/tmp/lib --folder=/tmp/card
#include "model/capture_calendar.h"
#include "search/mac_photo_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr double targetSeconds = 2.0;
constexpr double mostProgressPerSecond = 30;

// The corpus dates its pictures from 10 to 24 June 2023 and places them at
// 24 spots, variant v on day 10 + v % 15; one event per day, at the spot of
// that day's first variant.
QList<MacEvent> corpusEvents()
{
    QList<MacEvent> events;
    for (int day = 10; day <= 24; ++day) {
        MacEvent event;
        event.id = QStringLiteral("EVENT-%1").arg(day);
        event.date = CaptureCalendar::instant(2023, 6, day, 0, 0, 0);
        const int variant = day - 10;
        const double north = variant % 2 ? 1 : -1;
        event.latitude = north * (30 + variant + 15.0 / 60 + 30.0 / 3600);
        event.longitude = -north * (70 + variant + 5.0 / 60);
        event.radiusKm = 5;
        events.append(event);
    }
    return events;
}

struct Run {
    double seconds = 0;
    int progress = 0;
    qsizetype matches = 0;
    qsizetype partials = 0;
    int total = 0;
};

Run search(MacPhotoSearch &engine, const QString &folder)
{
    Run run;
    QEventLoop loop;
    const auto onPhase = QObject::connect(&engine, &MacPhotoSearch::phaseChanged, [&] {
        const SearchPhase phase = engine.phase();
        if (phase.kind == SearchPhase::Kind::listing)
            ++run.progress;
        if (phase.kind == SearchPhase::Kind::searching) {
            ++run.progress;
            run.total = phase.total;
        }
        if (phase.kind == SearchPhase::Kind::done)
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    engine.start(corpusEvents(), true, {{folder, std::nullopt}});
    loop.exec();
    run.seconds = timer.nsecsElapsed() / 1e9;
    QObject::disconnect(onPhase);
    run.matches = engine.matches().size();
    run.partials = engine.partials().size();
    return run;
}

QString argument(int argc, char **argv, const char *name)
{
    const QByteArray prefix = QByteArray("--") + name + '=';
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith(prefix))
            return QString::fromLocal8Bit(argv[i] + prefix.size());
    }
    return {};
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString library = argument(argc, argv, "library");
    const QString folder = argument(argc, argv, "folder");
    if (library.isEmpty() || folder.isEmpty()) {
        std::fprintf(stderr, "usage: %s --library=<folder> --folder=<folder>, both made by sources_corpus\n", argv[0]);
        return 2;
    }
    QTemporaryDir memory;
    MacPhotoSearch engine({PictureLibrary(library), memory.path()});

    const Run first = search(engine, folder);
    std::printf("first search (reads every file): %.2f s, %d items\n", first.seconds, first.total);
    Run best;
    best.seconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        const Run again = search(engine, folder);
        if (again.seconds < best.seconds)
            best = again;
    }
    const double rate = best.progress / best.seconds;
    std::printf("search from memory: %d items, %lld full and %lld partial matches\n", best.total,
                static_cast<long long>(best.matches), static_cast<long long>(best.partials));
    std::printf("  best of 3: %.3f s   (target < %.1f s)   %s\n", best.seconds, targetSeconds,
                best.seconds < targetSeconds ? "met" : "MISSED");
    std::printf("  progress updates on the window's thread: %d, %.1f a second   (target <= ~%.0f)   %s\n",
                best.progress, rate, mostProgressPerSecond, rate <= mostProgressPerSecond + 1 ? "met" : "MISSED");
    return 0;
}
