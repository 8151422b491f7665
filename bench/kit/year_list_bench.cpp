// The year-grouped list with 10,000 events over 30 years on the offscreen
// platform: building it and its first paint, and opening and closing one year
// (a toggle must stay well under one 16 ms frame).
#include "kit/year_grouped_list.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {
constexpr int kEvents = 10000;
constexpr int kYears = 30;

QList<YearListRow> sampleRows()
{
    QList<YearListRow> rows;
    rows.reserve(kEvents);
    const QDateTime first(QDate(1996, 1, 1), QTime(20, 0), QTimeZone::utc());
    const qint64 spanSeconds = qint64(kYears) * 365 * 24 * 3600;
    for (int i = 0; i < kEvents; ++i) {
        // Spread evenly but out of order, with every 50th event undated.
        const qint64 offset = (qint64(i) * 7919 % kEvents) * spanSeconds / kEvents;
        rows.append({QStringLiteral("event-%1").arg(i), QStringLiteral("Show %1").arg(i),
                     QStringLiteral("Venue %1").arg(i % 300), QStringLiteral("detail"),
                     i % 50 == 0 ? QDateTime() : first.addSecs(offset), false});
    }
    return rows;
}

void paint(YearGroupedList &list)
{
    static QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    list.render(&frame);
}

void BM_BuildAndFirstPaint(benchmark::State &state)
{
    const QList<YearListRow> rows = sampleRows();
    for (auto _ : state) {
        YearGroupedList list;
        list.resize(720, 900);
        list.setRows(rows);
        list.show();
        paint(list);
        benchmark::DoNotOptimize(list.yearModel()->rowCount());
        state.PauseTiming();
        list.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_GroupOnly(benchmark::State &state)
{
    const QList<YearListRow> rows = sampleRows();
    QList<QDateTime> dates;
    for (const YearListRow &row : rows)
        dates.append(row.date);
    for (auto _ : state)
        benchmark::DoNotOptimize(YearGrouping::group(dates));
}
BENCHMARK(BM_GroupOnly)->Unit(benchmark::kMillisecond);

// One toggle: open (or close) the newest full year and paint the next frame.
void BM_ToggleSection(benchmark::State &state)
{
    YearGroupedList list;
    list.setAnimated(false); // the animation's frames come later; this is the toggle itself
    list.resize(720, 900);
    list.setRows(sampleRows());
    list.show();
    paint(list);
    const QString year = list.yearModel()->sections().at(1).id;
    for (auto _ : state) {
        list.toggleSection(year);
        QCoreApplication::sendPostedEvents();
        paint(list);
    }
    state.counters["rows_in_year"] = double(list.yearModel()->section(year)->positions.size());
}
BENCHMARK(BM_ToggleSection)->Unit(benchmark::kMicrosecond);

} // namespace
