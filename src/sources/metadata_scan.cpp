#include "sources/metadata_scan.h"

#include "sources/sources_log.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

int ScanSetup::defaultWideLanes()
{
    return std::max(4, QThread::idealThreadCount());
}


MetadataScan::MetadataScan(MacDriveMemory &memory, std::stop_token stop, ScanSetup setup)
    : m_memory(memory)
    , m_stop(std::move(stop))
    , m_setup(std::move(setup))
{
}

MetadataScan::~MetadataScan() = default;

void MetadataScan::run(const QList<MacFileEntry> &entries, const OnFound &onFound, const OnProgress &onProgress)
{
    m_onFound = onFound;
    m_onProgress = onProgress;
    m_total = int(entries.size());

    FoundFiles known;
    if (m_onFound)
        known.reserve(entries.size());
    QList<MacFileEntry> rest;
    for (const MacFileEntry &entry : entries) {
        if (const auto record = m_memory.lookup(entry)) {
            // A file remembered as giving no facts has nothing to report,
            // and a scan without a taker (Get ready) reports nothing.
            if (auto facts = m_onFound ? record->facts() : std::nullopt)
                known.append({entry, std::move(*facts)});
        } else {
            rest.append(entry);
        }
    }
    if (m_onFound)
        m_onFound(known);
    m_done = m_total - int(rest.size());
    m_onProgress(m_done, m_total, rest.isEmpty() ? std::optional(0.0) : std::nullopt);
    if (rest.isEmpty()) {
        qCInfo(lcSources) << "scan:" << m_total << "files, all remembered";
        return;
    }

    for (qsizetype at = 0; at < rest.size(); at += filesPerChunk)
        m_chunks.append(rest.mid(at, filesPerChunk));
    m_start = m_setup.clock->steadyNow();

    int lanes = chooseLanes();
    m_pool = std::make_unique<QThreadPool>();
    m_pool->setMaxThreadCount(std::max({m_setup.wideLanes, lanes, narrowLanes}));
    if (lanes == 0)
        lanes = calibrate();
    while (m_next < m_chunks.size() && !m_stop.stop_requested())
        runLanes(lanes, int(m_chunks.size() - m_next));
    m_memory.save();
    qCInfo(lcSources) << "scan:" << m_total << "files," << m_done - m_readCount << "remembered," << m_readCount
                      << "read on" << lanes << "lanes in" << secondsSince(m_start) << "s"
                      << (m_stop.stop_requested() ? "(stopped)" : "");
}

double MetadataScan::secondsSince(Clock::SteadyTime start) const
{
    return std::chrono::duration<double>(m_setup.clock->steadyNow() - start).count();
}

int MetadataScan::chooseLanes()
{
    if (m_setup.isInternalVolume(m_memory.root()))
        return m_setup.wideLanes;
    // 0 means "measure"; so does anything below 1, which only a damaged memory
    // file can hold and which would otherwise start no reader and never end.
    const int remembered = m_memory.lanes().value_or(0);
    return remembered < 1 ? 0 : std::min(remembered, mostLanes);
}

int MetadataScan::calibrate()
{
    const auto t1 = m_setup.clock->steadyNow();
    const int c1 = runLanes(narrowLanes, calibrationChunks);
    const double e1 = secondsSince(t1);
    double rate2 = 0;
    if (!m_stop.stop_requested()) {
        const auto t2 = m_setup.clock->steadyNow();
        const int c2 = runLanes(m_setup.wideLanes, calibrationChunks);
        const double e2 = secondsSince(t2);
        rate2 = e2 > 0 ? c2 / e2 : 0;
    }
    const double rate1 = e1 > 0 ? c1 / e1 : 0;
    const int lanes = rate2 > wideMustBeat * rate1 ? m_setup.wideLanes : narrowLanes;
    m_memory.setLanes(lanes);
    return lanes;
}

int MetadataScan::runLanes(int lanes, int limit)
{
    std::mutex mutex;
    std::condition_variable finishedOne;
    std::deque<QList<ChunkItem>> finished;
    int inFlight = 0;
    int started = 0;
    int passCount = 0;

    const auto startReader = [&] {
        const QList<MacFileEntry> chunk = m_chunks[m_next++];
        ++started;
        {
            std::scoped_lock lock(mutex);
            ++inFlight;
        }
        m_pool->start([&, chunk] {
            QList<ChunkItem> items = m_setup.readChunk(chunk, m_stop);
            // Notified under the lock: once it is released this pass may end
            // and its locals go away.
            std::scoped_lock lock(mutex);
            finished.push_back(std::move(items));
            finishedOne.notify_one();
        });
    };
    const auto nextFinished = [&]() -> std::optional<QList<ChunkItem>> {
        std::unique_lock lock(mutex);
        if (inFlight == 0)
            return std::nullopt;
        finishedOne.wait(lock, [&] { return !finished.empty(); });
        QList<ChunkItem> items = std::move(finished.front());
        finished.pop_front();
        --inFlight;
        return items;
    };

    for (int i = 0; i < std::min(lanes, limit) && m_next < m_chunks.size(); ++i)
        startReader();
    while (auto items = nextFinished()) {
        if (m_stop.stop_requested()) {
            // The readers see the same request before their next file; what
            // they bring back now is dropped.
            while (nextFinished()) {
            }
            break;
        }
        finishChunk(*items);
        passCount += int(items->size());
        if (started < limit && m_next < m_chunks.size())
            startReader();
    }
    return passCount;
}

void MetadataScan::finishChunk(const QList<ChunkItem> &items)
{
    QList<std::pair<QByteArray, MacDriveMemory::Record>> records;
    records.reserve(items.size());
    FoundFiles found;
    for (const ChunkItem &item : items) {
        // A file that failed to read is not remembered; one without facts is.
        if (item.reading.readable)
            records.append({m_memory.recordKey(item.entry), MacDriveMemory::Record::of(item.entry, item.reading.info)});
        if (item.reading.info)
            found.append({item.entry, *item.reading.info});
    }
    m_memory.store(records);
    if (m_onFound)
        m_onFound(found);

    const int count = int(items.size());
    m_readCount += count;
    m_done += count;
    m_sinceSave += count;
    if (m_sinceSave >= filesBetweenSaves) {
        m_memory.save();
        m_sinceSave = 0;
    }
    const double elapsed = secondsSince(m_start);
    std::optional<double> secondsLeft;
    if (m_readCount >= filesBeforeEstimate && elapsed >= secondsBeforeEstimate)
        secondsLeft = (m_total - m_done) / (m_readCount / elapsed);
    m_onProgress(m_done, m_total, secondsLeft);
}

void scanEntriesForPrep(const QList<MacFileEntry> &entries, MacDriveMemory &memory, std::stop_token stop,
                        const std::function<void(int done, int total)> &onProgress, ScanSetup setup)
{
    MetadataScan scan(memory, std::move(stop), std::move(setup));
    scan.run(entries, {}, [&](int done, int total, std::optional<double>) { onProgress(done, total); });
}

void scanEntriesForSearch(const QList<MacFileEntry> &entries, MacDriveMemory &memory, std::stop_token stop,
                          const MetadataScan::OnFound &onFound, int checkedBefore, int total,
                          const std::function<void(int checked, int total, std::optional<double> secondsLeft)> &publish,
                          ScanSetup setup)
{
    MetadataScan scan(memory, std::move(stop), std::move(setup));
    scan.run(entries, onFound, [&](int done, int, std::optional<double> secondsLeft) {
        publish(std::min(checkedBefore + done, total), total, secondsLeft);
    });
}
