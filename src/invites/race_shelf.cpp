#include "invites/race_shelf.h"

#include "invites/invites_log.h"
#include "platform/database_client.h"

#include <QCollator>

#include <algorithm>

namespace {

std::optional<ShelfCourse> publishedCourse(const QString &id, const RaceRouteRecord &record)
{
    if (record.status == u"pending" || !record.geo || record.geo->type != u"LineString" || !record.geo->line
        || record.geo->line->size() < 2)
        return std::nullopt;
    ShelfCourse course;
    course.id = id;
    course.name = record.name.value_or(id);
    course.detail = record.detail.value_or(QString());
    course.coords = *record.geo->line;
    course.heldRaces =
        RaceShelf::heldRacesFromSeasons(record.raceDays ? record.raceDays->seasons : std::nullopt);
    return course;
}

} // namespace

RaceShelf::RaceShelf(DatabaseClient &database)
    : m_database(database)
{
}

QCoro::Task<QList<ShelfCourse>> RaceShelf::fetchRaceShelf()
{
    const DatabasePath path(QStringLiteral("race_routes"));
    const DatabaseReply reply = co_await m_database.get(path);
    logIfFailed(m_database, "GET", path, reply);
    if (!reply.isSuccess() || !reply.value.isObject())
        co_return {};

    QList<ShelfCourse> courses;
    const QJsonObject records = reply.value.toObject();
    for (auto it = records.begin(); it != records.end(); ++it) {
        // Each course is read on its own: one malformed record must not take
        // the rest of the shelf with it.
        const std::optional<RaceRouteRecord> record =
            it.value().isObject() ? RaceRouteRecord::fromJson(it.value().toObject()) : std::nullopt;
        if (!record)
            continue;
        if (std::optional<ShelfCourse> course = publishedCourse(it.key(), *record))
            courses.append(std::move(*course));
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(courses.begin(), courses.end(), [&collator](const ShelfCourse &a, const ShelfCourse &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    co_return courses;
}

QList<HeldRace> RaceShelf::heldRacesFromSeasons(const std::optional<QList<RaceSeasonRecord>> &seasons)
{
    QList<HeldRace> races;
    if (!seasons)
        return races;
    for (const RaceSeasonRecord &season : *seasons) {
        if (season.skipped && !season.skipped->isEmpty())
            continue;
        for (const RaceDayRecord &day : season.races.value_or(QList<RaceDayRecord>{})) {
            if (!day.date || day.date->isEmpty())
                continue;
            races.append({season.label.value_or(QString()), *day.date, day.note.value_or(QString()),
                          day.start.value_or(QString()), day.end.value_or(QString())});
        }
    }
    std::stable_sort(races.begin(), races.end(), [](const HeldRace &a, const HeldRace &b) { return a.date > b.date; });
    return races;
}
