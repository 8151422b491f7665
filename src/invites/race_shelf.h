#pragma once

#include "invites/race_route_record.h"
#include "model/geo_payload.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class DatabaseClient;

// A race held on a shelf course; its identity is season + "|" + date.
struct HeldRace {
    QString season;
    QString date; // never empty
    QString note;
    QString start;
    QString end;

    QString identity() const { return season + u'|' + date; }
    friend bool operator==(const HeldRace &, const HeldRace &) = default;
};

// A published course of the shelf; its identity is `id`, the record's key.
struct ShelfCourse {
    QString id;
    QString name;
    QString detail;
    QList<GeoPosition> coords; // the stored line, not simplified
    QList<HeldRace> heldRaces; // newest first
};

// The shared catalogue of race courses at "race_routes", read only.
class RaceShelf {
public:
    explicit RaceShelf(DatabaseClient &database);

    // The published courses sorted by name; empty on any failure. A course
    // record that cannot be read is left out, never the whole shelf.
    QCoro::Task<QList<ShelfCourse>> fetchRaceShelf();

    // The held races of the seasons that weren't skipped, newest date first;
    // races of the same date keep their stored order.
    static QList<HeldRace> heldRacesFromSeasons(const std::optional<QList<RaceSeasonRecord>> &seasons);

private:
    DatabaseClient &m_database;
};
