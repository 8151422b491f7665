#pragma once

#include "screens/archive_search/mac_viewer_state.h"
#include "model/mac_event.h"

#include <QLocale>
#include <QString>

#include <optional>

// What the full-size viewer says and where it may step, apart from its widgets.
namespace ViewerRules {

// The event's name, or its venue when the name is empty.
QString title(const MacEvent &event);
// "Sat Mar 1, 2025 · 9:05 AM · 3 of 12": the capture in the event calendar's
// zone, then the position counted from 1 and the number of items.
QString caption(const MacViewerState &state, const QLocale &locale = QLocale());
// The middle button: "Untick" while the match is chosen, else "Tick".
QString tickTitle(bool chosen);
// The same list at `index + by`; none when that leaves the list.
std::optional<MacViewerState> stepped(const MacViewerState &state, int by);

} // namespace ViewerRules
