#pragma once

#include "platform/clock.h"

#include <chrono>
#include <optional>

// Lets progress through to the window at most `perSecond` times a second, so
// a fast search does not flood the window's thread with updates it cannot
// show anyway. Used from one thread.
class ProgressGate {
public:
    explicit ProgressGate(const Clock &clock, int perSecond = 30)
        : m_clock(clock)
        , m_spacing(std::chrono::duration_cast<Clock::SteadyTime::duration>(std::chrono::seconds(1)) / perSecond)
    {
    }

    // True when enough time has passed since the last update let through.
    bool pass()
    {
        const Clock::SteadyTime now = m_clock.steadyNow();
        if (m_last && now - *m_last < m_spacing)
            return false;
        m_last = now;
        return true;
    }

private:
    const Clock &m_clock;
    Clock::SteadyTime::duration m_spacing;
    std::optional<Clock::SteadyTime> m_last;
};
