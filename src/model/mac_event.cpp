#include "model/mac_event.h"

#include "model/app_calendar.h"
#include "model/invite_time_text.h"
#include "model/json_fields.h"
#include "model/mac_record_lists.h"

#include <algorithm>

using JsonFields::typed;

namespace {
const QLatin1String kName("name");
const QLatin1String kVenue("venue");
const QLatin1String kDateISO("dateISO");
const QLatin1String kDateString("dateString");
const QLatin1String kId("id");
const QLatin1String kEndDateISO("endDateISO");
const QLatin1String kAllTime("allTime");
const QLatin1String kStartTimeISO("startTimeISO");
const QLatin1String kEndTimeISO("endTimeISO");
const QLatin1String kLatitude("latitude");
const QLatin1String kLongitude("longitude");
const QLatin1String kRadiusKm("radiusKm");
const QLatin1String kSubmissionsPaused("submissionsPaused");
const QLatin1String kArea("area");
const QLatin1String kIsEnabled("isEnabled");
const QLatin1String kEvents("events");

std::optional<QDateTime> timeAt(const QJsonObject &object, QLatin1String key)
{
    const std::optional<QString> text = typed<QString>(object.value(key));
    return text ? InviteTimeText::parse(*text) : std::nullopt;
}
} // namespace

std::optional<MacEvent::Parsed> MacEvent::parse(const QJsonObject &object)
{
    const std::optional<QString> name = typed<QString>(object.value(kName));
    const std::optional<QString> venue = typed<QString>(object.value(kVenue));
    if (object.isEmpty() || !name || !venue)
        return std::nullopt;

    const QString dateText = typed<QString>(object.value(kDateISO))
                                 .value_or(typed<QString>(object.value(kDateString)).value_or(QString()));
    Parsed parsed;
    MacEvent &event = parsed.event;
    event.name = *name;
    event.venue = *venue;
    // Without a stored id, venue and date name the event, as other editions do.
    event.id = typed<QString>(object.value(kId)).value_or(*venue + QLatin1Char('|') + dateText).toUpper();
    event.date = InviteTimeText::parse(dateText);
    event.endDate = timeAt(object, kEndDateISO);
    event.allTime = typed<bool>(object.value(kAllTime)).value_or(false);
    event.startTime = timeAt(object, kStartTimeISO);
    event.endTime = timeAt(object, kEndTimeISO);
    event.latitude = typed<double>(object.value(kLatitude)).value_or(0);
    event.longitude = typed<double>(object.value(kLongitude)).value_or(0);
    event.radiusKm = typed<double>(object.value(kRadiusKm)).value_or(1.0);
    event.paused = typed<bool>(object.value(kSubmissionsPaused)).value_or(false);
    if (const QJsonValue area = object.value(kArea); area.isObject())
        event.area = MacArea::parse(area.toObject());
    parsed.enabled = typed<bool>(object.value(kIsEnabled)).value_or(true);
    return parsed;
}

QList<MacEvent> MacEvent::enabledEventsOf(const QJsonObject &inviteRecord)
{
    QList<MacEvent> events;
    for (const QJsonObject &element : MacRecordLists::dictionaryList(inviteRecord.value(kEvents))) {
        std::optional<Parsed> parsed = parse(element);
        if (parsed && parsed->enabled)
            events.append(std::move(parsed->event));
    }
    return events;
}

bool MacEvent::newestFirst(const MacEvent &a, const MacEvent &b)
{
    if (!a.date)
        return false;
    return !b.date || *a.date > *b.date;
}

QString eventYearsSummary(const QList<MacEvent> &events)
{
    const qsizetype count = events.size();
    QString summary = QString::number(count) + (count == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));

    std::optional<int> lowest;
    std::optional<int> highest;
    for (const MacEvent &event : events) {
        if (event.allTime || !event.date)
            continue;
        const int year = appCalendar().year(*event.date);
        lowest = std::min(lowest.value_or(year), year);
        highest = std::max(highest.value_or(year), year);
    }
    if (lowest) {
        summary += QStringLiteral(" · ") + QString::number(*lowest);
        if (*highest != *lowest)
            summary += QStringLiteral("–") + QString::number(*highest);
    }
    return summary;
}
