// Telemetry with the server down and up, and the user's cloud record at its
// expected upper size: encoded and decoded (the work done off the window's
// thread), and synced and pushed against the stand-in while the window's
// event loop is watched for pauses.
#include "account/cloud_record_codec.h"
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "fixtures/large_archives.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud.h"
#include "support/test_account_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {
constexpr int kTelemetryEvents = 5000;
using namespace LargeArchives;

CloudUserData bigRecord()
{
    CloudUserData record;
    record.ownedArchives = makeArchives();
    const QSet<QString> entries = makeUploadEntries();
    record.uploadHistory = QStringList(entries.cbegin(), entries.cend());
    return record;
}

const CloudUserData &sharedRecord()
{
    static const CloudUserData record = bigRecord();
    return record;
}

void BM_EncodeOwnedArchives(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CloudRecordCodec::encode(sharedRecord(), CloudList::ownedArchives).size());
    state.counters["events"] = kArchives * kEventsPerArchive;
}
BENCHMARK(BM_EncodeOwnedArchives)->Unit(benchmark::kMillisecond);

void BM_DecodeOwnedArchives(benchmark::State &state)
{
    const QByteArray body = CloudRecordCodec::encode(sharedRecord(), CloudList::ownedArchives);
    for (auto _ : state) {
        CloudUserData record;
        CloudRecordCodec::decodeInto(record, CloudList::ownedArchives, body);
        benchmark::DoNotOptimize(record.ownedArchives->size());
    }
    state.counters["MB"] = double(body.size()) / 1e6;
}
BENCHMARK(BM_DecodeOwnedArchives)->Unit(benchmark::kMillisecond);

void BM_EncodeUploadHistory(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CloudRecordCodec::encode(sharedRecord(), CloudList::uploadHistory).size());
    state.counters["keys"] = kUploadEntries;
}
BENCHMARK(BM_EncodeUploadHistory)->Unit(benchmark::kMillisecond);

void BM_DecodeUploadHistory(benchmark::State &state)
{
    const QByteArray body = CloudRecordCodec::encode(sharedRecord(), CloudList::uploadHistory);
    for (auto _ : state) {
        CloudUserData record;
        CloudRecordCodec::decodeInto(record, CloudList::uploadHistory, body);
        benchmark::DoNotOptimize(record.uploadHistory->size());
    }
    state.counters["keys"] = kUploadEntries;
}
BENCHMARK(BM_DecodeUploadHistory)->Unit(benchmark::kMillisecond);

// Runs the event loop until the test holds or the bound passes; false on the bound.
template <typename Test>
bool runUntil(Test test, int boundMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!test()) {
        if (waited.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The longest time the event loop went without running a zero-delay timer
// while the task ran, in milliseconds; the task's own time goes to `took`.
template <typename T>
double longestPause(QCoro::Task<T> task, double &took)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    bool done = false;
    QCoro::connect(std::move(task), &tick, [&](auto &&...) { done = true; });
    runUntil([&] { return done; }, 600000);
    took = double(clock.nsecsElapsed()) / 1e6;
    return double(std::max(longest, clock.nsecsElapsed() - last)) / 1e6;
}

void telemetryFigures()
{
    HttpClient http;
    QEventLoop settle;
    {
        // Nothing listens on port 1.
        DatabaseClient down(http, QUrl(QStringLiteral("http://127.0.0.1:1")));
        Telemetry telemetry(down, QStringLiteral("41"), QStringLiteral("1.0"), SystemClock::instance());
        QElapsedTimer total;
        qint64 longest = 0;
        total.start();
        for (int i = 0; i < kTelemetryEvents; ++i) {
            QElapsedTimer one;
            one.start();
            telemetry.logEvent(QStringLiteral("bench"), QStringLiteral("a@example.com"),
                               {{QStringLiteral("n"), QString::number(i)}});
            longest = std::max(longest, one.nsecsElapsed());
        }
        const double meanUs = double(total.nsecsElapsed()) / 1e3 / kTelemetryEvents;
        std::printf("logEvent, server down:    mean %7.1f µs, longest %7.1f µs per call over %d calls\n", meanUs,
                    double(longest) / 1e3, kTelemetryEvents);
        runUntil([] { return false; }, 2000); // let the refused requests end
    }

    DevCloud cloud;
    DatabaseClient up(http, cloud.databaseUrl());
    Telemetry telemetry(up, QStringLiteral("41"), QStringLiteral("1.0"), SystemClock::instance());
    QElapsedTimer sending;
    sending.start();
    for (int i = 0; i < kTelemetryEvents; ++i)
        telemetry.logEvent(QStringLiteral("bench"), std::nullopt, {{QStringLiteral("n"), QString::number(i)}});
    const double callsMs = double(sending.nsecsElapsed()) / 1e6;
    const auto stored = [&] {
        qsizetype count = 0;
        for (const QJsonValue &day : cloud.databaseAt(QStringLiteral("telemetry")).toObject())
            count += day.toObject().size();
        return count;
    };
    runUntil([&] { return stored() >= kTelemetryEvents; }, 120000);
    std::printf("logEvent, server up:      %d calls in %.1f ms; %lld of %d records stored after %.1f ms\n",
                kTelemetryEvents, callsMs, static_cast<long long>(stored()), kTelemetryEvents,
                double(sending.nsecsElapsed()) / 1e6);
}

void cloudRecordFigures()
{
    DevCloud cloud;
    HttpClient http;
    DatabaseClient database(http, cloud.databaseUrl());
    TestAccountSession session;
    session.signIn(QStringLiteral("uid-bench"), QStringLiteral("bench@example.com"),
                   cloud.mintToken(QStringLiteral("uid-bench"), QStringLiteral("bench@example.com")));
    database.setAccessTokenProvider([&session]() -> QCoro::Task<QString> {
        co_return (co_await session.validAccessToken()).value_or(QString());
    });
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    OfflineInviteRecords invites;
    ArchiveManager archives(defaults, invites);
    UploadHistory history(defaults);
    UserAccountService service(database, session, SystemClock::instance());
    archives.setMyArchives(sharedRecord().ownedArchives.value());
    history.setUploadedSet(makeUploadEntries());

    double took = 0;
    std::optional<CloudUserData> empty;
    auto firstSync = [&]() -> QCoro::Task<> { empty = co_await service.sync(); };
    longestPause(firstSync(), took);
    service.mergeCloudData(*empty, archives, history);

    QElapsedTimer building;
    building.start();
    CloudUserData record = service.buildCloudData(archives, history);
    const double buildMs = double(building.nsecsElapsed()) / 1e6;
    const double pushPause = longestPause(service.pushCloudData(record), took);
    std::printf("cloud record build (window's thread):       %8.1f ms\n", buildMs);
    std::printf("cloud record push (%d × %d events, %d keys): %8.1f ms, longest pause of the window's thread %6.1f ms\n",
                kArchives, kEventsPerArchive, kUploadEntries, took, pushPause);

    std::optional<CloudUserData> read;
    auto secondSync = [&]() -> QCoro::Task<> { read = co_await service.sync(); };
    const double syncPause = longestPause(secondSync(), took);
    std::printf("cloud record sync:                            %8.1f ms, longest pause of the window's thread %6.1f ms\n",
                took, syncPause);
    // A fresh machine taking the whole record in: the stores' own saves run
    // on the window's thread.
    QTemporaryDir freshDir;
    UserDefaults freshDefaults(freshDir.filePath(QStringLiteral("defaults.ini")));
    ArchiveManager freshArchives(freshDefaults, invites);
    UploadHistory freshHistory(freshDefaults);
    QElapsedTimer merging;
    merging.start();
    if (read)
        service.mergeCloudData(*read, freshArchives, freshHistory);
    std::printf("cloud record merge into empty stores (window's thread, with the stores' saves): %8.1f ms\n",
                double(merging.nsecsElapsed()) / 1e6);
    std::printf("  read back: %lld archives, %lld upload keys\n",
                static_cast<long long>(read && read->ownedArchives ? read->ownedArchives->size() : -1),
                static_cast<long long>(read && read->uploadHistory ? read->uploadHistory->size() : -1));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    telemetryFigures();
    cloudRecordFigures();
    return 0;
}
