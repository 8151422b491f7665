#pragma once

#include "platform/clock.h"

// A clock that only moves when the test says so; both of its readings move
// together.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(start))
    {
    }
    QDateTime now() const override { return m_now; }
    SteadyTime steadyNow() const override { return m_steady; }
    void set(const QDateTime &now) { m_now = now; }
    void advance(qint64 seconds)
    {
        m_now = m_now.addSecs(seconds);
        m_steady += std::chrono::seconds(seconds);
    }

private:
    QDateTime m_now;
    SteadyTime m_steady;
};
