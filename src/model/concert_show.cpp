#include "model/concert_show.h"

#include "model/event_text.h"
#include "model/event_core_fields.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readOptionalList;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace {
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
    const bool ok = EventCoreFields::read(object, show) && readRequired(object, kIsEnabled, show.isEnabled)
        && readOptional(object, kFestivalName, show.festivalName)
        && readOptionalList(object, kTaggedFriends, show.taggedFriends)
        && readOptional(object, kFromCourse, show.fromCourse) && readOptional(object, kLocked, show.locked)
        && readOptional(object, kArchiveId, show.archiveId)
        && JsonFields::readOptionalRecord(object, kArea, show.area);
    if (!ok)
        return std::nullopt;
    return show;
}

QJsonObject ConcertShow::toJson() const
{
    QJsonObject object;
    EventCoreFields::write(object, *this);
    object.insert(kIsEnabled, isEnabled);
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
