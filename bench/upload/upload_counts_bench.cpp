// The upload screen's derived counts: which of 50,000 chosen items were
// already sent to each of three destinations, against a history that holds
// half of them everywhere and a tenth of the rest in one place. The goal is
// one frame (16 ms), since the screen works them out again whenever a
// destination is ticked. Also the same with a multi-race plan, where each
// item has the one key of its event's archive.
#include "send/upload_selection.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 50'000;
constexpr int kEvents = 40;

struct Fixture {
    QList<MatchedPhoto> items;
    QList<QUuid> archives{QUuid::createUuid(), QUuid::createUuid()};
    QStringList keys;
    QSet<QString> history;
    MultiRacePlan plan;

    Fixture()
    {
        keys = UploadSelection::destinationKeys(true, archives);
        QList<QUuid> events;
        for (int e = 0; e < kEvents; ++e) {
            events.append(QUuid::createUuid());
            plan.archiveForEvent.insert(events.last(), archives[e % 2]);
        }
        plan.archiveIds = archives;
        items.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            MatchedPhoto item;
            item.id = QStringLiteral("item-%1").arg(i);
            item.show.id = events[i % kEvents];
            item.isSelected = true;
            // Half come from folders (known by their digest), half from the picture library.
            if (i % 2) {
                LVFileSource file;
                file.sha256 = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
                item.file = file;
            } else {
                item.asset.emplace();
                item.asset->localIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("/L0/001");
            }
            items.append(item);
        }
        for (int i = 0; i < kItems; ++i) {
            const QString id = item(i);
            if (i % 2 == 0) {
                for (const QString &key : keys)
                    history.insert(id + QStringLiteral("::") + key);
            } else if (i % 10 == 1) {
                history.insert(id + QStringLiteral("::") + keys.first());
            }
        }
    }

    QString item(int i) const
    {
        const MatchedPhoto &photo = items[i];
        return photo.file ? QStringLiteral("file:") + photo.file->sha256 : photo.asset->localIdentifier;
    }
};

const Fixture &fixture()
{
    static const Fixture f;
    return f;
}

void BM_CountsThreeDestinations(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        UploadSelection::Counts counts = UploadSelection::count(f.items, f.keys, std::nullopt, f.history);
        benchmark::DoNotOptimize(counts.alreadyUploaded);
    }
    state.counters["items"] = kItems;
    state.counters["destinations"] = double(f.keys.size());
}
BENCHMARK(BM_CountsThreeDestinations)->Unit(benchmark::kMillisecond);

void BM_CountsMultiRacePlan(benchmark::State &state)
{
    const Fixture &f = fixture();
    for (auto _ : state) {
        UploadSelection::Counts counts = UploadSelection::count(f.items, f.keys, f.plan, f.history);
        benchmark::DoNotOptimize(counts.alreadyUploaded);
    }
}
BENCHMARK(BM_CountsMultiRacePlan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
