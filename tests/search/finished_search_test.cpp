/*
 * Checks how FinishedSearch::of turns matches in found order into sorted full and partial lists
 * plus the initial selection. The helper found builds matches that differ in name, minute and
 * partial flag, and names reduces the results to file names for comparison.
 */
#include "search/finished_search.h"

#include <gtest/gtest.h>

namespace {
// The minute counts from 21:00 UTC and is what the order rests on. Two calls with one name build
// separate items with equal ids, which the duplicate test needs.
MacMatch found(const char *name, int minute, bool partial)
{
    MacFileInfo info;
    info.date = QDateTime(QDate(2024, 6, 10), QTime(21, minute), Qt::UTC);
    info.hasCapture = true;
    const auto item = std::make_shared<const MacItem>(
        MacItem::fromFile(MacFileEntry{QByteArray("/card/") + name, 1, 0}, info));
    static const auto event = std::make_shared<const MacEvent>();
    return MacMatch{MacMatch::idOf(item->key, QStringLiteral("E")), item, event, partial,
                    partial ? std::optional(QStringLiteral("no_gps")) : std::nullopt};
}

QStringList names(const QList<MacMatch> &matches)
{
    QStringList out;
    for (const MacMatch &match : matches)
        out.append(match.item->key.section(u'/', -1));
    return out;
}
} // namespace

TEST(FinishedSearch, OldestFirstKeepingFoundOrderAndOnlyCameraOriginalPartials)
{
    const FinishedSearch results = FinishedSearch::of({
        found("c.jpg", 30, false),
        found("a.jpg", 10, false),
        found("b1.jpg", 20, false),
        found("p2.jpg", 25, true),
        found("Screenshot_1.jpg", 5, true), // not a camera original: dropped
        found("b2.jpg", 20, false),         // same minute as b1, found later
        found("p1.jpg", 15, true),
        found("Screenshot_2.jpg", 40, false), // full matches are never tested
    });
    EXPECT_EQ(names(results.matches),
              (QStringList{"a.jpg", "b1.jpg", "b2.jpg", "c.jpg", "Screenshot_2.jpg"}));
    // The partials were found as p2 (21:25) and then p1 (21:15), so they too are sorted by time.
    EXPECT_EQ(names(results.partials), (QStringList{"p1.jpg", "p2.jpg"}));
    QSet<QString> fullIds;
    for (const MacMatch &match : results.matches)
        fullIds.insert(match.id);
    // Only full matches start out selected; partials wait for the user's choice.
    EXPECT_EQ(results.selected, fullIds);
}

TEST(FinishedSearch, AMatchFoundAgainIsOneMatch)
{
    // The same files reached through a folder and, again, through a folder inside it.
    const FinishedSearch results = FinishedSearch::of({
        found("a.jpg", 10, false),
        found("p.jpg", 15, true),
        found("b.jpg", 20, false),
        found("a.jpg", 10, false),
        found("p.jpg", 15, true),
    });
    EXPECT_EQ(names(results.matches), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(names(results.partials), (QStringList{"p.jpg"}));
    // Five matches went in, but the repeated a.jpg adds no second id.
    EXPECT_EQ(results.selected.size(), 2);
}
