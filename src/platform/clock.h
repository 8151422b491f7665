#pragma once

#include <QDateTime>

#include <chrono>

// Services that reason about time take a Clock so tests can move it by hand:
// now() for instants that are stored or shown, steadyNow() for measuring and
// spacing intervals, which must not jump when the computer's clock is set.
class Clock {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual SteadyTime steadyNow() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    SteadyTime steadyNow() const override { return std::chrono::steady_clock::now(); }
    static SystemClock &instance()
    {
        static SystemClock clock;
        return clock;
    }
};
