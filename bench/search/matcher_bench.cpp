// The matcher alone over 1,000,000 items and the 50 events of MatchScene,
// spread over 8 threads by hand. search_remembered_bench measures the same
// matching through the search. Prints the best of three runs.
#include "fixtures/match_scene.h"
#include "search/mac_matcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
constexpr int itemCount = 1'000'000;
constexpr int threads = 8;
constexpr double targetSeconds = 1.0;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The fixed seed repeats the same draws in every execution. The events take theirs first and
    // the items continue from there, so swapping the two calls would change the data.
    QRandomGenerator random(2024);
    const QList<MacEvent> events = MatchScene::events(random);
    const std::vector<MacItem> items = MatchScene::items(events, itemCount, QString(), random);

    double best = 1e9;
    long long full = 0;
    long long partial = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        // Started before the windows are made, so their cost and that of starting and joining the
        // threads count towards the time.
        timer.start();
        // Windows are made once per search, as the engine does.
        const QList<MacMatcher::Window> windows = MacMatcher::windows(events);
        std::atomic<long long> fullCount = 0;
        std::atomic<long long> partialCount = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            // t is captured by value because the loop changes it while workers run; the rest is
            // shared by reference and outlives them thanks to the joins below.
            workers.emplace_back([&, t] {
                // Counted locally and added once at the end, so workers don't contend for the
                // shared atomics on every match.
                long long f = 0;
                long long p = 0;
                // Worker 3 takes items 3, 11, 19 and so on, so no item is matched twice and no
                // lock is needed.
                for (size_t i = size_t(t); i < items.size(); i += threads) {
                    for (const MacMatch &match : MacMatcher::match(items[i], windows))
                        (match.partial ? p : f) += 1;
                }
                fullCount += f;
                partialCount += p;
            });
        }
        for (std::thread &worker : workers)
            worker.join();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        full = fullCount;
        partial = partialCount;
    }
    std::printf("matcher: %d items x %d events (%d-vertex outlines, %d-point routes) on %d threads\n", itemCount,
                MatchScene::eventCount, MatchScene::outlineVertices, MatchScene::routePoints, threads);
    std::printf("  %lld full and %lld partial matches\n", full, partial);
    std::printf("  best of 3: %.3f s   (target < %.1f s)   %s\n", best, targetSeconds,
                best < targetSeconds ? "met" : "MISSED");
    return 0;
}
