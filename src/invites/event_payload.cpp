#include "invites/event_payload.h"

#include "invites/invite_time_text.h"
#include "model/archive_event.h"
#include "model/json_fields.h"

using JsonFields::readLenient;
using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace {
const QLatin1String kName("name");
const QLatin1String kVenue("venue");
const QLatin1String kLatitude("latitude");
const QLatin1String kLongitude("longitude");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kDateISO("dateISO");
const QLatin1String kDateString("dateString");
const QLatin1String kEndDateISO("endDateISO");
const QLatin1String kAllTime("allTime");
const QLatin1String kStartTimeISO("startTimeISO");
const QLatin1String kEndTimeISO("endTimeISO");
const QLatin1String kArea("area");
const QLatin1String kId("id");
const QLatin1String kIsEnabled("isEnabled");
const QLatin1String kSubmissionsPaused("submissionsPaused");
const QLatin1String kLocked("locked");

// Optional number with a default when absent; false on a wrong type.
bool readNumberOr(const QJsonObject &object, QLatin1String key, double fallback, double &out)
{
    std::optional<double> value;
    if (!readOptional(object, key, value))
        return false;
    out = value.value_or(fallback);
    return true;
}

std::optional<QDateTime> readTime(const std::optional<QString> &text)
{
    return text ? InviteTimeText::parse(*text) : std::nullopt;
}
} // namespace

std::optional<EventPayload> EventPayload::fromJson(const QJsonObject &object)
{
    EventPayload event;
    std::optional<QString> dateISO;
    std::optional<QString> dateString;
    std::optional<bool> allTime;
    const bool ok = readRequired(object, kName, event.name) && readRequired(object, kVenue, event.venue)
        && readNumberOr(object, kLatitude, 0, event.latitude) && readNumberOr(object, kLongitude, 0, event.longitude)
        && readNumberOr(object, kRadiusKm, 1, event.radiusKm) && readOptional(object, kDateISO, dateISO)
        && (dateISO || readOptional(object, kDateString, dateString))
        && readOptional(object, kEndDateISO, event.endDateISO) && readOptional(object, kAllTime, allTime)
        && readOptional(object, kStartTimeISO, event.startTimeISO)
        && readOptional(object, kEndTimeISO, event.endTimeISO);
    if (!ok)
        return std::nullopt;
    event.dateISO = dateISO ? *dateISO : dateString.value_or(QString());
    event.allTime = allTime.value_or(false);

    const QJsonValue area = object.value(kArea);
    if (area.isObject())
        event.area = AreaPayload::fromJson(area.toObject());
    event.id = readLenient<QString>(object, kId);
    event.isEnabled = readLenient<bool>(object, kIsEnabled);
    event.submissionsPaused = readLenient<bool>(object, kSubmissionsPaused);
    event.locked = readLenient<bool>(object, kLocked);
    return event;
}

QJsonObject EventPayload::toJson() const
{
    QJsonObject object{
        {kName, name},         {kVenue, venue},     {kLatitude, latitude}, {kLongitude, longitude},
        {kRadiusKm, radiusKm}, {kDateISO, dateISO}, {kAllTime, allTime},
    };
    writeOptional(object, kEndDateISO, endDateISO);
    writeOptional(object, kStartTimeISO, startTimeISO);
    writeOptional(object, kEndTimeISO, endTimeISO);
    if (area)
        object.insert(kArea, area->toJson());
    writeOptional(object, kId, id);
    writeOptional(object, kIsEnabled, isEnabled);
    writeOptional(object, kSubmissionsPaused, submissionsPaused);
    writeOptional(object, kLocked, locked);
    return object;
}

ArchiveEvent EventPayload::asArchiveEvent() const
{
    ArchiveEvent event;
    const std::optional<QUuid> recordId = id ? JsonCodec::uuidFromText(*id) : std::nullopt;
    event.id = recordId.value_or(QUuid::createUuid());
    event.idFromRecord = recordId.has_value();
    event.eventName = name;
    event.venue = venue;
    event.latitude = latitude;
    event.longitude = longitude;
    event.radiusKm = radiusKm;
    event.allTime = allTime;
    event.date = InviteTimeText::parse(dateISO).value_or(QDateTime());
    event.endDate = readTime(endDateISO);
    event.startTime = readTime(startTimeISO);
    event.endTime = readTime(endTimeISO);
    event.area = area;
    event.isEnabled = isEnabled;
    event.submissionsPaused = submissionsPaused;
    event.locked = locked;
    return event;
}
