// The matcher over 1,000,000 items and 50 events, a third with a radius, a
// third with a 1,000-vertex outline and a cushion, a third with a
// 10,000-point route, matched on 8 threads as a search of that size would
// spread them. Items lie near their event and most fall in its days, so the
// place tests run for nearly every item. Prints the best of three runs.
#include "model/capture_calendar.h"
#include "search/mac_matcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
constexpr int itemCount = 1'000'000;
constexpr int eventCount = 50;
constexpr int outlineVertices = 1000;
constexpr int routePoints = 10'000;
constexpr int threads = 8;
constexpr double targetSeconds = 1.0;

struct Venue {
    double lat;
    double lon;
};

Venue venueOf(int event)
{
    return {35 + event * 0.4, -100 + event * 0.7};
}

MacEvent makeEvent(int index, QRandomGenerator &random)
{
    MacEvent event;
    event.id = QStringLiteral("EVENT-%1").arg(index);
    event.date = CaptureCalendar::instant(2024, 5, 1, 0, 0, 0)->addDays(index * 3);
    event.endDate = event.date->addDays(1);
    const Venue venue = venueOf(index);
    event.latitude = venue.lat;
    event.longitude = venue.lon;
    event.radiusKm = 1;
    if (index % 4 == 0) { // an evening that runs past midnight
        event.startTime = CaptureCalendar::instant(2024, 5, 1, 18, 0, 0);
        event.endTime = CaptureCalendar::instant(2024, 5, 1, 2, 0, 0);
    }
    const double kmLon = 111.32 * std::cos(venue.lat * M_PI / 180);
    if (index % 3 == 1) {
        MacArea area;
        area.geoType = QStringLiteral("Polygon");
        MacArea::Ring ring;
        for (int v = 0; v < outlineVertices; ++v) {
            const double angle = 2 * M_PI * v / outlineVertices;
            const double km = 1.5 + 0.3 * random.generateDouble();
            ring.append({venue.lon + std::cos(angle) * km / kmLon, venue.lat + std::sin(angle) * km / 111.32});
        }
        area.polys = {{ring}};
        area.cushionKm = 0.2;
        event.area = area;
    } else if (index % 3 == 2) {
        MacArea area;
        area.geoType = QStringLiteral("LineString");
        QList<QList<double>> line;
        double lat = venue.lat;
        double lon = venue.lon;
        double heading = 0;
        for (int p = 0; p < routePoints; ++p) {
            heading += (random.generateDouble() - 0.5) * 0.05; // a course bends gently
            lat += std::sin(heading) * 0.005 / 111.32;
            lon += std::cos(heading) * 0.005 / kmLon;
            line.append({lon, lat});
        }
        area.line = line;
        area.widthKm = 0.1;
        event.area = area;
    }
    return event;
}

std::vector<MacItem> makeItems(const QList<MacEvent> &events, QRandomGenerator &random)
{
    std::vector<MacItem> items;
    items.reserve(itemCount);
    const QDateTime first = *events[0].date;
    const CaptureMoment firstMoment = CaptureMoment::of(first);
    for (int i = 0; i < itemCount; ++i) {
        const int event = int(random.bounded(eventCount));
        const MacEvent &e = events[event];
        // Nine in ten on the event's days, the rest a few days off.
        const int dayOffset = event * 3 + (random.bounded(10) == 0 ? 2 : int(random.bounded(2)));
        const int minute = int(random.bounded(1440));
        MacItem item;
        item.key = QStringLiteral("/bench/%1.jpg").arg(i);
        item.file = item.key.toUtf8();
        item.date = first.addSecs(qint64(dayOffset) * 86400 + minute * 60);
        item.moment = {firstMoment.day + dayOffset, minute};
        if (random.bounded(20) != 0) {
            double lat = e.latitude;
            double lon = e.longitude;
            if (e.area && e.area->line) {
                const QList<double> &p = (*e.area->line)[qsizetype(random.bounded(routePoints))];
                lon = p[0];
                lat = p[1];
            }
            const double km = random.generateDouble() * (e.area && e.area->line ? 0.3 : 6);
            const double angle = random.generateDouble() * 2 * M_PI;
            item.lat = lat + std::sin(angle) * km / 111.32;
            item.lon = lon + std::cos(angle) * km / (111.32 * std::cos(lat * M_PI / 180));
        }
        items.push_back(std::move(item));
    }
    return items;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QRandomGenerator random(2024);
    QList<MacEvent> events;
    for (int e = 0; e < eventCount; ++e)
        events.append(makeEvent(e, random));
    const std::vector<MacItem> items = makeItems(events, random);

    double best = 1e9;
    long long full = 0;
    long long partial = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Windows are made once per search, as the engine does.
        const QList<MacMatcher::Window> windows = MacMatcher::windows(events);
        std::atomic<long long> fullCount = 0;
        std::atomic<long long> partialCount = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                long long f = 0;
                long long p = 0;
                for (size_t i = size_t(t); i < items.size(); i += threads) {
                    for (const MacMatch &match : MacMatcher::match(items[i], windows))
                        (match.partial ? p : f) += 1;
                }
                fullCount += f;
                partialCount += p;
            });
        }
        for (std::thread &worker : workers)
            worker.join();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        full = fullCount;
        partial = partialCount;
    }
    std::printf("matcher: %d items x %d events (%d-vertex outlines, %d-point routes) on %d threads\n", itemCount,
                eventCount, outlineVertices, routePoints, threads);
    std::printf("  %lld full and %lld partial matches\n", full, partial);
    std::printf("  best of 3: %.3f s   (target < %.1f s)   %s\n", best, targetSeconds,
                best < targetSeconds ? "met" : "MISSED");
    return 0;
}
