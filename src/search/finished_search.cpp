#include "search/finished_search.h"

#include "search/mac_matcher.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// Oldest capture first; equal dates keep the order in which they were found.
QList<MacMatch> oldestFirst(QList<MacMatch> matches)
{
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(matches.size()));
    for (qsizetype i = 0; i < matches.size(); ++i)
        order.emplace_back(matches[i].item->date.toMSecsSinceEpoch(), i);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<MacMatch> sorted;
    sorted.reserve(matches.size());
    for (const auto &[date, index] : order)
        sorted.append(std::move(matches[index]));
    return sorted;
}

// The partial matches whose items look like camera originals, tested in
// parallel, in their order.
QList<MacMatch> cameraOriginals(const QList<MacMatch> &candidates)
{
    std::vector<char> keep(size_t(candidates.size()), 0);
    std::vector<qsizetype> indices(size_t(candidates.size()));
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(indices, [&](qsizetype i) {
        keep[size_t(i)] = MacMatcher::isCameraOriginalItem(*candidates[i].item);
    });
    QList<MacMatch> kept;
    kept.reserve(candidates.size());
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (keep[size_t(i)])
            kept.append(candidates[i]);
    }
    return kept;
}
} // namespace


FinishedSearch FinishedSearch::of(QList<MacMatch> found)
{
    QList<MacMatch> full;
    QList<MacMatch> candidates;
    full.reserve(found.size());
    candidates.reserve(found.size());
    for (MacMatch &match : found)
        (match.partial ? candidates : full).append(std::move(match));
    found.clear();

    FinishedSearch results;
    results.matches = oldestFirst(std::move(full));
    results.partials = oldestFirst(cameraOriginals(candidates));
    results.selected.reserve(results.matches.size());
    for (const MacMatch &match : std::as_const(results.matches))
        results.selected.insert(match.id);
    return results;
}
