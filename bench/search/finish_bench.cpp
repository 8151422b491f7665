// Finishing a search with 200,000 matches: sorting full and partial matches by
// capture date, the camera-original test of the partials, the selection set,
// and handing the results to the engine's fields. Prints the best of fifteen.
#include "search/finished_search.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {
constexpr int matchCount = 200'000;
constexpr double targetMs = 100;

QList<MacMatch> foundMatches()
{
    QRandomGenerator random(11);
    MacEvent show;
    show.id = QStringLiteral("6B1F0C2E-6F3A-4F7D-8E2B-1C5D9A7E3F10");
    const auto event = std::make_shared<const MacEvent>(show);
    const QDateTime base(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC);
    QList<MacMatch> found;
    found.reserve(matchCount);
    for (int i = 0; i < matchCount; ++i) {
        MacFileInfo info;
        info.date = base.addSecs(random.bounded(30 * 86400));
        info.hasCapture = true;
        const bool partial = i % 4 == 0;
        if (!partial) {
            info.lat = 40.75;
            info.lon = -73.99;
        }
        const MacFileEntry entry{QStringLiteral("/photos/%1/IMG_%2.JPG").arg(i / 1000).arg(i).toUtf8(), 1, 0};
        const auto item = std::make_shared<const MacItem>(MacItem::fromFile(entry, info));
        found.append(MacMatch{MacMatch::idOf(item->key, event->id), item, event, partial,
                              partial ? std::optional(QStringLiteral("no_gps")) : std::nullopt});
    }
    return found;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<MacMatch> found = foundMatches();
    double best = 1e9;
    qsizetype kept = 0;
    for (int run = 0; run < 15; ++run) {
        QList<MacMatch> copy = found;
        copy.detach();
        QElapsedTimer timer;
        timer.start();
        FinishedSearch results = FinishedSearch::of(std::move(copy));
        // What the window's thread does with them: take the lists and the set.
        QList<MacMatch> matches = results.matches;
        QList<MacMatch> partials = results.partials;
        QSet<QString> selected = results.selected;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
        kept = matches.size() + partials.size() + selected.size() * 0;
    }
    std::printf("finishing a search of %d matches (%lld kept)\n", matchCount, static_cast<long long>(kept));
    std::printf("  best of 15: %.1f ms   (target < %.0f ms)   %s\n", best, targetMs, best < targetMs ? "met" : "MISSED");
    return 0;
}
