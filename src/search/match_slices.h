#pragma once

#include "search/mac_item.h"
#include "search/mac_matcher.h"

#include <QList>

#include <functional>
#include <optional>
#include <stop_token>

// Matches many items at once: slices of them are made and matched on the
// shared thread pool, and each slice's matches are handed back on the calling
// thread in the items' order, as matching them one after another would give.
//
// `itemAt` makes the item at a position, or none for one that is not matched;
// it is called from several threads at once. `onSlice` gets the slice's
// number of items and their matches (its own list, to keep or move from),
// slice after slice; answering false ends the matching. A stop request ends
// it too, between slices.
void matchInSlices(qsizetype count, qsizetype sliceSize, const std::function<std::optional<MacItem>(qsizetype)> &itemAt,
                   const QList<MacMatcher::Window> &windows,
                   const std::function<bool(qsizetype items, QList<MacMatch> matches)> &onSlice,
                   std::stop_token stop = {});
