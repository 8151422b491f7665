/*
 * Converts an event between its stored JSON, the EventPayload that mirrors it, and the
 * ArchiveEvent the program works with. Reading goes through fromJson and then asArchiveEvent;
 * writing goes through fromArchiveEvent and then toJson. Times stay as text in the payload and are
 * parsed or formatted only at the ArchiveEvent step, so a bad time text doesn't make fromJson
 * fail.
 */
#include "invites/event_payload.h"

#include "model/archive_event.h"
#include "model/invite_time_text.h"
#include "model/json_fields.h"
#include "platform/json_codec.h"

using JsonFields::readLenient;
using JsonFields::readOptional;
using JsonFields::readRequired;
using JsonFields::writeOptional;

namespace {

namespace Key = EventPayloadKey;

// Optional number with a default when absent; false on a wrong type.
bool readNumberOr(const QJsonObject &object, QLatin1String key, double fallback, double &out)
{
    std::optional<double> value;
    // A wrong type leaves out untouched and fails the whole event, while an absent key succeeds:
    // without "radiusKm" the radius becomes 1.
    if (!readOptional(object, key, value))
        return false;
    out = value.value_or(fallback);
    return true;
}

// An absent text and an unreadable one give the same empty result.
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
    // The chain stops at the first failure. "dateString" is looked at only when "dateISO" is
    // absent, so a wrongly typed "dateString" beside a good "dateISO" does no harm.
    const bool ok = readRequired(object, Key::name, event.name) && readRequired(object, Key::venue, event.venue)
        && readNumberOr(object, Key::latitude, 0, event.latitude)
        && readNumberOr(object, Key::longitude, 0, event.longitude)
        && readNumberOr(object, Key::radiusKm, 1, event.radiusKm) && readOptional(object, Key::dateISO, dateISO)
        && (dateISO || readOptional(object, Key::dateString, dateString))
        && readOptional(object, Key::endDateISO, event.endDateISO) && readOptional(object, Key::allTime, allTime)
        && readOptional(object, Key::startTimeISO, event.startTimeISO)
        && readOptional(object, Key::endTimeISO, event.endTimeISO);
    if (!ok)
        return std::nullopt;
    event.dateISO = dateISO ? *dateISO : dateString.value_or(QString());
    event.allTime = allTime.value_or(false);

    const QJsonValue area = object.value(Key::area);
    if (area.isObject())
        event.area = AreaPayload::fromJson(area.toObject());
    // These reads come after the check on ok, so a wrong type here can't reject the event.
    event.id = readLenient<QString>(object, Key::id);
    event.isEnabled = readLenient<bool>(object, Key::isEnabled);
    event.submissionsPaused = readLenient<bool>(object, Key::submissionsPaused);
    event.locked = readLenient<bool>(object, Key::locked);
    return event;
}

QJsonObject EventPayload::toJson() const
{
    // The date goes out under "dateISO" even if it was read from "dateString".
    QJsonObject object{
        {Key::name, name},
        {Key::venue, venue},
        {Key::latitude, latitude},
        {Key::longitude, longitude},
        {Key::radiusKm, radiusKm},
        {Key::dateISO, dateISO},
        {Key::allTime, allTime},
    };
    writeOptional(object, Key::endDateISO, endDateISO);
    writeOptional(object, Key::startTimeISO, startTimeISO);
    writeOptional(object, Key::endTimeISO, endTimeISO);
    if (area)
        object.insert(Key::area, area->toJson());
    writeOptional(object, Key::id, id);
    writeOptional(object, Key::isEnabled, isEnabled);
    writeOptional(object, Key::submissionsPaused, submissionsPaused);
    writeOptional(object, Key::locked, locked);
    return object;
}

EventPayload EventPayload::fromArchiveEvent(const ArchiveEvent &event)
{
    EventPayload stored;
    stored.name = event.eventName;
    stored.venue = event.venue;
    stored.latitude = event.latitude;
    stored.longitude = event.longitude;
    stored.radiusKm = event.radiusKm;
    // Formatted without checking validity; EventsMerge removes the key from a new entry when the
    // date is invalid.
    stored.dateISO = InviteTimeText::format(event.date);
    if (event.endDate)
        stored.endDateISO = InviteTimeText::format(*event.endDate);
    stored.allTime = event.allTime;
    if (event.startTime)
        stored.startTimeISO = InviteTimeText::format(*event.startTime);
    if (event.endTime)
        stored.endTimeISO = InviteTimeText::format(*event.endTime);
    stored.area = event.area;
    // EventsMerge finds an event's entry by comparing this same text form with the upper-cased
    // stored id.
    stored.id = JsonCodec::uuidText(event.id);
    stored.isEnabled = event.isEnabled.value_or(true);
    stored.submissionsPaused = event.submissionsPaused;
    stored.locked = event.locked;
    return stored;
}

ArchiveEvent EventPayload::asArchiveEvent() const
{
    ArchiveEvent event;
    const std::optional<QUuid> recordId = id ? JsonCodec::uuidFromText(*id) : std::nullopt;
    // The fresh identifier is random, so converting the same payload twice gives two different
    // ids; idFromRecord tells callers whether the id can be relied on to name the stored entry.
    event.id = recordId.value_or(QUuid::createUuid());
    event.idFromRecord = recordId.has_value();
    event.eventName = name;
    event.venue = venue;
    event.latitude = latitude;
    event.longitude = longitude;
    event.radiusKm = radiusKm;
    event.allTime = allTime;
    // EventsMerge tests this date with isValid and leaves the stored text alone when it is
    // invalid; a substitute date here would overwrite it.
    event.date = InviteTimeText::parse(dateISO).value_or(QDateTime());
    event.endDate = readTime(endDateISO);
    event.startTime = readTime(startTimeISO);
    event.endTime = readTime(endTimeISO);
    event.area = area;
    // Stays optional, so a record without the flag remains distinct from one that stores true,
    // until fromArchiveEvent fills in true.
    event.isEnabled = isEnabled;
    event.submissionsPaused = submissionsPaused;
    event.locked = locked;
    return event;
}
