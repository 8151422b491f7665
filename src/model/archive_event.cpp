#include "model/archive_event.h"

#include "model/event_text.h"
#include "model/event_core_fields.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::writeOptional;

namespace {
const QLatin1String kIsEnabled("isEnabled");
const QLatin1String kSubmissionsPaused("submissionsPaused");
const QLatin1String kLocked("locked");
} // namespace

std::optional<ArchiveEvent> ArchiveEvent::fromJson(const QJsonObject &object)
{
    ArchiveEvent event;
    const bool ok = EventCoreFields::read(object, event) && readOptional(object, kIsEnabled, event.isEnabled)
        && readOptional(object, kSubmissionsPaused, event.submissionsPaused)
        && readOptional(object, kLocked, event.locked);
    if (!ok)
        return std::nullopt;
    return event;
}

QJsonObject ArchiveEvent::toJson() const
{
    QJsonObject object;
    EventCoreFields::write(object, *this);
    writeOptional(object, kIsEnabled, isEnabled);
    writeOptional(object, kSubmissionsPaused, submissionsPaused);
    writeOptional(object, kLocked, locked);
    return object;
}

ConcertShow ArchiveEvent::asConcertShow() const
{
    ConcertShow show;
    show.id = id;
    show.eventName = eventName;
    show.venue = venue;
    show.date = date;
    show.endDate = endDate;
    show.allTime = allTime;
    show.startTime = startTime;
    show.endTime = endTime;
    show.latitude = latitude;
    show.longitude = longitude;
    show.radiusKm = radiusKm;
    show.area = area;
    show.isEnabled = true;
    return show;
}

QString ArchiveEvent::dateText() const
{
    return EventText::dateText(allTime, date, endDate);
}

QString ArchiveEvent::displayName() const
{
    return EventText::displayName(eventName, venue);
}

ArchiveEvent ArchiveEvent::fromShow(const ConcertShow &show)
{
    ArchiveEvent event;
    event.id = show.id;
    event.eventName = show.eventName;
    event.venue = show.venue;
    event.latitude = show.latitude;
    event.longitude = show.longitude;
    event.radiusKm = show.radiusKm;
    event.date = show.date;
    event.endDate = show.endDate;
    event.allTime = show.allTime;
    event.startTime = show.startTime;
    event.endTime = show.endTime;
    event.area = show.area;
    return event;
}
