// The search's matching path measured through MacPhotoSearch itself: a drive
// whose 1,000,000 files are all remembered in its drive memory, searched for
// the 50 events of the matcher benchmark (outlines and routes included), from
// start to results. The same search for one event that no file fits in time
// costs everything but the matching (the memory's load and look-ups, the
// hand-over of the results), so the difference of the two is what matching
// costs. Prints the best of three runs of each.
//   scripts/bench.sh search_remembered_bench [--items=N]
#include "fixtures/match_scene.h"
#include "model/capture_calendar.h"
#include "platform/json_codec.h"
#include "search/mac_photo_search.h"
#include "sources/mac_drive_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr double targetSeconds = 1.0;
constexpr qint64 fileBytes = 3'000'000;
constexpr double modified = 1'717'000'000;

// A drive memory that knows every item as a file under `root`, and the
// listing of those files.
QList<MacFileEntry> rememberAll(const std::vector<MacItem> &items, const QString &root, const QString &memoryBase)
{
    QList<MacFileEntry> entries;
    entries.reserve(qsizetype(items.size()));
    QList<std::pair<QByteArray, MacDriveMemory::Record>> records;
    records.reserve(qsizetype(items.size()));
    MacDriveMemory memory(root, memoryBase);
    for (const MacItem &item : items) {
        const MacFileEntry entry{*item.file, fileBytes, modified};
        MacFileInfo facts;
        facts.date = item.date;
        facts.lat = item.lat;
        facts.lon = item.lon;
        facts.hasCapture = true;
        records.append({memory.recordKey(entry), MacDriveMemory::Record::of(entry, facts)});
        entries.append(entry);
    }
    memory.store(records);
    memory.save();
    return entries;
}

struct Run {
    double seconds = 1e9;
    qsizetype matches = 0;
    qsizetype partials = 0;
};

Run search(MacPhotoSearch &engine, const QList<MacEvent> &events, const QString &root, const QList<MacFileEntry> &entries)
{
    QEventLoop loop;
    const auto onPhase = QObject::connect(&engine, &MacPhotoSearch::phaseChanged, [&] {
        if (engine.phase().kind == SearchPhase::Kind::done)
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    engine.start(events, false, {{root, entries}});
    loop.exec();
    Run run{timer.nsecsElapsed() / 1e9, engine.matches().size(), engine.partials().size()};
    QObject::disconnect(onPhase);
    return run;
}

Run bestOfThree(MacPhotoSearch &engine, const QList<MacEvent> &events, const QString &root,
                const QList<MacFileEntry> &entries)
{
    Run best;
    for (int i = 0; i < 3; ++i) {
        const Run run = search(engine, events, root, entries);
        if (run.seconds < best.seconds)
            best = run;
    }
    return best;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int count = 1'000'000;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--items="))
            count = std::atoi(argv[i] + 8);
    }
    QTemporaryDir work;
    const QString root = work.filePath(QStringLiteral("drive"));
    const QString memoryBase = work.filePath(QStringLiteral("memory"));
    QDir().mkpath(root);

    QRandomGenerator random(2024);
    const QList<MacEvent> events = MatchScene::events(random);
    const QList<MacFileEntry> entries = rememberAll(MatchScene::items(events, count, root, random), root, memoryBase);

    MacEvent elsewhere;
    elsewhere.id = QStringLiteral("ELSEWHERE");
    elsewhere.date = CaptureCalendar::instant(1990, 1, 1, 0, 0, 0);
    elsewhere.latitude = 0;
    elsewhere.longitude = 0;
    elsewhere.radiusKm = 1;

    MacPhotoSearch engine({PictureLibrary(work.filePath(QStringLiteral("no library"))), memoryBase});
    const Run matched = bestOfThree(engine, events, root, entries);
    const Run unmatched = bestOfThree(engine, {elsewhere}, root, entries);
    const double matching = matched.seconds - unmatched.seconds;
    std::printf("search of %d remembered files x %d events: %lld full and %lld partial matches\n", count,
                int(events.size()), static_cast<long long>(matched.matches), static_cast<long long>(matched.partials));
    std::printf("  whole search, best of 3:            %.3f s\n", matched.seconds);
    std::printf("  same search, one event none fits:   %.3f s\n", unmatched.seconds);
    std::printf("  matching (the difference):          %.3f s   (target < %.1f s)   %s\n", matching, targetSeconds,
                matching < targetSeconds ? "met" : "MISSED");
    return 0;
}
