#include "sources/metadata_scan.h"

#include "platform/json_codec.h"
#include "support/test_paths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {
const QString root = QStringLiteral("/media/someone/Card");
const QDateTime captured(QDate(2023, 6, 15), QTime(18, 30), Qt::UTC);

QList<MacFileEntry> entriesOf(int count, const QString &prefix = QStringLiteral("f"))
{
    QList<MacFileEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QFile::encodeName(root + u'/' + prefix + QString::number(i).rightJustified(6, u'0') + QStringLiteral(".jpg")), i, 100.5});
    return entries;
}

MacDriveMemory::Rec recordFor(const MacFileEntry &entry)
{
    return {entry.size, entry.mtime, JsonCodec::referenceSeconds(captured), {}, {}, true, 0};
}

// A chunk reader that reads nothing from disk: every file is dated, and it
// notes which chunks ran and how many ran at once.
class FakeReader {
public:
    std::chrono::milliseconds delay{0};
    std::function<void(int chunkIndex)> onChunk;
    bool serialise = false; // a disk that reads one thing at a time

    ChunkReader reader()
    {
        return [this](const QList<MacFileEntry> &chunk, const QString &rootPath, std::stop_token stop) {
            const int index = int(chunk.first().size / MetadataScan::filesPerChunk);
            std::unique_lock serial(m_serial, std::defer_lock);
            if (serialise)
                serial.lock();
            const int running = ++m_running;
            {
                std::scoped_lock lock(m_mutex);
                m_started.append(index);
                m_mostAtOnce.append(running);
            }
            if (onChunk)
                onChunk(index);
            std::this_thread::sleep_for(delay);
            QList<ChunkItem> items;
            for (const MacFileEntry &entry : chunk) {
                if (stop.stop_requested())
                    break;
                MacFileInfo info{captured, {}, {}, true, 0};
                items.append({MacDriveMemory::recordKey(entry.path, QFile::encodeName(rootPath)), recordFor(entry), info, entry});
            }
            --m_running;
            return items;
        };
    }

    QList<int> started() const
    {
        std::scoped_lock lock(m_mutex);
        return m_started;
    }
    // The most readers running at once while chunks [from, to) started.
    int mostAtOnce(int from, int to) const
    {
        std::scoped_lock lock(m_mutex);
        int most = 0;
        for (int i = 0; i < m_started.size(); ++i) {
            if (m_started[i] >= from && m_started[i] < to)
                most = std::max(most, m_mostAtOnce[i]);
        }
        return most;
    }

private:
    mutable std::mutex m_mutex;
    std::mutex m_serial;
    std::atomic<int> m_running{0};
    QList<int> m_started;
    QList<int> m_mostAtOnce;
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

ScanSetup setupWith(FakeReader &reader, bool internal, int wide = 8)
{
    ScanSetup setup;
    setup.wideLanes = wide;
    setup.isInternalVolume = [internal](const QString &) { return internal; };
    setup.readChunk = reader.reader();
    return setup;
}

qsizetype storedRecords(const QString &base)
{
    QFile file(MacDriveMemory::filePath(root, base));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const auto saved = MacDriveMemory::Saved::fromJson(file.readAll());
    return saved ? saved->recs.size() : -1;
}
} // namespace

TEST(MetadataScan, AnEmptyListingReportsOnceAndWritesNothing)
{
    const TempDir base;
    MacDriveMemory memory(root, base.path());
    FakeReader reader;
    const Outcome outcome = scan({}, memory, setupWith(reader, false));
    EXPECT_EQ(outcome.reports, QList<Report>({{0, 0, 0.0}}));
    EXPECT_EQ(outcome.foundFiles, 0);
    EXPECT_EQ(storedRecords(base.path()), -1);
}

TEST(MetadataScan, RememberedFilesAreNotReadAgain)
{
    const TempDir base;
    const QList<MacFileEntry> entries = entriesOf(40);
    MacDriveMemory memory(root, base.path());
    QList<std::pair<QByteArray, MacDriveMemory::Rec>> known;
    for (const MacFileEntry &entry : entries)
        known.append({MacDriveMemory::recordKey(entry.path, QFile::encodeName(root)), recordFor(entry)});
    known[3].second.d.reset();   // read before, gave no facts
    known[5].second.s = 999;     // changed since
    memory.store(known);

    FakeReader reader;
    const Outcome outcome = scan(entries, memory, setupWith(reader, true));
    // 38 usable hits at once, then the one changed file read in one chunk.
    EXPECT_EQ(outcome.foundBatches, QList<qsizetype>({38, 1}));
    EXPECT_EQ(outcome.reports, QList<Report>({{39, 40, std::nullopt}, {40, 40, std::nullopt}}));
    EXPECT_EQ(memory.lookup(entries[5]), recordFor(entries[5]));
    EXPECT_EQ(storedRecords(base.path()), 40);

    // Everything known now: one report, every file found at once, no write.
    QFile::remove(MacDriveMemory::filePath(root, base.path()));
    FakeReader untouched;
    const Outcome again = scan(entries, memory, setupWith(untouched, true));
    EXPECT_TRUE(untouched.started().isEmpty());
    EXPECT_EQ(again.foundBatches, QList<qsizetype>({39}));
    EXPECT_EQ(again.reports, QList<Report>({{40, 40, 0.0}}));
    EXPECT_EQ(storedRecords(base.path()), -1);
}

TEST(MetadataScan, AnInternalVolumeRunsWideAtOnceAndRemembersNoLanes)
{
    const TempDir base;
    MacDriveMemory memory(root, base.path());
    FakeReader reader;
    reader.delay = std::chrono::milliseconds(20);
    const Outcome outcome = scan(entriesOf(20 * 32), memory, setupWith(reader, true, 4));
    EXPECT_EQ(reader.started().size(), 20);
    EXPECT_EQ(reader.mostAtOnce(0, 20), 4);
    EXPECT_EQ(outcome.reports.size(), 21);
    EXPECT_FALSE(memory.lanes());
    EXPECT_FALSE(MacDriveMemory(root, base.path()).lanes());
    EXPECT_EQ(storedRecords(base.path()), 640);
}

TEST(MetadataScan, CalibrationReadsTwoPassesAndKeepsTheFasterLaneCount)
{
    struct Case {
        const char *name;
        bool serialise;
        int expectedLanes;
    } cases[] = {
        {"parallel disk", false, 8},
        {"one-at-a-time disk", true, 2},
    };
    for (const Case &c : cases) {
        const TempDir base;
        MacDriveMemory memory(root, base.path());
        FakeReader reader;
        reader.delay = std::chrono::milliseconds(30);
        reader.serialise = c.serialise;
        scan(entriesOf(20 * 32), memory, setupWith(reader, false));
        EXPECT_EQ(reader.started().size(), 20) << c.name;
        EXPECT_LE(reader.mostAtOnce(0, 8), 2) << c.name;
        if (!c.serialise) {
            EXPECT_GT(reader.mostAtOnce(8, 16), 2) << c.name;
            EXPECT_LE(reader.mostAtOnce(8, 16), 8) << c.name;
        }
        EXPECT_EQ(memory.lanes(), c.expectedLanes) << c.name;
        EXPECT_EQ(MacDriveMemory(root, base.path()).lanes(), c.expectedLanes) << c.name;

        // The remembered count is used by the next scan without measuring.
        FakeReader next;
        next.delay = std::chrono::milliseconds(20);
        scan(entriesOf(10 * 32, QStringLiteral("g")), memory, setupWith(next, false));
        EXPECT_EQ(next.mostAtOnce(0, 10), c.expectedLanes) << c.name;
    }
}

TEST(MetadataScan, FewChunksOnAnExternalVolumeRememberTwoLanes)
{
    const TempDir base;
    MacDriveMemory memory(root, base.path());
    FakeReader reader;
    scan(entriesOf(8 * 32), memory, setupWith(reader, false));
    EXPECT_EQ(reader.started().size(), 8);
    EXPECT_EQ(memory.lanes(), 2);
}

TEST(MetadataScan, RememberedLaneCountsBelowOneMeasureAgainInsteadOfHanging)
{
    for (int remembered : {0, -3}) {
        const TempDir base;
        MacDriveMemory memory(root, base.path());
        memory.setLanes(remembered);
        FakeReader reader;
        const Outcome outcome = scan(entriesOf(3 * 32), memory, setupWith(reader, false));
        EXPECT_EQ(outcome.reports.back().done, 96) << remembered;
        EXPECT_EQ(memory.lanes(), 2) << remembered;
    }
}

TEST(MetadataScan, CancellingDuringCalibrationKeepsWhatWasRead)
{
    const TempDir base;
    MacDriveMemory memory(root, base.path());
    std::stop_source stop;
    FakeReader reader;
    reader.delay = std::chrono::milliseconds(10);
    reader.onChunk = [&](int index) {
        if (index == 3)
            stop.request_stop();
    };
    const Outcome outcome = scan(entriesOf(20 * 32), memory, setupWith(reader, false), stop.get_token());
    // Pass 2 never started, so 2 lanes are kept, with every chunk finished before the stop.
    EXPECT_LT(reader.started().size(), 8);
    const MacDriveMemory reloaded(root, base.path());
    EXPECT_EQ(reloaded.lanes(), 2);
    const int done = outcome.reports.back().done;
    EXPECT_EQ(storedRecords(base.path()), done);
    EXPECT_EQ(done % 32, 0);
    const QList<MacFileEntry> entries = entriesOf(20 * 32);
    for (int i = 0; i < done; ++i)
        ASSERT_TRUE(reloaded.lookup(entries[i])) << i;
}

TEST(MetadataScan, SavesAfterEvery5000FilesRead)
{
    const TempDir base;
    MacDriveMemory memory(root, base.path());
    FakeReader reader;
    QList<std::pair<int, qsizetype>> storedAt;
    MetadataScan(memory, {}, setupWith(reader, true, 1))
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
    MacDriveMemory memory(root, base.path());
    FakeReader reader;
    double now = 1000;
    ScanSetup setup = setupWith(reader, true, 1);
    setup.secondsNow = [&] { return now; };
    reader.onChunk = [&](int) { now += 1; }; // one reader at a time: no race
    const Outcome outcome = scan(entriesOf(10 * 32), memory, setup);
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
    MacDriveMemory memory(root, base.path());
    FakeReader reader;
    QList<int> checked;
    QList<std::optional<double>> left;
    scanEntriesForSearch(entriesOf(64), memory, {}, [](const FoundFiles &) {}, 90, 100,
                         [&](int count, int total, std::optional<double> secondsLeft) {
                             EXPECT_EQ(total, 100);
                             checked.append(count);
                             left.append(secondsLeft);
                         },
                         setupWith(reader, true));
    EXPECT_EQ(checked, QList<int>({90, 100, 100}));
    EXPECT_FALSE(left.first());

    QList<std::pair<int, int>> prep;
    scanEntriesForPrep(entriesOf(64), memory, {}, [&](int done, int total) { prep.append({done, total}); },
                       setupWith(reader, true));
    EXPECT_EQ(prep, (QList<std::pair<int, int>>{{64, 64}}));
}
