#include "search/match_slices.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <vector>

void matchInSlices(qsizetype count, qsizetype sliceSize, const std::function<std::optional<MacItem>(qsizetype)> &itemAt,
                   const QList<MacMatcher::Window> &windows,
                   const std::function<bool(qsizetype items, QList<MacMatch> matches)> &onSlice,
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
            if (std::optional<MacItem> item = itemAt(at))
                matches.append(MacMatcher::match(std::move(*item), windows));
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
    // Each slice's matches wait in their slice's place, whichever slice
    // finishes first; the future only tells that they are there, so they
    // are handed on moved, never copied out of its results.
    std::vector<QList<MacMatch>> found(static_cast<size_t>(slices));
    QFuture<qsizetype> matched = QtConcurrent::mapped(order, [&](qsizetype slice) {
        found[size_t(slice)] = matchSlice(slice);
        return slice;
    });
    for (qsizetype slice = 0; slice < slices; ++slice) {
        matched.resultAt(int(slice));
        if (stop.stop_requested() || !onSlice(sizeOf(slice), std::move(found[size_t(slice)]))) {
            matched.cancel();
            break;
        }
    }
    matched.waitForFinished();
}
