#pragma once

#include "platform/clock.h"

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <chrono>

// Spaces out the requests sent to one host: each request starts at least one
// interval after the previous one to the same host started. Public services
// such as the geocoder allow one request a second per application, so the
// program shares one pacer (shared()) however many clients it makes. Used on
// the GUI thread only.
class HostRequestPacer {
public:
    using TimePoint = Clock::SteadyTime;

    explicit HostRequestPacer(std::chrono::milliseconds interval = std::chrono::seconds(1),
                              const Clock &clock = SystemClock::instance());
    static HostRequestPacer &shared();

    // Books the next free slot for the host and says how long after `now` it
    // begins. Every call books its own slot, so waiting callers keep order.
    std::chrono::milliseconds reserve(const QString &host, TimePoint now);
    // Returns once this caller's slot for the host has come.
    QCoro::Task<> waitTurn(QString host);

private:
    std::chrono::milliseconds m_interval;
    const Clock &m_clock;
    QHash<QString, TimePoint> m_nextFreeSlot;
};
