#pragma once

#include <QList>
#include <QObject>

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <optional>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <utility>

// Runs the items of a batch as child coroutines, at most `width` at a time,
// started in position order; a slot is refilled as soon as any child ends,
// so one slow item doesn't hold back the rest. The first failure, or a stop
// asked from outside, asks every running child to stop through the shared
// stop token (the HTTP layer aborts its request under way), waits for all of
// them to end, and starts nothing more. What succeeded, also while stopping,
// is kept and told: those files are in Drive.
template <typename T>
struct WindowOutcome {
    QList<T> finished; // in the order the children ended
    std::exception_ptr failure; // the first child's error; the stopped children's are dropped
};

template <typename T>
class UploadWindow {
public:
    using Work = std::function<QCoro::Task<T>(int position, std::stop_token stop)>;
    // Told of each success as it ends, also while stopping, with the count so far.
    using Finished = std::function<void(const T &result, int finishedCount)>;

    static QCoro::Task<WindowOutcome<T>> run(int total, int width, Work work, Finished onFinished,
                                             std::stop_token outside = {})
    {
        auto state = std::make_shared<State>();
        const std::stop_callback stopFromOutside(outside, [state] { state->stop.request_stop(); });
        int next = 0;
        int running = 0;
        WindowOutcome<T> outcome;
        const auto start = [&] {
            ++running;
            QCoro::Task<> child = runChild(state, work, next++);
            // The child is kept alive by its own frame until it ends; it
            // reports only through `state`.
            QCoro::connect(std::move(child), static_cast<QObject *>(nullptr), [] {});
        };
        while (next < total && running < width && !state->stop.stop_requested())
            start();
        while (running > 0) {
            if (state->ended.empty())
                co_await Wake{state.get()};
            Ended ended = std::move(state->ended.front());
            state->ended.pop_front();
            --running;
            if (ended.error) {
                // Once stopping, the children's errors are those of being stopped.
                if (!outcome.failure && !state->stop.stop_requested()) {
                    outcome.failure = ended.error;
                    state->stop.request_stop();
                }
                continue;
            }
            outcome.finished.append(std::move(*ended.result));
            onFinished(outcome.finished.last(), int(outcome.finished.size()));
            if (next < total && !state->stop.stop_requested())
                start();
        }
        co_return outcome;
    }

private:
    struct Ended {
        std::optional<T> result;
        std::exception_ptr error;
    };
    struct State {
        std::deque<Ended> ended;
        std::coroutine_handle<> waiting;
        std::stop_source stop;
    };
    // Suspends the window until a child ends.
    struct Wake {
        State *state;
        bool await_ready() const noexcept { return !state->ended.empty(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiting = handle; }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<> runChild(std::shared_ptr<State> state, Work work, int position)
    {
        Ended ended;
        try {
            ended.result = co_await work(position, state->stop.get_token());
        } catch (...) {
            ended.error = std::current_exception();
        }
        state->ended.push_back(std::move(ended));
        // Resuming the window is the child's last act: the window may finish
        // and go before this frame does.
        if (const std::coroutine_handle<> waiting = std::exchange(state->waiting, {}))
            waiting.resume();
    }
};
