// The tour import on a lifetime of touring: reading 20,000 spreadsheet rows
// and 5,000 calendar events, and committing 5,000 placed rows against an
// archive of 5,000 events and 5,000 saved shows (half of the rows are shows
// the archive already holds, a tenth of those with a changed start time).
#include "invites/firebase_invite_service.h"
#include "model/app_calendar.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/user_defaults.h"
#include "tour_import/tour_csv_reader.h"
#include "tour_import/tour_ics_reader.h"
#include "tour_import/tour_import_commit.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kCsvRows = 20'000;
constexpr int kIcsEvents = 5'000;
constexpr int kCommitRows = 5'000;
constexpr int kArchiveEvents = 5'000;

QString benchVenue(int i)
{
    return QStringLiteral("Venue %1").arg(i % 400);
}

QDate benchDay(int i)
{
    return QDate(2010, 1, 1).addDays(i * 7 % 5000);
}

const QString &spreadsheet()
{
    static const QString text = [] {
        QString csv = QStringLiteral("Show Date,Venue Name,City,State,Tour,Time,Latitude,Longitude\r\n");
        for (int i = 0; i < kCsvRows; ++i) {
            const bool placed = i % 3 == 0;
            csv += QStringLiteral("%1,\"%2, Main Room\",City %3,ST,Tour %4,%5,%6,%7\r\n")
                       .arg(i % 2 ? benchDay(i).toString(QStringLiteral("M/d/yyyy")) : benchDay(i).toString(Qt::ISODate),
                            benchVenue(i), QString::number(i % 90), QString::number(i / 100),
                            i % 4 ? QStringLiteral("8:30 PM") : QStringLiteral("19:30"),
                            placed ? QString::number(30 + i % 20) : QString(),
                            placed ? QString::number(-80 - i % 30) : QString());
        }
        return csv;
    }();
    return text;
}

const QString &calendar()
{
    static const QString text = [] {
        QString ics = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
        for (int i = 0; i < kIcsEvents; ++i) {
            const QString day = benchDay(i).toString(QStringLiteral("yyyyMMdd"));
            ics += QStringLiteral("BEGIN:VEVENT\r\nUID:%1@bench\r\nDTSTART;TZID=America/New_York:%2T200000\r\n"
                                  "DTEND;TZID=America/New_York:%2T230000\r\nSUMMARY:Spring Tour 20\r\n %3\r\n"
                                  "LOCATION:%4\\, City %5\\, ST\r\nEND:VEVENT\r\n")
                       .arg(i)
                       .arg(day, QString::number(i % 30), benchVenue(i), QString::number(i % 90));
        }
        return ics + QStringLiteral("END:VCALENDAR\r\n");
    }();
    return text;
}

void BM_ReadSpreadsheet(benchmark::State &state)
{
    for (auto _ : state) {
        TourCsvReader::Result result = TourCsvReader::parse(spreadsheet());
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(TourCsvReader::parse(spreadsheet()).rows.size());
}
BENCHMARK(BM_ReadSpreadsheet)->Unit(benchmark::kMillisecond);

void BM_ReadCalendar(benchmark::State &state)
{
    for (auto _ : state) {
        TourIcsReader::Result result = TourIcsReader::parse(calendar());
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(TourIcsReader::parse(calendar()).rows.size());
}
BENCHMARK(BM_ReadCalendar)->Unit(benchmark::kMillisecond);

QDateTime benchInstant(int i)
{
    return QDateTime(benchDay(i), QTime(0, 0), appCalendar().timeZone);
}

struct CommitScene {
    Archive archive;
    QList<ConcertShow> saved;
    QList<TourImportRow> rows;
    QList<int> positions;
};

const CommitScene &commitScene()
{
    static const CommitScene scene = [] {
        CommitScene s;
        s.archive.id = QUuid::createUuid();
        s.archive.name = QStringLiteral("Lifetime");
        s.archive.isOwner = true;
        for (int i = 0; i < kArchiveEvents; ++i) {
            ArchiveEvent event;
            event.id = QUuid::createUuid();
            event.eventName = QStringLiteral("Tour %1").arg(i / 100);
            event.venue = benchVenue(i);
            event.date = benchInstant(i);
            event.latitude = 30 + (i % 400) * 0.05;
            event.longitude = -80 - (i % 400) * 0.05;
            event.radiusKm = 0.5;
            s.archive.archiveEvents.append(event);
            s.archive.eventIds.append(event.id);
            ConcertShow show = event.asConcertShow();
            show.id = QUuid::createUuid();
            show.venue = QStringLiteral("Saved %1").arg(i % 500);
            show.date = benchInstant(i + 3);
            s.saved.append(show);
        }
        for (int i = 0; i < kCommitRows; ++i) {
            // Even rows are the archive's shows again, odd ones are new.
            const int source = i % 2 == 0 ? i : kArchiveEvents + i;
            TourImportRow row;
            row.eventName = QStringLiteral("Tour %1").arg(source / 100);
            row.venue = benchVenue(source);
            row.resolvedName = row.venue;
            row.date = benchInstant(source);
            row.latitude = 30 + (source % 400) * 0.05;
            row.longitude = -80 - (source % 400) * 0.05;
            if (i % 20 == 0)
                row.startMinutes = 20 * 60;
            s.rows.append(row);
            s.positions.append(i);
        }
        return s;
    }();
    return scene;
}

void BM_PlanCommit(benchmark::State &state)
{
    const CommitScene &scene = commitScene();
    TourImportCommit::Plan plan;
    for (auto _ : state) {
        plan = TourImportCommit::plan(scene.rows, scene.positions, scene.saved, scene.archive, true);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["created"] = double(plan.created.size());
    state.counters["updated"] = double(plan.updated.size());
    state.counters["inPlace"] = double(plan.duplicateCount);
}
BENCHMARK(BM_PlanCommit)->Unit(benchmark::kMillisecond);

// The whole commit: the plan, then the saved shows and the archive written
// to the user defaults.
void BM_Commit(benchmark::State &state)
{
    const CommitScene &scene = commitScene();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        HttpClient http;
        DatabaseClient database(http, QUrl());
        FirebaseInviteService invites(database);
        ArchiveManager archives(defaults, invites);
        archives.setMyArchives({scene.archive});
        EventStore events(defaults);
        events.setShows(scene.saved);
        state.ResumeTiming();

        const TourImportCommit::Plan plan = TourImportCommit::plan(
            scene.rows, scene.positions, events.showsForArchive(std::nullopt), archives.archive(scene.archive.id), true);
        TourImportCommit::apply(plan, scene.archive.id, events, &archives);
    }
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
