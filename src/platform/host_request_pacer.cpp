#include "platform/host_request_pacer.h"

#include <QCoroTimer>

HostRequestPacer::HostRequestPacer(std::chrono::milliseconds interval)
    : m_interval(interval)
{
}

HostRequestPacer &HostRequestPacer::shared()
{
    static HostRequestPacer pacer;
    return pacer;
}

std::chrono::milliseconds HostRequestPacer::reserve(const QString &host, TimePoint now)
{
    const auto booked = m_nextFreeSlot.constFind(host);
    const TimePoint slot = booked == m_nextFreeSlot.cend() ? now : std::max(now, *booked);
    m_nextFreeSlot.insert(host, slot + m_interval);
    return std::chrono::ceil<std::chrono::milliseconds>(slot - now);
}

QCoro::Task<> HostRequestPacer::waitTurn(QString host)
{
    using std::chrono::steady_clock;
    const TimePoint now = steady_clock::now();
    const TimePoint slot = now + reserve(host, now);
    // Timers may fire a little early; sleep again until the slot has really come.
    for (auto left = slot - steady_clock::now(); left > steady_clock::duration::zero(); left = slot - steady_clock::now())
        co_await QCoro::sleepFor(std::chrono::ceil<std::chrono::milliseconds>(left));
}
