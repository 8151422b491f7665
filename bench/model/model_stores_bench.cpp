// Loading and saving the local stores at their expected upper sizes, and
// reconciling a large event list.
#include "fixtures/large_archives.h"
#include "model/archive_manager.h"
#include "model/event_reconciliation.h"
#include "model/upload_history.h"
#include "platform/user_defaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int kReconciledEvents = 5000;
using namespace LargeArchives;

// The first save after the lists were set: every archive is encoded.
void BM_SaveArchives(benchmark::State &state)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    OfflineInviteRecords invites;
    ArchiveManager manager(defaults, invites);
    const QList<Archive> archives = makeArchives();
    for (auto _ : state) {
        state.PauseTiming();
        manager.setMyArchives({});
        manager.save(); // forgets the encoded events
        manager.setMyArchives(archives);
        state.ResumeTiming();
        manager.save();
        defaults.sync();
    }
    state.counters["events"] = kArchives * kEventsPerArchive;
}
BENCHMARK(BM_SaveArchives)->Unit(benchmark::kMillisecond);

// A settings file holding the benchmark's archives, as a previous run left it.
QString writeStoredArchives(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    OfflineInviteRecords invites;
    UserDefaults defaults(path);
    ArchiveManager manager(defaults, invites);
    manager.setMyArchives(makeArchives());
    manager.save();
    defaults.sync();
    return path;
}

void BM_LoadArchives(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeStoredArchives(dir);
    OfflineInviteRecords invites;
    for (auto _ : state) {
        UserDefaults defaults(path); // a fresh start: the file is read again
        ArchiveManager manager(defaults, invites);
        benchmark::DoNotOptimize(manager.myArchives().size());
    }
    state.counters["events"] = kArchives * kEventsPerArchive;
}
BENCHMARK(BM_LoadArchives)->Unit(benchmark::kMillisecond);

// The part of start-up the window waits for: reading the settings file and
// constructing the manager, whose decoding then goes on in the background.
void BM_LoadArchivesOnTheGuiThread(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeStoredArchives(dir);
    OfflineInviteRecords invites;
    for (auto _ : state) {
        UserDefaults defaults(path);
        ArchiveManager manager(defaults, invites);
        state.PauseTiming();
        benchmark::DoNotOptimize(manager.myArchives().size()); // let the load end outside the timing
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadArchivesOnTheGuiThread)->Unit(benchmark::kMillisecond);

// A save after editing one archive's events: only that archive is re-encoded.
void BM_SaveArchivesAfterOneEdit(benchmark::State &state)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    OfflineInviteRecords invites;
    ArchiveManager manager(defaults, invites);
    manager.setMyArchives(makeArchives());
    manager.save();
    int n = 0;
    for (auto _ : state) {
        Archive edited = manager.myArchives()[n % kArchives];
        edited.archiveEvents[0].eventName = QStringLiteral("Edit %1").arg(++n);
        manager.updateArchive(edited); // saves
        defaults.sync();
    }
}
BENCHMARK(BM_SaveArchivesAfterOneEdit)->Unit(benchmark::kMillisecond);

void BM_SaveUploadHistory(benchmark::State &state)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    UploadHistory history(defaults);
    history.setUploadedSet(makeUploadEntries());
    for (auto _ : state) {
        history.save();
        defaults.sync();
    }
}
BENCHMARK(BM_SaveUploadHistory)->Unit(benchmark::kMillisecond);

// One upload run's bookkeeping: 60 calls (event × destination), each marking
// a batch of 20 new items, into a history of 100,000 entries loaded at
// start-up. Arg 1 also writes the settings file after every call, as the
// settings store does on the next turn of the event loop.
void BM_MarkUploaded(benchmark::State &state)
{
    constexpr int kCalls = 60;
    constexpr int kItemsPerCall = 20;
    const bool writeFile = state.range(0) == 1;
    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("stored.ini"));
    {
        UserDefaults defaults(stored);
        UploadHistory history(defaults);
        history.setUploadedSet(makeUploadEntries());
        history.save();
        defaults.sync();
    }
    QList<QList<MatchedPhoto>> batches;
    for (int call = 0; call < kCalls; ++call) {
        QList<MatchedPhoto> batch;
        for (int i = 0; i < kItemsPerCall; ++i) {
            MatchedPhoto item;
            item.file = LVFileSource();
            item.file->sha256 = QStringLiteral("%1").arg(call * kItemsPerCall + i, 64, 16, QLatin1Char('f'));
            item.show.date = QDateTime(QDate(2024, 5, 1), QTime(20, 0), Qt::UTC);
            batch.append(item);
        }
        batches.append(batch);
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("run%1.ini").arg(++run));
        QFile::copy(stored, path);
        UserDefaults defaults(path);
        UploadHistory history(defaults);
        state.ResumeTiming();
        for (const QList<MatchedPhoto> &batch : batches) {
            history.markUploaded(batch, QStringLiteral("archive:folder-open"));
            if (writeFile)
                defaults.sync();
        }
    }
    state.counters["entries"] = kUploadEntries;
    state.counters["calls"] = kCalls;
}
BENCHMARK(BM_MarkUploaded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadUploadHistory(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    {
        UserDefaults defaults(path);
        UploadHistory history(defaults);
        history.setUploadedSet(makeUploadEntries());
        history.save();
        defaults.sync();
    }
    for (auto _ : state) {
        UserDefaults defaults(path);
        UploadHistory history(defaults);
        benchmark::DoNotOptimize(history.uploadedSet().size());
    }
}
BENCHMARK(BM_LoadUploadHistory)->Unit(benchmark::kMillisecond);

void BM_ReconcileEvents(benchmark::State &state)
{
    QList<ArchiveEvent> local;
    QList<ArchiveEvent> remote;
    for (int n = 0; n < kReconciledEvents; ++n) {
        local.append(makeEvent(n));
        // The record's copy: a fresh identifier, every tenth one renamed.
        ArchiveEvent incoming = local.last();
        incoming.id = QUuid::createUuid();
        if (n % 10 == 0)
            incoming.eventName += QStringLiteral(" (late show)");
        remote.append(incoming);
    }
    for (auto _ : state) {
        const QList<ArchiveEvent> reconciled = reconcileEvents(local, remote);
        benchmark::DoNotOptimize(countEventChanges(local, reconciled));
    }
    state.counters["events"] = kReconciledEvents;
}
BENCHMARK(BM_ReconcileEvents)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
