#include "model/concert_show.h"

#include "model/event_text.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readOptionalList;
using JsonFields::readRequired;
using JsonFields::toJsonValue;
using JsonFields::writeOptional;

namespace {
const QLatin1String kId("id");
const QLatin1String kEventName("eventName");
const QLatin1String kVenue("venue");
const QLatin1String kDate("date");
const QLatin1String kEndDate("endDate");
const QLatin1String kAllTime("allTime");
const QLatin1String kStartTime("startTime");
const QLatin1String kEndTime("endTime");
const QLatin1String kLatitude("latitude");
const QLatin1String kLongitude("longitude");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kIsEnabled("isEnabled");
const QLatin1String kFestivalName("festivalName");
const QLatin1String kTaggedFriends("taggedFriends");
const QLatin1String kArea("area");
const QLatin1String kFromCourse("fromCourse");
const QLatin1String kLocked("locked");
const QLatin1String kArchiveId("archiveId");
} // namespace

std::optional<ConcertShow> ConcertShow::fromJson(const QJsonObject &object)
{
    ConcertShow show;
    const bool ok = readRequired(object, kId, show.id) && readRequired(object, kEventName, show.eventName)
        && readRequired(object, kVenue, show.venue) && JsonFields::readEventDay(object, kDate, show.date)
        && readOptional(object, kEndDate, show.endDate) && readRequired(object, kAllTime, show.allTime)
        && readOptional(object, kStartTime, show.startTime) && readOptional(object, kEndTime, show.endTime)
        && readRequired(object, kLatitude, show.latitude) && readRequired(object, kLongitude, show.longitude)
        && readRequired(object, kRadiusKm, show.radiusKm) && readRequired(object, kIsEnabled, show.isEnabled)
        && readOptional(object, kFestivalName, show.festivalName)
        && readOptionalList(object, kTaggedFriends, show.taggedFriends)
        && readOptional(object, kFromCourse, show.fromCourse) && readOptional(object, kLocked, show.locked)
        && readOptional(object, kArchiveId, show.archiveId);
    if (!ok)
        return std::nullopt;

    const QJsonValue area = object.value(kArea);
    if (!JsonFields::isAbsent(area)) {
        if (!area.isObject() || !(show.area = AreaPayload::fromJson(area.toObject())))
            return std::nullopt;
    }
    return show;
}

QJsonObject ConcertShow::toJson() const
{
    QJsonObject object{
        {kId, toJsonValue(id)},
        {kEventName, eventName},
        {kVenue, venue},
        {kAllTime, allTime},
        {kLatitude, latitude},
        {kLongitude, longitude},
        {kRadiusKm, radiusKm},
        {kIsEnabled, isEnabled},
    };
    JsonFields::writeEventDay(object, kDate, date);
    writeOptional(object, kEndDate, endDate);
    writeOptional(object, kStartTime, startTime);
    writeOptional(object, kEndTime, endTime);
    writeOptional(object, kFestivalName, festivalName);
    writeOptional(object, kTaggedFriends, taggedFriends);
    if (area)
        object.insert(kArea, area->toJson());
    writeOptional(object, kFromCourse, fromCourse);
    writeOptional(object, kLocked, locked);
    writeOptional(object, kArchiveId, archiveId);
    return object;
}

QString ConcertShow::displayName() const
{
    return EventText::displayName(eventName, venue);
}

QString ConcertShow::dateText() const
{
    return EventText::dateText(allTime, date, endDate);
}
