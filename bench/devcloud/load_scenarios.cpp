#include "load_scenarios.h"

#include "abuse_http.h"
#include "support/dev_cloud.h"
#include "support/raw_connection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A tree of about `mebibytes` under users/p1/items, of 1,000-character strings.
QJsonObject treeOfSize(double mebibytes)
{
    QJsonObject items;
    const QString value(1000, u'x');
    for (int i = 0; i * 1010.0 < mebibytes * 1024 * 1024; ++i)
        items.insert(QStringLiteral("i%1").arg(i), value);
    return {{QStringLiteral("users"), QJsonObject{{QStringLiteral("p1"), QJsonObject{{QStringLiteral("items"), items}}}}}};
}

} // namespace

void writesAsTheTreeGrows(const QString &server, bool withDataFolder)
{
    std::printf("\n== Small writes one after another as the tree grows, %s\n",
                withDataFolder ? "with a data folder" : "without a data folder");
    std::optional<QTemporaryDir> data;
    if (withDataFolder)
        data.emplace();
    DevCloud cloud(DevCloud::Options{{}, {}, data ? data->path() : QString(), {}, server});
    const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
    constexpr int kWrites = 500;
    for (const double mebibytes : {0.1, 1.0, 2.5, 5.0}) {
        cloud.seed(treeOfSize(mebibytes));
        const auto start = std::chrono::steady_clock::now();
        int failed = 0;
        for (int i = 0; i < kWrites; ++i) {
            const std::string target = "/users/p1/n/" + std::to_string(i) + ".json";
            failed += timedRequest(cloud.port(), "PUT", target, "{\"v\":" + QByteArray::number(i) + "}",
                                   bearerHeader(token)).status != 200;
        }
        std::printf("  tree of %.1f MiB: %.0f writes/s (%d failed)\n", mebibytes, kWrites / secondsSince(start), failed);
    }
}

void burstsOfConcurrentRequests(const QString &server, int clients, int rounds)
{
    std::printf("\n== %d rounds of %d requests sent at the same moment\n", rounds, clients);
    DevCloud cloud(DevCloud::Options{{}, {}, {}, {}, server});
    std::atomic<int> failed = 0;
    std::atomic<int> slowestMs = 0;
    for (int round = 0; round < rounds; ++round) {
        std::latch start(clients);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                const TimedReply reply = timedRequest(cloud.port(), "GET", "/functions/featuredSummary", {}, {},
                                                      std::chrono::seconds(30));
                failed += reply.status != 200;
                const int ms = int(reply.seconds * 1000);
                for (int seen = slowestMs; ms > seen && !slowestMs.compare_exchange_weak(seen, ms);) {
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    std::printf("  failed (reset or unanswered): %d of %d; slowest answer %.2f s\n", failed.load(), clients * rounds,
                slowestMs / 1000.0);
}

void slowClientsBesideANormalOne(const QString &server, int slowClients)
{
    std::printf("\n== %d clients sending their requests a byte a second, then one normal request\n", slowClients);
    DevCloud cloud(DevCloud::Options{{}, {}, {}, {}, server});
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < slowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(cloud.port()));
        slow.back()->send("GET /functions/featuredSummary HTTP/1.1\r\n");
    }
    std::mutex mutex;
    std::condition_variable stop;
    bool stopped = false;
    std::thread trickle([&] {
        std::unique_lock lock(mutex);
        while (!stop.wait_for(lock, std::chrono::seconds(1), [&] { return stopped; }))
            for (const auto &connection : slow)
                connection->send("X");
    });
    const TimedReply reply =
        timedRequest(cloud.port(), "GET", "/functions/featuredSummary", {}, {}, std::chrono::seconds(30));
    {
        std::scoped_lock lock(mutex);
        stopped = true;
    }
    stop.notify_one();
    trickle.join();
    std::printf("  normal request: status %d after %.2f s%s\n", reply.status, reply.seconds,
                reply.status == 0 ? " (no answer within 30 s)" : "");
}

void requestLogGrowth(const QString &server, int requests)
{
    std::printf("\n== The request log after %d requests of about 1 KB each\n", requests);
    DevCloud cloud(DevCloud::Options{{}, {}, {}, {}, server});
    const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
    const double before = residentMiB(cloud.processId());

    constexpr int kThreads = 8;
    const QByteArray body = R"({"note":")" + QByteArray(1000, 'n') + R"("})";
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < requests; i += kThreads)
                timedRequest(cloud.port(), "PUT", "/users/p1/log/" + std::to_string(t) + ".json", body,
                             bearerHeader(token));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double elapsed = secondsSince(start);

    // Secrets the log must never hold: in a malformed body, and in the database's "auth" parameter.
    timedRequest(cloud.port(), "PUT", "/users/p1/x.json", R"({"token":"body-secret-1")",
                 {{"Content-Type", "application/json"}});
    timedRequest(cloud.port(), "GET", "/users/p1.json?auth=query-secret-2");
    const TimedReply log = timedRequest(cloud.port(), "GET", "/_test/requests", {}, {}, std::chrono::seconds(120));
    std::printf("  %.0f requests/s; server resident memory %.0f MiB before, %.0f MiB after\n", requests / elapsed,
                before, residentMiB(cloud.processId()));
    std::printf("  log: %lld entries, %.1f MiB as JSON; holds the malformed body's token: %s; holds ?auth=: %s\n",
                qlonglong(log.json().toArray().size()), log.body.size() / 1048576.0,
                log.body.contains("body-secret-1") ? "YES" : "no", log.body.contains("query-secret-2") ? "YES" : "no");
}
