#include "sources/metadata_scan.h"

#include "platform/json_codec.h"
#include "support/test_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {
const QString cardFolder = QStringLiteral("/media/someone/Card");
const QDateTime captured(QDate(2023, 6, 15), QTime(18, 30), Qt::UTC);

QList<MacFileEntry> entriesOf(int count, const QString &prefix = QStringLiteral("f"))
{
    QList<MacFileEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QFile::encodeName(cardFolder + u'/' + prefix + QString::number(i).rightJustified(6, u'0') + QStringLiteral(".jpg")), i, 100.5});
    return entries;
}

MacDriveMemory::Record recordFor(const MacFileEntry &entry)
{
    return {entry.size, entry.mtime, JsonCodec::referenceSeconds(captured), {}, {}, true, 0};
}

// A disk for the scan that reads nothing: every file is dated. It keeps the
// scan's clock, so the scan sees only the time the disk says reading took,
// never the machine's.
//
// Readers meet in rounds, given as sizes in the order chunks start: a reader
// waits until every reader of its round is inside, so "this many at once" is
// a fact of the run, not a matter of scheduling; the round then costs
// `roundSeconds(size)` on the clock. Chunks past the last round run freely
// and cost nothing.
class FakeDisk final : public Clock {
public:
    QList<int> rounds;
    std::function<double(int readers)> roundSeconds = [](int) { return 1.0; };
    std::function<void(int chunkIndex)> onChunk;

    ChunkReader reader()
    {
        return [this](const QList<MacFileEntry> &chunk, std::stop_token stop) {
            const int index = int(chunk.first().size / MetadataScan::filesPerChunk);
            enter(index);
            if (onChunk)
                onChunk(index);
            waitForRound(index);
            QList<ChunkItem> items;
            for (const MacFileEntry &entry : chunk) {
                if (stop.stop_requested())
                    break;
                MacFileInfo info{captured, {}, {}, true, 0};
                items.append({entry, {true, info}});
            }
            std::scoped_lock lock(m_mutex);
            --m_inside;
            return items;
        };
    }

    // The disk's own time, which moves only as rounds are read.
    QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(0, Qt::UTC); }
    SteadyTime steadyNow() const override
    {
        std::scoped_lock lock(m_mutex);
        return SteadyTime(std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(m_now)));
    }

    QList<int> started() const
    {
        std::scoped_lock lock(m_mutex);
        return m_started;
    }
    // The most readers inside at once while chunks [from, to) started.
    int mostAtOnce(int from, int to) const
    {
        std::scoped_lock lock(m_mutex);
        int most = 0;
        for (int i = 0; i < m_started.size(); ++i) {
            if (m_started[i] >= from && m_started[i] < to)
                most = std::max(most, m_insideAtStart[i]);
        }
        return most;
    }
    // False when a round never filled: the scan ran fewer readers at once than
    // the test expected.
    bool everyRoundFilled() const
    {
        std::scoped_lock lock(m_mutex);
        return !m_roundMissed;
    }

private:
    void enter(int index)
    {
        std::scoped_lock lock(m_mutex);
        ++m_inside;
        m_started.append(index);
        m_insideAtStart.append(m_inside);
    }

    void waitForRound(int index)
    {
        int round = 0;
        int first = 0;
        while (round < rounds.size() && index >= first + rounds[round])
            first += rounds[round++];
        if (round == rounds.size())
            return;
        std::unique_lock lock(m_mutex);
        if (m_roundMissed)
            return;
        if (++m_arrived[round] == rounds[round]) {
            m_now += roundSeconds(rounds[round]);
            m_roundFilled.notify_all();
            return;
        }
        // A bound only so that a scan running too few readers fails instead
        // of hanging; a correct scan fills every round at once.
        if (!m_roundFilled.wait_for(lock, std::chrono::seconds(10), [&] { return m_arrived[round] == rounds[round]; }))
            m_roundMissed = true;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_roundFilled;
    double m_now = 0;
    int m_inside = 0;
    QHash<int, int> m_arrived;
    bool m_roundMissed = false;
    QList<int> m_started;
    QList<int> m_insideAtStart;
};

struct Report {
    int done;
    int total;
    std::optional<double> secondsLeft;
    friend bool operator==(const Report &, const Report &) = default;
};

struct Outcome {
    QList<Report> reports;
    QList<qsizetype> foundBatches;
    qsizetype foundFiles = 0;
};

Outcome scan(const QList<MacFileEntry> &entries, MacDriveMemory &memory, ScanSetup setup, std::stop_token stop = {})
{
    Outcome outcome;
    MetadataScan(memory, std::move(stop), std::move(setup))
        .run(entries,
             [&](const FoundFiles &found) {
                 outcome.foundBatches.append(found.size());
                 outcome.foundFiles += found.size();
             },
             [&](int done, int total, std::optional<double> left) { outcome.reports.append({done, total, left}); });
    return outcome;
}

ScanSetup setupWith(FakeDisk &disk, bool internal, int wide = 8)
{
    ScanSetup setup;
    setup.wideLanes = wide;
    setup.isInternalVolume = [internal](const QString &) { return internal; };
    setup.clock = &disk;
    setup.readChunk = disk.reader();
    return setup;
}

// The rounds in which `chunks` chunks go through `lanes` readers.
QList<int> roundsOf(int chunks, int lanes)
{
    QList<int> rounds;
    for (int left = chunks; left > 0; left -= lanes)
        rounds.append(std::min(left, lanes));
    return rounds;
}

qsizetype storedRecords(const QString &base)
{
    QFile file(MacDriveMemory::filePath(cardFolder, base));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const auto saved = MacDriveMemory::Saved::fromJson(file.readAll());
    return saved ? saved->records.size() : -1;
}
} // namespace

TEST(MetadataScan, AnEmptyListingReportsOnceAndWritesNothing)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    FakeDisk disk;
    const Outcome outcome = scan({}, memory, setupWith(disk, false));
    EXPECT_EQ(outcome.reports, QList<Report>({{0, 0, 0.0}}));
    EXPECT_EQ(outcome.foundFiles, 0);
    EXPECT_EQ(storedRecords(base.path()), -1);
}

TEST(MetadataScan, RememberedFilesAreNotReadAgain)
{
    const TempDir base;
    const QList<MacFileEntry> entries = entriesOf(40);
    MacDriveMemory memory(cardFolder, base.path());
    QList<std::pair<QByteArray, MacDriveMemory::Record>> known;
    for (const MacFileEntry &entry : entries)
        known.append({MacDriveMemory::recordKey(entry.path, QFile::encodeName(cardFolder)), recordFor(entry)});
    known[3].second.captureReferenceSeconds.reset();   // read before, gave no facts
    known[5].second.sizeBytes = 999;     // changed since
    memory.store(known);

    FakeDisk disk;
    const Outcome outcome = scan(entries, memory, setupWith(disk, true));
    // 38 usable hits at once, then the one changed file read in one chunk.
    EXPECT_EQ(outcome.foundBatches, QList<qsizetype>({38, 1}));
    EXPECT_EQ(outcome.reports, QList<Report>({{39, 40, std::nullopt}, {40, 40, std::nullopt}}));
    EXPECT_EQ(memory.lookup(entries[5]), recordFor(entries[5]));
    EXPECT_EQ(storedRecords(base.path()), 40);

    // Everything known now: one report, every file found at once, no write.
    QFile::remove(MacDriveMemory::filePath(cardFolder, base.path()));
    FakeDisk untouched;
    const Outcome again = scan(entries, memory, setupWith(untouched, true));
    EXPECT_TRUE(untouched.started().isEmpty());
    EXPECT_EQ(again.foundBatches, QList<qsizetype>({39}));
    EXPECT_EQ(again.reports, QList<Report>({{40, 40, 0.0}}));
    EXPECT_EQ(storedRecords(base.path()), -1);
}

TEST(MetadataScan, AnInternalVolumeRunsWideAtOnceAndRemembersNoLanes)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    FakeDisk disk;
    disk.rounds = roundsOf(20, 4);
    const Outcome outcome = scan(entriesOf(20 * 32), memory, setupWith(disk, true, 4));
    EXPECT_EQ(disk.started().size(), 20);
    EXPECT_TRUE(disk.everyRoundFilled());
    EXPECT_EQ(disk.mostAtOnce(0, 20), 4);
    EXPECT_EQ(outcome.reports.size(), 21);
    EXPECT_FALSE(memory.lanes());
    EXPECT_FALSE(MacDriveMemory(cardFolder, base.path()).lanes());
    EXPECT_EQ(storedRecords(base.path()), 640);
}

TEST(MetadataScan, CalibrationReadsTwoPassesAndKeepsTheFasterLaneCount)
{
    // Pass 1 reads 8 chunks in four rounds of 2, pass 2 in one round of 8;
    // the wide count must read more than 10% faster to be kept.
    struct Case {
        const char *name;
        double roundOf2Seconds;
        double roundOf8Seconds;
        int expectedLanes;
    } cases[] = {
        {"a disk that reads side by side", 1, 1, 8},
        {"a disk that reads one chunk at a time", 2, 8, 2},
        {"wide 11% faster", 1, 3.6, 8},
        {"wide 8% faster", 1, 3.7, 2},
        {"wide slower", 1, 6, 2},
        {"a clock that does not move", 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir base;
        MacDriveMemory memory(cardFolder, base.path());
        FakeDisk disk;
        disk.rounds = roundsOf(8, 2) + roundsOf(8, 8) + roundsOf(4, c.expectedLanes);
        disk.roundSeconds = [&](int readers) { return readers == 2 ? c.roundOf2Seconds : c.roundOf8Seconds; };
        scan(entriesOf(20 * 32), memory, setupWith(disk, false));
        EXPECT_EQ(disk.started().size(), 20);
        EXPECT_TRUE(disk.everyRoundFilled());
        EXPECT_EQ(disk.mostAtOnce(0, 8), 2);
        EXPECT_EQ(disk.mostAtOnce(8, 16), 8);
        EXPECT_EQ(disk.mostAtOnce(16, 20), std::min(4, c.expectedLanes));
        EXPECT_EQ(memory.lanes(), c.expectedLanes);
        EXPECT_EQ(MacDriveMemory(cardFolder, base.path()).lanes(), c.expectedLanes);

        // The remembered count is used by the next scan without measuring.
        FakeDisk next;
        next.rounds = roundsOf(10, c.expectedLanes);
        scan(entriesOf(10 * 32, QStringLiteral("g")), memory, setupWith(next, false));
        EXPECT_TRUE(next.everyRoundFilled());
        EXPECT_EQ(next.mostAtOnce(0, 10), c.expectedLanes);
    }
}

TEST(MetadataScan, FewChunksOnAnExternalVolumeRememberTwoLanes)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    FakeDisk disk;
    scan(entriesOf(8 * 32), memory, setupWith(disk, false));
    EXPECT_EQ(disk.started().size(), 8);
    EXPECT_EQ(memory.lanes(), 2);
}

TEST(MetadataScan, RememberedLaneCountsBelowOneMeasureAgainInsteadOfHanging)
{
    for (int remembered : {0, -3}) {
        const TempDir base;
        MacDriveMemory memory(cardFolder, base.path());
        memory.setLanes(remembered);
        FakeDisk disk;
        const Outcome outcome = scan(entriesOf(3 * 32), memory, setupWith(disk, false));
        EXPECT_EQ(outcome.reports.back().done, 96) << remembered;
        EXPECT_EQ(memory.lanes(), 2) << remembered;
    }
}

TEST(MetadataScan, CancellingDuringCalibrationKeepsWhatWasRead)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    std::stop_source stop;
    FakeDisk disk;
    // Chunks 2 and 3 read together, and the stop comes as chunk 3 starts.
    disk.rounds = {2, 2};
    disk.onChunk = [&](int index) {
        if (index == 3)
            stop.request_stop();
    };
    const Outcome outcome = scan(entriesOf(20 * 32), memory, setupWith(disk, false), stop.get_token());
    // Pass 2 never started, so 2 lanes are kept, with the two chunks finished before the stop.
    EXPECT_EQ(disk.started().size(), 4);
    const MacDriveMemory reloaded(cardFolder, base.path());
    EXPECT_EQ(reloaded.lanes(), 2);
    const int done = outcome.reports.back().done;
    EXPECT_EQ(done, 64);
    EXPECT_EQ(storedRecords(base.path()), done);
    const QList<MacFileEntry> entries = entriesOf(20 * 32);
    for (int i = 0; i < done; ++i)
        ASSERT_TRUE(reloaded.lookup(entries[i])) << i;
}

TEST(MetadataScan, SavesAfterEvery5000FilesRead)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    FakeDisk disk;
    QList<std::pair<int, qsizetype>> storedAt;
    MetadataScan(memory, {}, setupWith(disk, true, 1))
        .run(entriesOf(320 * 32), {}, [&](int done, int, std::optional<double>) {
            if (done == 4992 || done == 5024 || done == 10016 || done == 10048)
                storedAt.append({done, storedRecords(base.path())});
        });
    EXPECT_EQ(storedAt, (QList<std::pair<int, qsizetype>>{{4992, -1}, {5024, 5024}, {10016, 5024}, {10048, 10048}}));
    EXPECT_EQ(storedRecords(base.path()), 10240);
}

TEST(MetadataScan, EstimatesTimeLeftAfter100FilesAndFiveSeconds)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    FakeDisk disk;
    disk.rounds = roundsOf(10, 1); // a second a chunk
    const Outcome outcome = scan(entriesOf(10 * 32), memory, setupWith(disk, true, 1));
    ASSERT_EQ(outcome.reports.size(), 11);
    // Chunk 4 brings 128 files in 4 s; chunk 5 160 files in 5 s: 32 files/s.
    EXPECT_FALSE(outcome.reports[4].secondsLeft);
    ASSERT_TRUE(outcome.reports[5].secondsLeft);
    EXPECT_DOUBLE_EQ(*outcome.reports[5].secondsLeft, (320 - 160) / 32.0);
    EXPECT_DOUBLE_EQ(*outcome.reports[10].secondsLeft, 0.0);
}

TEST(MetadataScan, TheSearchReportsCheckedFilesOfTheWholeSearch)
{
    const TempDir base;
    MacDriveMemory memory(cardFolder, base.path());
    FakeDisk disk;
    QList<int> checked;
    QList<std::optional<double>> left;
    scanEntriesForSearch(entriesOf(64), memory, {}, [](const FoundFiles &) {}, 90, 100,
                         [&](int count, int total, std::optional<double> secondsLeft) {
                             EXPECT_EQ(total, 100);
                             checked.append(count);
                             left.append(secondsLeft);
                         },
                         setupWith(disk, true));
    EXPECT_EQ(checked, QList<int>({90, 100, 100}));
    EXPECT_FALSE(left.first());

    QList<std::pair<int, int>> prep;
    scanEntriesForPrep(entriesOf(64), memory, {}, [&](int done, int total) { prep.append({done, total}); },
                       setupWith(disk, true));
    EXPECT_EQ(prep, (QList<std::pair<int, int>>{{64, 64}}));
}
