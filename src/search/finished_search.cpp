#include "search/finished_search.h"

#include "search/mac_matcher.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// Positions of the matches, oldest capture first; equal dates keep the order
// in which they were found.
std::vector<qsizetype> oldestFirst(const QList<MacMatch> &matches)
{
    std::vector<std::pair<qint64, qsizetype>> dated;
    dated.reserve(size_t(matches.size()));
    for (qsizetype i = 0; i < matches.size(); ++i)
        dated.emplace_back(matches[i].item->date.toMSecsSinceEpoch(), i);
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> order;
    order.reserve(dated.size());
    for (const auto &[date, index] : dated)
        order.push_back(index);
    return order;
}

// Which matches are partial ones whose items look like camera originals,
// tested in parallel; full matches are never put to the test.
std::vector<char> keptPartials(const QList<MacMatch> &matches)
{
    std::vector<char> keep(size_t(matches.size()), 0);
    std::vector<qsizetype> partials;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        if (matches[i].partial)
            partials.push_back(i);
    }
    QtConcurrent::blockingMap(partials, [&](qsizetype i) {
        keep[size_t(i)] = MacMatcher::isCameraOriginalItem(*matches[i].item);
    });
    return keep;
}
} // namespace

FinishedSearch FinishedSearch::of(QList<MacMatch> found)
{
    const qsizetype fullCount =
        std::count_if(found.cbegin(), found.cend(), [](const MacMatch &match) { return !match.partial; });
    // The selection set is the slowest part; it is made meanwhile, from the
    // matches as found, before any of them moves. The same pass marks a match
    // whose id was found before (a file reached through two added folders,
    // one inside the other): it is one match, kept where first found. An id
    // is full or partial wherever it is found, so the set holds each full
    // match once.
    std::vector<char> repeated(size_t(found.size()), 0);
    QFuture<QSet<QString>> chosen = QtConcurrent::run([&found, &repeated, fullCount] {
        QSet<QString> ids;
        ids.reserve(fullCount);
        QSet<QString> partialIds;
        partialIds.reserve(found.size() - fullCount);
        for (qsizetype i = 0; i < found.size(); ++i) {
            const MacMatch &match = found[i];
            QSet<QString> &seen = match.partial ? partialIds : ids;
            const qsizetype before = seen.size();
            seen.insert(match.id);
            repeated[size_t(i)] = seen.size() == before;
        }
        return ids;
    });
    // One stable sort of everything found; both lists keep that order.
    const std::vector<qsizetype> order = oldestFirst(std::as_const(found));
    const std::vector<char> keep = keptPartials(std::as_const(found));
    FinishedSearch results;
    results.selected = chosen.result();
    results.matches.reserve(results.selected.size());
    results.partials.reserve(qsizetype(std::count(keep.begin(), keep.end(), 1)));
    for (qsizetype index : order) {
        MacMatch &match = found[index];
        if (repeated[size_t(index)])
            continue;
        if (!match.partial) {
            results.matches.append(std::move(match));
        } else if (keep[size_t(index)]) {
            results.partials.append(std::move(match));
        }
    }
    return results;
}
