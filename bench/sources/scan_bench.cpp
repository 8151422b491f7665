// The program's listing and scan over a corpus tree made by sources_corpus:
// the first scan (empty drive memory), a rescan (every file remembered), the
// drive memory's load, and, in the same run, the exiv2 tool printing all
// metadata of the same files as 8 parallel processes, both on a page-cached
// tree (an untimed first pass warms it) and cold: every file dropped from
// the page cache first (posix_fadvise, so no root is needed; the folders stay
// cached), which is what a first scan of a drive meets. Cold figures mean
// most on a corpus of real sizes (sources_corpus --real-sizes). The memory's
// load and the rescan are also timed once each in fresh processes
// (sources_memory_once), since a loop's later rounds reuse a grown heap.
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"
#include "sources/metadata_scan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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
constexpr int freshProcessRuns = 5;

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

// Takes the files out of the page cache, so the next reads come from the
// disk. Written pages are flushed first: dirty ones would stay.
void dropFromPageCache(const QList<MacFileEntry> &entries)
{
    for (const MacFileEntry &entry : entries) {
        const int fd = ::open(entry.path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Bytes read from storage so far by this process, or by its waited-for
// children (exiv2 under xargs), read-ahead included.
double bytesReadFromDisk(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_inblock) * 512;
}

struct Timed {
    double seconds = 0;
    double bytesRead = 0;
};

Timed timeOurs(const std::function<void()> &work)
{
    const double before = bytesReadFromDisk(RUSAGE_SELF);
    const double seconds = secondsOf(work);
    return {seconds, bytesReadFromDisk(RUSAGE_SELF) - before};
}

Timed timeExiv2(const QByteArray &paths)
{
    const double before = bytesReadFromDisk(RUSAGE_CHILDREN);
    // exiv2 exits non-zero when a file has no metadata; that is no failure here.
    const double seconds = timeShell(
        QStringLiteral("xargs -0 -P%1 -n %2 exiv2 -q -pa; true").arg(exiv2Processes).arg(filesPerExiv2Run), paths);
    return {seconds, bytesReadFromDisk(RUSAGE_CHILDREN) - before};
}

void printScanAgainstExiv2(const char *label, qsizetype files, Timed ours, Timed exiv2)
{
    const double oursRate = double(files) / ours.seconds;
    std::printf("%s first scan: %8.0f files/s  (%.2f s, %6.1f KiB read a file)\n", label, oursRate, ours.seconds,
                ours.bytesRead / 1024 / double(files));
    if (exiv2.seconds <= 0) {
        std::printf("%s exiv2 -pa could not run\n", label);
        return;
    }
    const double theirs = double(files) / exiv2.seconds;
    std::printf("%s exiv2 -pa:  %8.0f files/s  (%.2f s, %6.1f KiB read a file), %d processes\n", label, theirs,
                exiv2.seconds, exiv2.bytesRead / 1024 / double(files), exiv2Processes);
    std::printf("%s first scan / exiv2: %5.1fx   (target >= %.0fx)   %s\n", label, oursRate / theirs,
                firstScanOverExiv2, oursRate / theirs >= firstScanOverExiv2 ? "met" : "MISSED");
}

// The median of a few runs of sources_memory_once, each in a fresh process;
// negative when it could not run.
double freshProcessSeconds(const QString &mode)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/sources_memory_once");
    std::vector<double> runs;
    for (int i = 0; i < freshProcessRuns; ++i) {
        QProcess process;
        process.start(program, {mode, QStringLiteral("--corpus=") + corpus, QStringLiteral("--memory=") + memoryBase->path()});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return -1;
        runs.push_back(process.readAllStandardOutput().trimmed().toDouble());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Judged against its target only on a corpus of 100,000 media files or
// more: a process's fixed costs would swamp a smaller one's figure.
void printOneShot(const char *label, double seconds, double target, qsizetype count)
{
    if (seconds < 0) {
        std::printf("%s could not run\n", label);
        return;
    }
    if (count < 100000) {
        std::printf("%s %8.3f s    (target < %.1f s for 100,000 files: not judged here)\n", label, seconds, target);
        return;
    }
    const double per100k = seconds * 100000.0 / double(count);
    std::printf("%s %8.3f s    (%.3f s per 100,000 files; target < %.1f s)   %s\n", label, seconds, per100k, target,
                per100k < target ? "met" : "MISSED");
}

void compareWithExiv2()
{
    const QList<MacFileEntry> entries = listMediaFiles(corpus);
    QByteArray paths;
    for (const MacFileEntry &entry : entries)
        paths += entry.path + '\0';

    forgetMemory();
    const Timed warm = timeOurs([] { listAndScan(); });
    const Timed warmExiv2 = timeExiv2(paths);

    forgetMemory();
    dropFromPageCache(entries);
    const Timed cold = timeOurs([] { listAndScan(); });
    dropFromPageCache(entries);
    const Timed coldExiv2 = timeExiv2(paths);

    const double again = secondsOf([] { listAndScan(); });
    const double load = secondsOf([] { MacDriveMemory memory(corpus, memoryBase->path()); });
    const double freshLoad = freshProcessSeconds(QStringLiteral("load"));
    const double freshRescan = freshProcessSeconds(QStringLiteral("rescan"));

    double loads[3] = {};
    getloadavg(loads, 3);
    std::printf("\n%lld media files; %d cores, %d scan lanes; load average %.1f %.1f %.1f at the end\n",
                static_cast<long long>(entries.size()), QThread::idealThreadCount(), ScanSetup::defaultWideLanes(),
                loads[0], loads[1], loads[2]);
    printScanAgainstExiv2("warm", entries.size(), warm, warmExiv2);
    printScanAgainstExiv2("cold", entries.size(), cold, coldExiv2);
    std::printf("in this process, after the loops above:\n");
    std::printf("  rescan, every file remembered: %8.3f s\n  drive memory load:             %8.3f s\n", again, load);
    std::printf("once in a fresh process (median of %d):\n", freshProcessRuns);
    printOneShot("  rescan, every file remembered:", freshRescan, rescanSeconds, entries.size());
    printOneShot("  drive memory load:            ", freshLoad, memoryLoadSeconds, entries.size());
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
