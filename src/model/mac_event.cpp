/*
 * Reads events from an invite record, orders them by date and sums up their years. A record's list
 * is first reduced to its objects, each is parsed on its own, and those that are unreadable or
 * disabled are dropped. Whether an event is enabled travels beside it in Parsed, so it is gone
 * once the list is built. Fields of the wrong type are treated like missing ones.
 */
#include "model/mac_event.h"

#include "model/app_calendar.h"
#include "model/event_payload_keys.h"
#include "model/invite_time_text.h"
#include "model/json_fields.h"
#include "model/mac_record_lists.h"
#include "platform/counted_text.h"

#include <algorithm>

using JsonFields::typed;

namespace {

// A missing text and one that InviteTimeText can't read both end as an absent time.
std::optional<QDateTime> timeAt(const QJsonObject &object, QLatin1String key)
{
    const std::optional<QString> text = typed<QString>(object.value(key));
    return text ? InviteTimeText::parse(*text) : std::nullopt;
}
} // namespace

std::optional<MacEvent::Parsed> MacEvent::parse(const QJsonObject &object)
{
    const std::optional<QString> name = typed<QString>(object.value(EventPayloadKey::name));
    const std::optional<QString> venue = typed<QString>(object.value(EventPayloadKey::venue));
    if (object.isEmpty() || !name || !venue)
        return std::nullopt;

    // dateString is consulted when dateISO is missing or not a text. The raw text is kept because
    // the fallback id below is built from it, even if it can't be read as a date.
    const QString dateText =
        typed<QString>(object.value(EventPayloadKey::dateISO))
            .value_or(typed<QString>(object.value(EventPayloadKey::dateString)).value_or(QString()));
    Parsed parsed;
    MacEvent &event = parsed.event;
    event.name = *name;
    event.venue = *venue;
    // Without a stored id, venue and date name the event, as other editions do.
    event.id =
        typed<QString>(object.value(EventPayloadKey::id)).value_or(*venue + QLatin1Char('|') + dateText).toUpper();
    event.date = InviteTimeText::parse(dateText);
    event.endDate = timeAt(object, EventPayloadKey::endDateISO);
    event.allTime = typed<bool>(object.value(EventPayloadKey::allTime)).value_or(false);
    event.startTime = timeAt(object, EventPayloadKey::startTimeISO);
    event.endTime = timeAt(object, EventPayloadKey::endTimeISO);
    event.latitude = typed<double>(object.value(EventPayloadKey::latitude)).value_or(0);
    event.longitude = typed<double>(object.value(EventPayloadKey::longitude)).value_or(0);
    // The fallback radius is 1 km, not the 0 that a default-made MacEvent has.
    event.radiusKm = typed<double>(object.value(EventPayloadKey::radiusKm)).value_or(1.0);
    event.paused = typed<bool>(object.value(EventPayloadKey::submissionsPaused)).value_or(false);
    // An area that is present but yields nothing readable leaves the event without one; the event
    // itself is kept.
    if (const QJsonValue area = object.value(EventPayloadKey::area); area.isObject())
        event.area = MacArea::parse(area.toObject());
    parsed.enabled = typed<bool>(object.value(EventPayloadKey::isEnabled)).value_or(true);
    return parsed;
}

QList<MacEvent> MacEvent::enabledEventsOf(const QJsonObject &inviteRecord)
{
    QList<MacEvent> events;
    for (const QJsonObject &element : MacRecordLists::dictionaryList(inviteRecord.value(InviteRecordKey::events))) {
        std::optional<Parsed> parsed = parse(element);
        if (parsed && parsed->enabled)
            events.append(std::move(parsed->event));
    }
    return events;
}

bool MacEvent::newestFirst(const MacEvent &a, const MacEvent &b)
{
    // An undated event comes before nothing, not even another undated one. Sorting needs this
    // strict order, in which no event precedes itself.
    if (!a.date)
        return false;
    return !b.date || *a.date > *b.date;
}

QString eventYearsSummary(const QList<MacEvent> &events)
{
    const qsizetype count = events.size();
    QString summary = countedText(count, QStringLiteral("event"), QStringLiteral("events"));

    std::optional<int> lowest;
    std::optional<int> highest;
    // All-time and undated events are in the count above but don't affect the years.
    for (const MacEvent &event : events) {
        if (event.allTime || !event.date)
            continue;
        const int year = appCalendar().year(*event.date);
        // The first year found serves as both ends. Years 2021, 2019 and 2024 go from 2021–2021 to
        // 2019–2021 and then 2019–2024.
        lowest = std::min(lowest.value_or(year), year);
        highest = std::max(highest.value_or(year), year);
    }
    if (lowest) {
        summary += QStringLiteral(" · ") + QString::number(*lowest);
        // A single year is shown once, without a dash.
        if (*highest != *lowest)
            summary += QStringLiteral("–") + QString::number(*highest);
    }
    return summary;
}
