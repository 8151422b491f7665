/*
 * Turns a list of library items into the results of one scan. A single pass splits what the
 * matcher returns into full matches and partial candidates; the candidates then go through a
 * second test, run in parallel, that drops some of them. Each list is sorted before it is grouped,
 * because the groups take over the order of the list they are built from. The clock is read
 * between the stages for the timings.
 */
#include "scanning/scan_run.h"

#include "search/show_matcher.h"
#include "search/time_window.h"
#include "sources/camera_original_file.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace {

QString seconds(double value)
{
    return QString::asprintf("%.1f", value);
}

double secondsBetween(Clock::SteadyTime from, Clock::SteadyTime to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

void sortOldestFirst(QList<MatchedPhoto> &photos)
{
    // Stable, so photos with the same capture time keep the order in which they were found.
    std::stable_sort(photos.begin(), photos.end(),
                     [](const MatchedPhoto &a, const MatchedPhoto &b) { return a.dateTaken < b.dateTaken; });
}

MatchGroups groupByEvent(const QList<MatchedPhoto> &photos)
{
    MatchGroups groups;
    // Appending in list order keeps each group as sorted as its input; an event without photos
    // gets no entry.
    for (const MatchedPhoto &photo : photos)
        groups[photo.show.id].append(photo);
    return groups;
}

ScanResults runScan(const QList<LibraryAsset> &assets, const ScanInputs &inputs, const Clock &clock,
                    double fetchSeconds, const std::function<void(double progress, int total)> &onProgress,
                    std::stop_token stop)
{
    const Clock::SteadyTime loopStart = clock.steadyNow();
    const QList<ShowMatcher::Window> windows = ShowMatcher::windows(inputs.shows, inputs.eventAreas);
    const int total = int(assets.size());

    QList<MatchedPhoto> found;
    // The pointers lead into `assets`, so that list must stay unchanged until the parallel test is
    // done.
    QList<const LibraryAsset *> candidateAssets; // parallel to the partial candidates
    QList<MatchedPhoto> candidates;
    for (int i = 0; i < total && !stop.stop_requested(); ++i) {
        const LibraryAsset &asset = assets[i];
        if (!asset.creationDate)
            continue;
        for (MatchedPhoto &photo : ShowMatcher::match(asset, windows, *asset.creationDate,
                                                      CaptureMoment::of(*asset.creationDate))) {
            if (photo.partial) {
                candidates.append(std::move(photo));
                candidateAssets.append(&asset);
            } else {
                found.append(std::move(photo));
            }
        }
        // With 250 dated items this reports at indexes 0, 100, 200 and 249, as 0.004, 0.404, 0.804
        // and 1.0.
        if (onProgress && (i % 100 == 0 || i == total - 1))
            onProgress(double(i + 1) / double(total), total);
    }
    const Clock::SteadyTime loopEnd = clock.steadyNow();

    ScanResults results;
    sortOldestFirst(found);
    // The camera-original test reads only names and facts of its own asset,
    // so it runs across the cores, each test writing its own flag.
    QList<char> keep(candidates.size(), 0);
    QList<int> indexes(candidates.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(indexes, [&](int i) { keep[i] = isCameraOriginalAsset(*candidateAssets[i]); });
    // Moving elements out leaves the list's size alone, so `partial_candidates` below still counts
    // the candidates from before this filter.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (keep[i])
            results.partials.append(std::move(candidates[i]));
    }
    sortOldestFirst(results.partials);
    results.matched = std::move(found);
    results.showMatches = groupByEvent(results.matched);
    results.showPartials = groupByEvent(results.partials);

    const Clock::SteadyTime end = clock.steadyNow();
    // The loop time includes building the windows; the floor time covers sorting, the parallel
    // test and grouping.
    results.timings = {
        {QStringLiteral("t_fetch_s"), seconds(fetchSeconds)},
        {QStringLiteral("photos"), QString::number(total)},
        {QStringLiteral("t_loop_s"), seconds(secondsBetween(loopStart, loopEnd))},
        {QStringLiteral("t_floor_s"), seconds(secondsBetween(loopEnd, end))},
        {QStringLiteral("partial_candidates"), QString::number(candidates.size())},
        {QStringLiteral("t_total_s"), seconds(fetchSeconds + secondsBetween(loopStart, end))},
    };
    return results;
}
