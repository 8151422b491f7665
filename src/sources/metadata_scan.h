#pragma once

#include "platform/clock.h"
#include "sources/mac_drive_memory.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"
#include "sources/volume_info.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

class QThreadPool;

using FoundFiles = QList<std::pair<MacFileEntry, MacFileInfo>>;
using ChunkReader = std::function<QList<ChunkItem>(const QList<MacFileEntry> &, std::stop_token)>;

// What a scan takes from its surroundings; tests replace parts of it.
struct ScanSetup {
    // The larger of 4 and the processor count.
    static int defaultWideLanes();

    int wideLanes = defaultWideLanes();
    std::function<bool(const QString &)> isInternalVolume = VolumeInfo::isInternal;
    // Read from the scan's threads: it must be safe to call from any thread.
    const Clock *clock = &SystemClock::instance();
    ChunkReader readChunk = [](const QList<MacFileEntry> &entries, std::stop_token stop) {
        return MacFileInfo::readChunk(entries, std::move(stop));
    };
};

// Turns the listed files of one folder or drive into capture facts. What the
// folder's drive memory knows is taken from it; every other file is read in
// chunks of 32 by several chunk readers at once. The number of readers (lanes)
// is the wide count on an internal volume; elsewhere a two-pass calibration
// picks 2 or wide once and the root's memory remembers it.
//
// run() blocks its caller, which is expected to be a background thread; both
// callbacks are called on that thread, one at a time. A stop request ends the
// scan between files and chunks, and the memory is written once more so it
// holds everything read so far.
class MetadataScan {
public:
    using OnFound = std::function<void(const FoundFiles &)>;
    using OnProgress = std::function<void(int done, int total, std::optional<double> secondsLeft)>;

    static constexpr int filesPerChunk = 32;
    static constexpr int calibrationChunks = 8;
    static constexpr int narrowLanes = 2;
    static constexpr double wideMustBeat = 1.1;
    static constexpr int filesBetweenSaves = 5000;
    static constexpr int filesBeforeEstimate = 100;
    static constexpr double secondsBeforeEstimate = 5.0;
    // A remembered lane count above this comes only from a damaged file.
    static constexpr int mostLanes = 64;

    MetadataScan(MacDriveMemory &memory, std::stop_token stop, ScanSetup setup = {});
    ~MetadataScan();

    void run(const QList<MacFileEntry> &entries, const OnFound &onFound, const OnProgress &onProgress);

private:
    int chooseLanes();
    int calibrate();
    // One group of chunk readers, at most `lanes` in flight and `limit` in
    // all; returns the number of files it read.
    int runLanes(int lanes, int limit);
    double secondsSince(Clock::SteadyTime start) const;
    void finishChunk(const QList<ChunkItem> &items);

    MacDriveMemory &m_memory;
    std::stop_token m_stop;
    ScanSetup m_setup;
    OnFound m_onFound;
    OnProgress m_onProgress;

    QList<QList<MacFileEntry>> m_chunks;
    qsizetype m_next = 0;
    int m_total = 0;
    int m_done = 0;
    int m_readCount = 0;
    int m_sinceSave = 0;
    Clock::SteadyTime m_start;
    std::unique_ptr<QThreadPool> m_pool;
};

// The Get-ready scan: fills the folder's memory ahead of any search and
// reports (done, total) after every chunk.
void scanEntriesForPrep(const QList<MacFileEntry> &entries, MacDriveMemory &memory, std::stop_token stop,
                        const std::function<void(int done, int total)> &onProgress, ScanSetup setup = {});

// The search scan of one folder: hands found facts to `onFound` and reports
// the whole search's checked count (never above `total`) with the seconds left.
void scanEntriesForSearch(const QList<MacFileEntry> &entries, MacDriveMemory &memory, std::stop_token stop,
                          const MetadataScan::OnFound &onFound, int checkedBefore, int total,
                          const std::function<void(int checked, int total, std::optional<double> secondsLeft)> &publish,
                          ScanSetup setup = {});
