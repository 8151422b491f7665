#pragma once

#include "model/concert_show.h"
#include "platform/library_asset.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <functional>
#include <memory>

// An event on 10 June 2026 with a 1 km circle, and library items taken then.
namespace scanfix {

inline constexpr double centreLat = 40.7505;
inline constexpr double centreLon = -73.9934;

ConcertShow show(const QString &uuid, const QString &name = QStringLiteral("Night Run"));
// Taken on the event's day at `hour`:`minute` New York time; `kmNorth`
// from the centre, or without a place.
LibraryAsset asset(const QString &id, int hour, int minute, std::optional<double> kmNorth,
                   const QString &name = QStringLiteral("IMG_0001.JPG"));

// Counts acquire and release of the machine's keep-awake.
class CountingInhibitor final : public SleepInhibitor {
public:
    explicit CountingInhibitor(bool *held) : m_held(held) {}
    void acquire(const QString &) override { *m_held = true; }
    void release() override { *m_held = false; }

private:
    bool *m_held;
};

// Runs the event loop until `done` holds; a failure ends after a generous bound.
inline bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

} // namespace scanfix
