/*
 * Drives a window that runs a limited number of items at once, refills free slots and collects
 * results in the order items end. Each item is a coroutine parked on its own Gate, so a test
 * decides which one ends next and how. Items start and resume inside the calls to start and open,
 * which is why started and stopped can be read straight afterwards. runTask then takes the outcome
 * from the task.
 */
#include "send/upload_window.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// An item's work that ends only when the test opens its gate, or when the
// window asks it to stop.
struct Gate {
    std::coroutine_handle<> waiting;
    bool opened = false;
    bool fails = false;
    void open(bool fail = false)
    {
        // Both flags are set before the resume, because the item reads fails as soon as it runs.
        // Taking the handle out first keeps a second open from resuming the same item again.
        opened = true;
        fails = fail;
        if (const auto handle = std::exchange(waiting, {}))
            handle.resume();
    }
    // What the item awaits; coroutine promises may copy it, so it points at the gate.
    struct Wait {
        Gate *gate;
        // A gate opened beforehand lets the item go on without suspending; if it did suspend, that
        // earlier open could no longer wake it.
        bool await_ready() const noexcept { return gate->opened; }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { gate->waiting = handle; }
        void await_resume() const noexcept {}
    };
};

class UploadWindowTest : public ::testing::Test {
protected:
    QCoro::Task<WindowOutcome<int>> start(int total, int width, std::stop_token outside = {})
    {
        const auto work = [this](int position, std::stop_token stop) -> QCoro::Task<int> {
            started.push_back(position);
            // References into a std::map stay valid while other items add their gates, so an item
            // can hold its own across the wait.
            Gate &gate = gates[position];
            // Registered before the wait: if a stop was already requested, the callback runs right
            // here and the gate is open by the time the item reaches it.
            const std::stop_callback onStop(stop, [&gate] { gate.open(); });
            co_await Gate::Wait{&gate};
            // Has to come before the fails check: a stop opens the gate with fails false, and
            // without this test the item would return its position as if it had finished.
            if (stop.stop_requested()) {
                stopped.push_back(position);
                throw std::runtime_error("stopped");
            }
            if (gate.fails)
                throw std::runtime_error("item " + std::to_string(position));
            co_return position;
        };
        const auto finished = [this](const int &position, int count) { reports.emplace_back(position, count); };
        return UploadWindow<int>::run(total, width, work, finished, outside);
    }

    std::map<int, Gate> gates;
    std::vector<int> started;
    std::vector<int> stopped;
    std::vector<std::pair<int, int>> reports; // (position, finished count)
};

} // namespace

TEST_F(UploadWindowTest, SlotsRefillAsItemsEndAndReportsFollowCompletion)
{
    auto task = start(5, 3);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    gates[1].open();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    // Ending item 3 lets item 4 start; ending item 0 frees a slot with nothing left to fill it.
    gates[3].open();
    gates[0].open();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4}));
    gates[4].open();
    gates[2].open();
    const WindowOutcome<int> outcome = runTask(std::move(task));
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.finished, (QList<int>{1, 3, 0, 4, 2}));
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {0, 3}, {4, 4}, {2, 5}}));
}

TEST_F(UploadWindowTest, FewerItemsThanTheWidthAllStartTogether)
{
    auto task = start(2, 3);
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    gates[0].open();
    gates[1].open();
    EXPECT_EQ(runTask(std::move(task)).finished.size(), 2);
}

TEST_F(UploadWindowTest, TheFirstFailureStopsTheRunningItemsAndStartsNoMore)
{
    auto task = start(5, 3);
    // The failure takes effect inside this call: items 0 and 2 are asked to stop and have recorded
    // it before open returns.
    gates[1].open(true);
    std::sort(stopped.begin(), stopped.end()); // stop callbacks run in no set order
    EXPECT_EQ(stopped, (std::vector<int>{0, 2}));
    const WindowOutcome<int> outcome = runTask(std::move(task));
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(outcome.finished.isEmpty());
    try {
        // The outcome keeps the failure that came first, not the "stopped" errors that items 0 and
        // 2 threw because of it.
        std::rethrow_exception(outcome.failure);
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "item 1");
    }
}

TEST_F(UploadWindowTest, ItemsThatEndedBeforeTheFailureAreKept)
{
    auto task = start(4, 3);
    gates[2].open();
    gates[0].open(true);
    const WindowOutcome<int> outcome = runTask(std::move(task));
    EXPECT_EQ(outcome.finished, (QList<int>{2}));
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, (std::vector<int>{1, 3}));
}

TEST_F(UploadWindowTest, AStopFromOutsideEndsTheRunningItemsKeepsWhatArrivedAndIsNoFailure)
{
    std::stop_source outside;
    auto task = start(5, 3, outside.get_token());
    gates[1].open();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    outside.request_stop();
    const WindowOutcome<int> outcome = runTask(std::move(task));
    // Items 0, 2 and 3 all threw on being stopped, yet a stop asked for by the caller leaves
    // failure empty.
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.finished, (QList<int>{1}));
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, (std::vector<int>{0, 2, 3}));

    // Stopped before it begins, it starts nothing.
    started.clear();
    EXPECT_TRUE(runTask(start(2, 3, outside.get_token())).finished.isEmpty());
    EXPECT_TRUE(started.empty());
}
