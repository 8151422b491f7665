// One drive-memory figure measured once in a fresh process, as a user meets
// it when a search starts: a benchmark's loop reuses a heap that earlier
// rounds grew and a library state they set up, which hides most of the cost.
//   sources_memory_once load   --corpus=<dir> --memory=<base dir>
//   sources_memory_once rescan --corpus=<dir> --memory=<base dir>
// "load" reads the corpus's memory file; "rescan" lists the corpus and scans
// it with that memory, every file remembered. Prints the seconds taken.
// sources_scan_bench runs it several times.
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"
#include "sources/metadata_scan.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString mode, corpus, memoryBase;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--corpus=")))
            corpus = argument.mid(9);
        else if (argument.startsWith(QStringLiteral("--memory=")))
            memoryBase = argument.mid(9);
        else
            mode = argument;
    }
    if ((mode != QStringLiteral("load") && mode != QStringLiteral("rescan")) || corpus.isEmpty() || memoryBase.isEmpty()) {
        std::fprintf(stderr, "usage: %s load|rescan --corpus=<dir> --memory=<base dir>\n", argv[0]);
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    // Timed up to the result, not the freeing that follows.
    std::optional<QList<MacFileEntry>> entries;
    if (mode == QStringLiteral("rescan"))
        entries = listMediaFiles(corpus);
    MacDriveMemory memory(corpus, memoryBase);
    if (entries)
        scanEntriesForPrep(*entries, memory, {}, [](int, int) {});
    std::printf("%.6f\n", double(timer.nsecsElapsed()) / 1e9);
    return 0;
}
