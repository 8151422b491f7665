// The program's own listing and scan over a corpus tree, first with an empty
// drive memory and then with a full one, against exiftool -fast2 and the
// exiv2 tool reading the same date and GPS tags of the same files in one
// process each. Run on a page-cached tree (the first, untimed pass warms it).
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"
#include "sources/metadata_scan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
QString corpus;
QTemporaryDir *memoryBase = nullptr;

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

void firstScan(benchmark::State &state)
{
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetMemory();
        state.ResumeTiming();
        files = listAndScan();
    }
    state.counters["files/s"] = benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void rescanWithMemory(benchmark::State &state)
{
    forgetMemory();
    listAndScan();
    int files = 0;
    for (auto _ : state)
        files = listAndScan();
    state.counters["files/s"] = benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(firstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(rescanWithMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Seconds one run of a tool takes over the files, or a negative number when it cannot run.
double timeTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void compareWithReferenceTools()
{
    QStringList files;
    for (const MacFileEntry &entry : listMediaFiles(corpus))
        files.append(entry.path);
    const QStringList tags{QStringLiteral("-DateTimeOriginal"), QStringLiteral("-GPSLatitude"), QStringLiteral("-GPSLongitude")};

    QElapsedTimer timer;
    forgetMemory();
    timer.start();
    const int scanned = listAndScan();
    const double ours = scanned / (timer.nsecsElapsed() / 1e9);

    // exiftool takes its file list from a file, so any number of files fits one process.
    QTemporaryFile list;
    list.open();
    list.write(files.join(u'\n').toUtf8());
    list.flush();
    const double exiftool = timeTool(QStringLiteral("exiftool"),
                                     QStringList{QStringLiteral("-fast2"), QStringLiteral("-q")} + tags
                                         + QStringList{QStringLiteral("-@"), list.fileName()});
    const double exiv2 = timeTool(QStringLiteral("exiv2"),
                                  QStringList{QStringLiteral("-q"), QStringLiteral("-g"), QStringLiteral("Exif.Photo.DateTimeOriginal"),
                                              QStringLiteral("-g"), QStringLiteral("Exif.GPSInfo.GPSLatitude"), QStringLiteral("-g"),
                                              QStringLiteral("Exif.GPSInfo.GPSLongitude"), QStringLiteral("pr")} + files);
    std::printf("\n%lld media files, %d lanes on an internal volume\n", static_cast<long long>(files.size()), ScanSetup::defaultWideLanes());
    std::printf("first scan (list + read, empty memory): %10.0f files/s\n", ours);
    for (const auto &[name, seconds] : {std::pair("exiftool -fast2", exiftool), std::pair("exiv2 tool", exiv2)}) {
        if (seconds <= 0) {
            std::printf("%-16s could not run\n", name);
            continue;
        }
        const double rate = files.size() / seconds;
        std::printf("%-16s %10.0f files/s   first scan is %.1fx\n", name, rate, ours / rate);
    }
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
    compareWithReferenceTools();
    return 0;
}
