#pragma once

#include "model/geo_payload.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The stored records of the race-course shelf ("race_routes"). Every member
// is optional (missing or null is absent); a member of another JSON type
// fails the record it sits in.

// One race day: "date" as year-month-day, "start" and "end" as hours:minutes.
struct RaceDayRecord {
    std::optional<QString> date;
    std::optional<QString> note;
    std::optional<QString> start;
    std::optional<QString> end;

    static std::optional<RaceDayRecord> fromJson(const QJsonObject &object);
};

struct RaceSeasonRecord {
    std::optional<QString> label;
    std::optional<QString> skipped; // any non-empty text skips the season
    std::optional<QList<RaceDayRecord>> races;

    static std::optional<RaceSeasonRecord> fromJson(const QJsonObject &object);
};

struct RaceDaysRecord {
    std::optional<QList<RaceSeasonRecord>> seasons;

    static std::optional<RaceDaysRecord> fromJson(const QJsonObject &object);
};

// One course of the shelf.
struct RaceRouteRecord {
    std::optional<QString> name;
    std::optional<QString> detail;
    std::optional<QString> status; // "pending" hides the course
    std::optional<double> distanceKm;
    std::optional<GeoPayload> geo;
    std::optional<RaceDaysRecord> raceDays;

    static std::optional<RaceRouteRecord> fromJson(const QJsonObject &object);
};
