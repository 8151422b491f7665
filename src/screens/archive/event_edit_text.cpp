/*
 * Converts between kilometres and slider steps, decides whether the form can be saved, and merges
 * the form's fields into a copy of the event.
 */
#include "screens/archive/event_edit_text.h"

#include "screens/archive/archive_event_rules.h"

#include <algorithm>
#include <cmath>

namespace EventEditText {

QString radiusLabel(double radiusKm)
{
    return QStringLiteral("Search Radius: ") + QString::asprintf("%.1f", radiusKm) + QStringLiteral(" km");
}

int sliderPosition(double radiusKm)
{
    // Rounding NaN or infinity gives no usable integer, so these are caught first.
    if (!std::isfinite(radiusKm))
        return sliderMinimum;
    // 1.5 km gives 15, 0 km is raised to 1, and 7.2 km (72) is held at 50.
    return int(std::clamp(std::lround(radiusKm * 10), long(sliderMinimum), long(sliderMaximum)));
}

double radiusAt(int sliderPosition)
{
    return sliderPosition / 10.0;
}

bool canSave(const QString &venue)
{
    return !venue.isEmpty();
}

ArchiveEvent editedEvent(const ArchiveEvent &event, const Fields &fields)
{
    ArchiveEvent edited = event;
    edited.eventName = fields.eventName;
    edited.venue = fields.venue;
    // Needs the old date as well as the new one, hence the untouched `event`.
    edited.endDate = ArchiveEventRules::endDateAfterMove(event.date, event.endDate, fields.date);
    edited.date = fields.date;
    edited.allTime = fields.allTime;
    if (fields.movedRadiusKm)
        edited.radiusKm = *fields.movedRadiusKm;
    return edited;
}

} // namespace EventEditText
