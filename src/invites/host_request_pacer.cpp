#include "invites/host_request_pacer.h"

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
    const std::chrono::milliseconds delay = reserve(host, std::chrono::steady_clock::now());
    if (delay > std::chrono::milliseconds::zero())
        co_await QCoro::sleepFor(delay);
}
