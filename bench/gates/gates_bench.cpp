// The seat count over a large upload ledger: 100,000 entries from 2,000
// contributors (50 uploads each, under capitals that vary), as the shallow
// read of the ledger hands them over, and the seats left once the owner's
// own uploads are taken out.
#include "gates/contributor_seats.h"

#include <QDateTime>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLedgerEntries = 100000;
constexpr int kContributors = 2000;

QJsonObject largeLedger()
{
    const QDateTime first(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    QJsonObject ledger;
    for (int i = 0; i < kLedgerEntries; ++i) {
        const int contributor = i % kContributors;
        const QString stamp = first.addSecs(i).toString(QStringLiteral("yyyyMMdd_HHmmss_"));
        const QString name = contributor == 0 ? QStringLiteral("olga_loomvale_test")
                                              : QStringLiteral("friend%1_loomvale_test").arg(contributor);
        ledger.insert(stamp + (i % 2 ? name.toUpper() : name), true);
    }
    return ledger;
}

void contributorKeysOfLedger(benchmark::State &state)
{
    const QJsonObject ledger = largeLedger();
    for (auto _ : state) {
        const QSet<QString> keys = ContributorSeats::ledgerContributorKeys(ledger);
        benchmark::DoNotOptimize(keys.size());
    }
    state.SetItemsProcessed(state.iterations() * kLedgerEntries);
}

void seatsTakenOfLedger(benchmark::State &state)
{
    const QJsonObject ledger = largeLedger();
    const std::optional<QString> owner = QStringLiteral("Olga@Loomvale.test");
    qsizetype seats = 0;
    for (auto _ : state) {
        seats = ContributorSeats::seatsTaken(ContributorSeats::ledgerContributorKeys(ledger), owner);
        benchmark::DoNotOptimize(seats);
    }
    state.counters["seats"] = double(seats);
    state.SetItemsProcessed(state.iterations() * kLedgerEntries);
}

} // namespace

BENCHMARK(contributorKeysOfLedger)->Unit(benchmark::kMillisecond);
BENCHMARK(seatsTakenOfLedger)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
