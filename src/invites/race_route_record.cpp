#include "invites/race_route_record.h"

#include "model/json_fields.h"

using JsonFields::readOptional;
using JsonFields::readOptionalList;
using JsonFields::readOptionalRecord;

std::optional<RaceDayRecord> RaceDayRecord::fromJson(const QJsonObject &object)
{
    RaceDayRecord day;
    const bool ok = readOptional(object, QLatin1String("date"), day.date)
        && readOptional(object, QLatin1String("note"), day.note)
        && readOptional(object, QLatin1String("start"), day.start)
        && readOptional(object, QLatin1String("end"), day.end);
    return ok ? std::optional(day) : std::nullopt;
}

std::optional<RaceSeasonRecord> RaceSeasonRecord::fromJson(const QJsonObject &object)
{
    RaceSeasonRecord season;
    const bool ok = readOptional(object, QLatin1String("label"), season.label)
        && readOptional(object, QLatin1String("skipped"), season.skipped)
        && readOptionalList(object, QLatin1String("races"), season.races);
    return ok ? std::optional(season) : std::nullopt;
}

std::optional<RaceDaysRecord> RaceDaysRecord::fromJson(const QJsonObject &object)
{
    RaceDaysRecord days;
    return readOptionalList(object, QLatin1String("seasons"), days.seasons) ? std::optional(days) : std::nullopt;
}

std::optional<RaceRouteRecord> RaceRouteRecord::fromJson(const QJsonObject &object)
{
    RaceRouteRecord route;
    const bool ok = readOptional(object, QLatin1String("name"), route.name)
        && readOptional(object, QLatin1String("detail"), route.detail)
        && readOptional(object, QLatin1String("status"), route.status)
        && readOptional(object, QLatin1String("distanceKm"), route.distanceKm)
        && readOptionalRecord(object, QLatin1String("geo"), route.geo)
        && readOptionalRecord(object, QLatin1String("raceDays"), route.raceDays);
    return ok ? std::optional(route) : std::nullopt;
}
