/*
 * Decides whether an event is locked and carries an edited event over to its saved copy, moving
 * the end date only when the new start would otherwise pass it.
 */
#include "screens/archive/archive_event_rules.h"

#include "model/app_calendar.h"
#include "screens/event_editor/event_editor_text.h"

#include <algorithm>

namespace ArchiveEventRules {

bool isLockedRaceDay(const ArchiveEvent &event, const QList<ConcertShow> &shows)
{
    // An unset flag counts as unlocked here, so the saved copy still gets its say.
    if (event.locked.value_or(false))
        return true;
    const auto saved = std::find_if(shows.cbegin(), shows.cend(),
                                    [&](const ConcertShow &show) { return show.id == event.id; });
    return saved != shows.cend() && !saved->fromCourse.value_or(QString()).isEmpty() && saved->locked.value_or(false);
}

std::optional<QDateTime> endDateAfterMove(const QDateTime &start, const std::optional<QDateTime> &end,
                                          const QDateTime &newDate)
{
    using EventEditorText::DateMode;
    if (!end || !end->isValid() || !newDate.isValid()
        || !EventEditorText::isBackwardRange({.mode = DateMode::range, .selectedDate = newDate, .endDate = *end}))
        return end;
    const AppCalendar &calendar = appCalendar();
    // A stored range that already ended before its start has no length to keep.
    const qint64 days = start.isValid() ? std::max<qint64>(0, calendar.day(start).daysTo(calendar.day(*end))) : 0;
    // Example: 1 to 3 June with the start moved to 10 June has `days` 2 and a shift of 7 + 2 = 9,
    // so the end becomes 12 June.
    const qint64 shift = calendar.day(*end).daysTo(calendar.day(newDate)) + days;
    // Days are added in the calendar's time zone so the local time of day survives a clock change.
    return end->toTimeZone(calendar.timeZone).addDays(shift).toUTC();
}

ConcertShow withEditApplied(ConcertShow show, const ArchiveEvent &edited)
{
    // Must come before `show.date` is overwritten, since the range's length is measured from the
    // old start.
    show.endDate = endDateAfterMove(show.date, show.endDate, edited.date);
    show.eventName = edited.eventName;
    show.venue = edited.venue;
    show.date = edited.date;
    show.allTime = edited.allTime;
    show.radiusKm = edited.radiusKm;
    return show;
}

} // namespace ArchiveEventRules
