/*
 * Holds matchInSlices to what a plain loop over MacMatcher::match gives, with a small slice and
 * with one slice for everything. Both sides use the same windows and leave out the same items, so
 * their lists must agree in content and order. The second test covers two ways to end early: a
 * callback that returns false, and a stop token.
 */
#include "model/capture_calendar.h"
#include "search/match_slices.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

namespace {
MacEvent eventOn(int day, double lat, double lon, const QString &id)
{
    MacEvent event;
    event.id = id;
    event.date = CaptureCalendar::instant(2024, 6, day, 0, 0, 0);
    event.latitude = lat;
    event.longitude = lon;
    event.radiusKm = 1;
    return event;
}

// Items over four days around three events, some without a location, so
// full matches, several matches of one item, partials and misses all occur.
std::vector<MacItem> generatedItems(int count)
{
    QRandomGenerator random(7);
    std::vector<MacItem> items;
    for (int i = 0; i < count; ++i) {
        MacItem item;
        item.key = QStringLiteral("/card/%1.jpg").arg(i);
        // Days run from 9 to 12 June, one either side of the events on the 10th and 11th.
        item.date = *CaptureCalendar::instant(2024, 6, 9 + int(random.bounded(4)), int(random.bounded(24)), 0, 0);
        item.moment = CaptureMoment::of(item.date);
        if (random.bounded(5) != 0) {
            item.lat = 40.75 + (random.generateDouble() - 0.5) * 0.1;
            item.lon = -73.99 + (random.generateDouble() - 0.5) * 0.1;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The fields to compare: MacMatch's own equality goes by id and would miss a changed partial flag
// or reason.
struct Matched {
    QString id;
    bool partial;
    std::optional<QString> reason;
    friend bool operator==(const Matched &, const Matched &) = default;
};

QList<Matched> plain(const QList<MacMatch> &matches)
{
    QList<Matched> out;
    for (const MacMatch &match : matches)
        out.append({match.id, match.partial, match.partialReason});
    return out;
}
} // namespace

TEST(MatchInSlices, GivesWhatMatchingOneAfterAnotherGives)
{
    const QList<MacMatcher::Window> windows = MacMatcher::windows(
        {eventOn(10, 40.75, -73.99, QStringLiteral("A")), eventOn(10, 40.76, -73.99, QStringLiteral("B")),
         eventOn(11, 40.74, -74.0, QStringLiteral("C"))});
    const std::vector<MacItem> items = generatedItems(3000);
    QList<MacMatch> oneAfterAnother;
    for (const MacItem &item : items) {
        if (item.key.endsWith(QLatin1String("7.jpg")))
            continue; // the items `itemAt` leaves out
        oneAfterAnother.append(MacMatcher::match(item, windows));
    }
    const auto itemAt = [&](qsizetype at) -> std::optional<MacItem> {
        if (items[size_t(at)].key.endsWith(QLatin1String("7.jpg")))
            return std::nullopt;
        return items[size_t(at)];
    };

    // 3000 items in slices of 64 make 46 full slices and a last one of 56, so an uneven end is
    // covered.
    for (const qsizetype sliceSize : {qsizetype(64), qsizetype(items.size())}) {
        QList<MacMatch> sliced;
        qsizetype handed = 0;
        matchInSlices(qsizetype(items.size()), sliceSize, itemAt, windows, [&](qsizetype count, const QList<MacMatch> &matches) {
            // The count includes items for which itemAt gives nothing: it must reach 3000 although
            // the 300 keys ending in 7 are left out.
            handed += count;
            sliced.append(matches);
            return true;
        });
        EXPECT_EQ(handed, qsizetype(items.size())) << sliceSize;
        EXPECT_EQ(plain(sliced), plain(oneAfterAnother)) << sliceSize;
    }
    EXPECT_GT(oneAfterAnother.size(), 1000); // the set does exercise the matcher
}

TEST(MatchInSlices, EndsWhenToldOrStopped)
{
    const QList<MacMatcher::Window> windows = MacMatcher::windows({eventOn(10, 40.75, -73.99, QStringLiteral("A"))});
    const std::vector<MacItem> items = generatedItems(1000);
    const auto itemAt = [&](qsizetype at) -> std::optional<MacItem> { return items[size_t(at)]; };

    int slices = 0;
    // Ten slices are possible; the third call returns false, and no fourth may follow.
    matchInSlices(qsizetype(items.size()), 100, itemAt, windows, [&](qsizetype, const QList<MacMatch> &) {
        return ++slices < 3;
    });
    EXPECT_EQ(slices, 3);

    std::stop_source stop;
    // Stopped before the call, so not even the first slice may reach the callback.
    stop.request_stop();
    slices = 0;
    matchInSlices(qsizetype(items.size()), 100, itemAt, windows,
                  [&](qsizetype, const QList<MacMatch> &) { return ++slices > 0; }, stop.get_token());
    EXPECT_EQ(slices, 0);
}
