#include "model/concert_show.h"

#include "model/event_text.h"
#include "model/event_core_fields.h"
#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readOptionalList;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace {
// The stored show's own keys; the fields every event has are read by EventCoreFields.
namespace ShowKey {
const QLatin1String isEnabled("isEnabled");
const QLatin1String festivalName("festivalName");
const QLatin1String taggedFriends("taggedFriends");
const QLatin1String area("area");
const QLatin1String fromCourse("fromCourse");
const QLatin1String locked("locked");
const QLatin1String archiveId("archiveId");
} // namespace ShowKey
} // namespace

std::optional<ConcertShow> ConcertShow::fromJson(const QJsonObject &object)
{
    ConcertShow show;
    const bool ok = EventCoreFields::read(object, show) && readRequired(object, ShowKey::isEnabled, show.isEnabled)
        && readOptional(object, ShowKey::festivalName, show.festivalName)
        && readOptionalList(object, ShowKey::taggedFriends, show.taggedFriends)
        && readOptional(object, ShowKey::fromCourse, show.fromCourse)
        && readOptional(object, ShowKey::locked, show.locked)
        && readOptional(object, ShowKey::archiveId, show.archiveId)
        && JsonFields::readOptionalRecord(object, ShowKey::area, show.area);
    if (!ok)
        return std::nullopt;
    return show;
}

QJsonObject ConcertShow::toJson() const
{
    QJsonObject object;
    EventCoreFields::write(object, *this);
    object.insert(ShowKey::isEnabled, isEnabled);
    writeOptional(object, ShowKey::festivalName, festivalName);
    writeOptional(object, ShowKey::taggedFriends, taggedFriends);
    if (area)
        object.insert(ShowKey::area, area->toJson());
    writeOptional(object, ShowKey::fromCourse, fromCourse);
    writeOptional(object, ShowKey::locked, locked);
    writeOptional(object, ShowKey::archiveId, archiveId);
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
