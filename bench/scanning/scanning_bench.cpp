// The picture-library scanner: a whole scan of 100,000 assets against 50
// events (read from memory, so the figure is the matching, filtering,
// sorting, grouping and publishing), selecting 10,000 items at once, and
// grouping 20,000 partial matches by day for the card. Prints the best of
// several runs of each.
#include "model/capture_calendar.h"
#include "platform/sleep_inhibitor.h"
#include "scanning/photo_scanner.h"
#include "screens/scanning/partial_days.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// Builds a fixed set of shows and a seeded picture library, hands both to one scanner through its
// constructor, and times three jobs in turn. The scan has to be driven by the event loop until its
// state says complete, whereas selecting and grouping are plain calls. The selection job replaces
// the scanner's partial matches with made-up ones, so it comes after the scan's counts are
// printed.
constexpr int assetCount = 100'000;
constexpr int eventCount = 50;

class NoInhibitor final : public SleepInhibitor {
public:
    void acquire(const QString &) override {}
    void release() override {}
};

QList<ConcertShow> events()
{
    QList<ConcertShow> shows;
    for (int i = 0; i < eventCount; ++i) {
        ConcertShow show;
        show.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        show.venue = QStringLiteral("Venue %1").arg(i);
        // Days stay within 1 to 27, so the date exists in every month and the optional can be
        // dereferenced: i = 13 gives month 2 and day 1 + 91 % 27 = 11.
        show.date = *CaptureCalendar::instant(2025, 1 + i % 12, 1 + (i * 7) % 27, 12, 0, 0);
        show.startTime = *CaptureCalendar::instant(2025, 1, 1, 18, 0, 0);
        show.endTime = *CaptureCalendar::instant(2025, 1, 1, 23, 0, 0);
        // Neighbouring venues lie 0.05 degrees apart on both axes, over 5 km, so their 1 km
        // circles don't overlap.
        show.latitude = 40 + i * 0.05;
        show.longitude = -74 + i * 0.05;
        show.radiusKm = 1;
        shows.append(show);
    }
    return shows;
}

QList<LibraryAsset> library(const QList<ConcertShow> &shows)
{
    // The fixed seed repeats the same draws on every run, which keeps timings and match counts
    // comparable.
    QRandomGenerator random(7);
    QList<LibraryAsset> assets;
    assets.reserve(assetCount);
    for (int i = 0; i < assetCount; ++i) {
        LibraryAsset asset;
        asset.localIdentifier = QStringLiteral("%1/L0/001").arg(i);
        asset.originalFilename = QStringLiteral("IMG_%1.JPG").arg(i);
        // A third on an event's evening, the rest spread over the year.
        const ConcertShow &show = shows[random.bounded(eventCount)];
        const QDate day = i % 3 == 0 ? show.date.date() : QDate(2025, 1, 1).addDays(random.bounded(365));
        // The hour is drawn from the whole day, so an asset on a show's date can still fall
        // outside 18:00 to 23:00.
        asset.creationDate = CaptureCalendar::instant(day.year(), day.month(), day.day(), random.bounded(24),
                                                      random.bounded(60), 0);
        // A fifth of the assets has no location. The others lie up to 0.03 degrees from the drawn
        // show on each axis, over 3 km north or south, so some fall outside its radius. Videos are
        // multiples of 10, hence also of 5, so none of them has a location.
        if (i % 5 != 0)
            asset.location = LibraryLocation{show.latitude + random.bounded(0.06) - 0.03,
                                             show.longitude + random.bounded(0.06) - 0.03, {}};
        asset.mediaType = i % 10 == 0 ? LibraryAsset::MediaType::video : LibraryAsset::MediaType::image;
        assets.append(asset);
    }
    return assets;
}

template <typename Run>
double bestMs(int runs, Run run)
{
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        // Other work on the machine can only lengthen a run, so the shortest is the steadiest
        // figure.
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    UIApplication application(std::make_unique<NoInhibitor>());
    const QList<ConcertShow> shows = events();
    const QList<LibraryAsset> assets = library(shows);
    PhotoScanner scanner(
        PhotoScanner::Dependencies{
            .access = [] { return PictureLibrary::Authorization::authorized; },
            .readLibrary = [&](std::stop_token) { return assets; },
            .application = application,
        },
        shows);

    const double scanMs = bestMs(5, [&] {
        scanner.startScan();
        // Sleeps until events arrive instead of spinning. Only the complete phase ends the loop,
        // and from the second run on this relies on startScan() having left that phase before it
        // returns.
        while (scanner.scanState().phase != ScanState::Phase::complete)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    std::printf("scan of %d assets x %d events, end to end: %.1f ms (%lld full, %lld partial)\n", assetCount,
                eventCount, scanMs, qlonglong(scanner.matchedPhotos().size()),
                qlonglong(scanner.partialPhotos().size()));

    QList<MatchedPhoto> partials;
    QSet<QString> all;
    for (int i = 0; i < 20'000; ++i) {
        MatchedPhoto photo;
        photo.id = QStringLiteral("%1/L0/001|event").arg(i);
        photo.partial = true;
        photo.partialReason = QStringLiteral("no_gps");
        // Steps of 25 minutes put 57 or 58 items on a full day, and the 20,000 items span 348 UTC
        // dates.
        photo.dateTaken = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(i) * 1500);
        partials.append(photo);
        if (i < 10'000)
            all.insert(photo.id);
    }
    scanner.setPartialPhotos(partials.mid(0, 10'000));
    int changes = 0;
    // Connected after setPartialPhotos(), so filling the list isn't counted as a change.
    QObject::connect(&scanner, &PhotoScanner::partialPhotosChanged, [&] { ++changes; });
    bool selected = true;
    const double selectMs = bestMs(15, [&] {
        scanner.setSelected(all, selected);
        // Alternating keeps a run from asking for the state the previous one left.
        selected = !selected;
    });
    std::printf("select all over 10,000 items: %.2f ms, %.0f published change(s) each\n", selectMs,
                changes / 15.0);

    qsizetype days = 0;
    const double groupMs = bestMs(15, [&] { days = partialDays(partials).size(); });
    std::printf("grouping 20,000 partial matches by day: %.2f ms (%lld days)\n", groupMs, qlonglong(days));
    return 0;
}
