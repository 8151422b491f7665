#include "model/archive_event.h"

#include "model/event_text.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::toJsonValue;
using JsonFields::writeOptional;

namespace {
const QLatin1String kId("id");
const QLatin1String kEventName("eventName");
const QLatin1String kVenue("venue");
const QLatin1String kLatitude("latitude");
const QLatin1String kLongitude("longitude");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kDate("date");
const QLatin1String kEndDate("endDate");
const QLatin1String kAllTime("allTime");
const QLatin1String kStartTime("startTime");
const QLatin1String kEndTime("endTime");
const QLatin1String kIsEnabled("isEnabled");
const QLatin1String kSubmissionsPaused("submissionsPaused");
const QLatin1String kLocked("locked");
} // namespace

std::optional<ArchiveEvent> ArchiveEvent::fromJson(const QJsonObject &object)
{
    ArchiveEvent event;
    const bool ok = readRequired(object, kId, event.id) && readRequired(object, kEventName, event.eventName)
        && readRequired(object, kVenue, event.venue) && readRequired(object, kLatitude, event.latitude)
        && readRequired(object, kLongitude, event.longitude) && readRequired(object, kRadiusKm, event.radiusKm)
        && JsonFields::readEventDay(object, kDate, event.date) && readOptional(object, kEndDate, event.endDate)
        && readRequired(object, kAllTime, event.allTime) && readOptional(object, kStartTime, event.startTime)
        && readOptional(object, kEndTime, event.endTime) && readOptional(object, kIsEnabled, event.isEnabled)
        && readOptional(object, kSubmissionsPaused, event.submissionsPaused)
        && readOptional(object, kLocked, event.locked);
    if (!ok)
        return std::nullopt;
    return event;
}

QJsonObject ArchiveEvent::toJson() const
{
    QJsonObject object{
        {kId, toJsonValue(id)},
        {kEventName, eventName},
        {kVenue, venue},
        {kLatitude, latitude},
        {kLongitude, longitude},
        {kRadiusKm, radiusKm},
        {kAllTime, allTime},
    };
    JsonFields::writeEventDay(object, kDate, date);
    writeOptional(object, kEndDate, endDate);
    writeOptional(object, kStartTime, startTime);
    writeOptional(object, kEndTime, endTime);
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
