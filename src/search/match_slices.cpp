#include "search/match_slices.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <vector>

void matchInSlices(qsizetype count, qsizetype sliceSize, const std::function<std::optional<MacItem>(qsizetype)> &itemAt,
                   const QList<MacMatcher::Window> &windows,
                   const std::function<bool(qsizetype items, const QList<MacMatch> &matches)> &onSlice,
                   std::stop_token stop)
{
    const qsizetype slices = (count + sliceSize - 1) / sliceSize;
    const auto sizeOf = [&](qsizetype slice) { return std::min(sliceSize, count - slice * sliceSize); };
    const auto matchSlice = [&](qsizetype slice) {
        QList<MacMatch> matches;
        if (stop.stop_requested())
            return matches;
        const qsizetype first = slice * sliceSize;
        for (qsizetype at = first; at < first + sizeOf(slice); ++at) {
            if (const std::optional<MacItem> item = itemAt(at))
                matches.append(MacMatcher::match(*item, windows));
        }
        return matches;
    };
    if (slices <= 1) { // a chunk the scan read: a hop to the pool would only cost
        if (count > 0 && !stop.stop_requested())
            onSlice(count, matchSlice(0));
        return;
    }
    std::vector<qsizetype> order(static_cast<size_t>(slices));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Each result keeps its slice's place, whichever slice finishes first.
    QFuture<QList<MacMatch>> matched = QtConcurrent::mapped(order, matchSlice);
    for (qsizetype slice = 0; slice < slices; ++slice) {
        const QList<MacMatch> matches = matched.resultAt(int(slice));
        if (stop.stop_requested() || !onSlice(sizeOf(slice), matches)) {
            matched.cancel();
            break;
        }
    }
    matched.waitForFinished();
}
