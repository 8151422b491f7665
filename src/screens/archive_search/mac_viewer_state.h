#pragma once

#include "search/mac_match.h"

#include <QList>

// What the full-size viewer shows: the matches it steps through, in the
// grid's order, and the position of the one on screen (always inside the list).
struct MacViewerState {
    QList<MacMatch> items;
    int index = 0;
};
