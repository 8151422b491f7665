// The program's listing and scan over a corpus tree made by sources_corpus:
// the first scan (empty drive memory), a rescan (every file remembered), the
// drive memory's load, and, in the same run, the exiv2 tool printing all
// metadata of the same files as 8 parallel processes. Run it on a
// page-cached tree (an untimed first pass warms it).
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"
#include "sources/metadata_scan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
QString corpus;
QTemporaryDir *memoryBase = nullptr;

// Targets: the first scan reads at least this many times as many files a
// second as the 8 exiv2 processes; the rescan and the memory's load stay
// under these for a hundred thousand files.
constexpr double firstScanOverExiv2 = 3.0;
constexpr double rescanSeconds = 0.5;
constexpr double memoryLoadSeconds = 0.1;
constexpr int exiv2Processes = 8;
constexpr int filesPerExiv2Run = 512;

int listAndScan()
{
    const QList<MacFileEntry> entries = listMediaFiles(corpus);
    MacDriveMemory memory(corpus, memoryBase->path());
    scanEntriesForPrep(entries, memory, {}, [](int, int) {});
    return int(entries.size());
}

void forgetMemory()
{
    QFile::remove(MacDriveMemory::filePath(corpus, memoryBase->path()));
}

void rememberAll()
{
    if (!QFile::exists(MacDriveMemory::filePath(corpus, memoryBase->path())))
        listAndScan();
}

void filesPerSecond(benchmark::State &state, int files)
{
    state.counters["files/s"] = benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["files"] = files;
}

void listing(benchmark::State &state)
{
    int files = 0;
    for (auto _ : state)
        files = int(listMediaFiles(corpus).size());
    filesPerSecond(state, files);
}

void firstScan(benchmark::State &state)
{
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetMemory();
        state.ResumeTiming();
        files = listAndScan();
    }
    filesPerSecond(state, files);
}

void rescan(benchmark::State &state)
{
    rememberAll();
    int files = 0;
    for (auto _ : state)
        files = listAndScan();
    filesPerSecond(state, files);
}

void memoryLoad(benchmark::State &state)
{
    rememberAll();
    for (auto _ : state) {
        MacDriveMemory memory(corpus, memoryBase->path());
        benchmark::DoNotOptimize(memory.lanes());
    }
    state.counters["bytes"] = double(QFileInfo(MacDriveMemory::filePath(corpus, memoryBase->path())).size());
}

BENCHMARK(listing)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(firstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(rescan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(memoryLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Seconds `command` takes in a shell, or a negative number when it fails.
double timeShell(const QString &command, const QByteArray &input)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!process.waitForStarted())
        return -1;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void compareWithExiv2()
{
    const QList<MacFileEntry> entries = listMediaFiles(corpus);
    QByteArray paths;
    for (const MacFileEntry &entry : entries)
        paths += entry.path + '\0';

    forgetMemory();
    const double first = secondsOf([] { listAndScan(); });
    const double ours = double(entries.size()) / first;
    // exiv2 exits non-zero when a file has no metadata; that is no failure here.
    const double exiv2 = timeShell(QStringLiteral("xargs -0 -P%1 -n %2 exiv2 -q -pa; true").arg(exiv2Processes).arg(filesPerExiv2Run),
                                   paths);
    const double again = secondsOf([] { listAndScan(); });
    const double load = secondsOf([] { MacDriveMemory memory(corpus, memoryBase->path()); });

    double loads[3] = {};
    getloadavg(loads, 3);
    std::printf("\n%lld media files; %d cores, %d scan lanes; load average %.1f %.1f %.1f at the end\n",
                static_cast<long long>(entries.size()), QThread::idealThreadCount(), ScanSetup::defaultWideLanes(),
                loads[0], loads[1], loads[2]);
    std::printf("first scan (list + read, empty memory): %8.0f files/s  (%.2f s)\n", ours, first);
    if (exiv2 > 0) {
        const double theirs = double(entries.size()) / exiv2;
        std::printf("exiv2 -pa, %d processes:               %8.0f files/s  (%.2f s)\n", exiv2Processes, theirs, exiv2);
        std::printf("first scan / exiv2:                    %8.1fx   (target >= %.0fx)\n", ours / theirs, firstScanOverExiv2);
    } else {
        std::printf("exiv2 -pa could not run\n");
    }
    std::printf("rescan, every file remembered:         %8.3f s    (target < %.1f s per 100,000 files: %.3f s)\n", again,
                rescanSeconds, again * 100000.0 / double(entries.size()));
    std::printf("drive memory load:                     %8.3f s    (target < %.1f s per 100,000 records: %.3f s)\n", load,
                memoryLoadSeconds, load * 100000.0 / double(entries.size()));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--corpus=")))
            corpus = argument.mid(9);
    }
    if (corpus.isEmpty()) {
        std::fprintf(stderr, "usage: %s --corpus=<folder made by sources_corpus> [benchmark flags]\n", argv[0]);
        return 2;
    }
    QTemporaryDir base;
    memoryBase = &base;
    listAndScan(); // warm the page cache; untimed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compareWithExiv2();
    return 0;
}
