/*
 * Derives the viewer's wording and its next position from the state passed in, keeping nothing
 * between calls.
 */
#include "screens/archive_search/viewer_rules.h"

#include "model/mac_date_text.h"

namespace ViewerRules {

QString title(const MacEvent &event)
{
    return event.name.isEmpty() ? event.venue : event.name;
}

QString caption(const MacViewerState &state, const QLocale &locale)
{
    // The index must lie inside the list; an empty list has no caption.
    const MacMatch &shown = state.items.at(state.index);
    return QStringLiteral("%1 · %2 of %3")
        .arg(MacDateText::dayAndTime(shown.item->date, locale))
        .arg(state.index + 1)
        .arg(state.items.size());
}

QString tickTitle(bool chosen)
{
    return chosen ? QStringLiteral("Untick") : QStringLiteral("Tick");
}

std::optional<MacViewerState> stepped(const MacViewerState &state, int by)
{
    // With 12 items, index 11 stepped by 1 gives 12 and so none; there is no wrapping round.
    const qsizetype index = qsizetype(state.index) + by;
    if (index < 0 || index >= state.items.size())
        return std::nullopt;
    return MacViewerState{state.items, int(index)};
}

} // namespace ViewerRules
