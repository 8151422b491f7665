#pragma once

#include "model/json_fields.h"

#include <QJsonObject>
#include <QLatin1String>

// The fields an archive event and a saved event share, stored under the same
// keys in both records: identity, place, radius, days and times of day.
namespace EventCoreFields {

inline const QLatin1String kId("id");
inline const QLatin1String kEventName("eventName");
inline const QLatin1String kVenue("venue");
inline const QLatin1String kLatitude("latitude");
inline const QLatin1String kLongitude("longitude");
inline const QLatin1String kRadiusKm("radiusKm");
inline const QLatin1String kDate("date");
inline const QLatin1String kEndDate("endDate");
inline const QLatin1String kAllTime("allTime");
inline const QLatin1String kStartTime("startTime");
inline const QLatin1String kEndTime("endTime");

template <typename Event>
bool read(const QJsonObject &object, Event &event)
{
    using namespace JsonFields;
    return readRequired(object, kId, event.id) && readRequired(object, kEventName, event.eventName)
        && readRequired(object, kVenue, event.venue) && readRequired(object, kLatitude, event.latitude)
        && readRequired(object, kLongitude, event.longitude) && readRequired(object, kRadiusKm, event.radiusKm)
        && readEventDay(object, kDate, event.date) && readOptional(object, kEndDate, event.endDate)
        && readRequired(object, kAllTime, event.allTime) && readOptional(object, kStartTime, event.startTime)
        && readOptional(object, kEndTime, event.endTime);
}

template <typename Event>
void write(QJsonObject &object, const Event &event)
{
    using namespace JsonFields;
    object.insert(kId, toJsonValue(event.id));
    object.insert(kEventName, event.eventName);
    object.insert(kVenue, event.venue);
    object.insert(kLatitude, event.latitude);
    object.insert(kLongitude, event.longitude);
    object.insert(kRadiusKm, event.radiusKm);
    object.insert(kAllTime, event.allTime);
    writeEventDay(object, kDate, event.date);
    writeOptional(object, kEndDate, event.endDate);
    writeOptional(object, kStartTime, event.startTime);
    writeOptional(object, kEndTime, event.endTime);
}

} // namespace EventCoreFields
