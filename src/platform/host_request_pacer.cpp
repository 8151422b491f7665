#include "platform/host_request_pacer.h"

#include <QCoroTimer>

HostRequestPacer::HostRequestPacer(std::chrono::milliseconds interval, const Clock &clock)
    : m_interval(interval)
    , m_clock(clock)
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
    const TimePoint now = m_clock.steadyNow();
    const TimePoint slot = now + reserve(host, now);
    // Timers may fire a little early; sleep again until the slot has really come.
    for (auto left = slot - m_clock.steadyNow(); left > TimePoint::duration::zero(); left = slot - m_clock.steadyNow())
        co_await QCoro::sleepFor(std::chrono::ceil<std::chrono::milliseconds>(left));
}
