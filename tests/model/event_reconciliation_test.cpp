#include "model/event_reconciliation.h"

#include "model_fixtures.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using Fixtures::event;
using Fixtures::utc;
using Fixtures::uuid;

TEST(EventReconciliation, DayKeysAreUtcWithoutLeadingZeros)
{
    EXPECT_EQ(utcDayKey(utc(2025, 3, 7)), QStringLiteral("2025-3-7"));
    // 21:30 in New York on 6 March is already 7 March in UTC.
    const QDateTime evening(QDate(2025, 3, 6), QTime(21, 30), QTimeZone("America/New_York"));
    EXPECT_EQ(utcDayKey(evening), QStringLiteral("2025-3-7"));
    EXPECT_EQ(eventContentKey(QStringLiteral("  Main Stage \n"), utc(2025, 3, 7)), QStringLiteral("main stage|2025-3-7"));
    EXPECT_NE(eventContentKey(QStringLiteral("Main  Stage"), utc(2025, 3, 7)),
              eventContentKey(QStringLiteral("Main Stage"), utc(2025, 3, 7)));
}

TEST(EventReconciliation, TableOfMatches)
{
    struct Case {
        const char *name;
        QList<ArchiveEvent> local;
        QList<ArchiveEvent> remote;
        QList<QUuid> expectedIds;
        int expectedChanges;
    };
    ArchiveEvent renamed = event(101, "New Name", "Hall");
    ArchiveEvent withArea = event(101, "Show", "Hall");
    withArea.area = AreaPayload();
    withArea.area->kind = QStringLiteral("venue");

    const Case cases[] = {
        {"empty record", {event(1, "A", "V"), event(2, "B", "W")}, {}, {}, 2},
        {"no local events", {}, {event(101, "A", "V"), event(102, "B", "W")}, {uuid(101), uuid(102)}, 2},
        {"name key ignores case and outer blanks",
         {event(1, "Main Stage  ", "Hall")}, {event(101, "main stage", "Hall")}, {uuid(1)}, 1},
        {"renamed event matches by venue", {event(1, "Old Name", "Hall")}, {renamed}, {uuid(1)}, 1},
        {"same name twice: venue decides",
         {event(1, "Show", "Hall"), event(2, "Show", "Arena")}, {event(101, "Show", "Arena")}, {uuid(2)}, 1},
        {"same name and venue twice: no match",
         {event(1, "Show", "Hall"), event(2, "Show", "Hall")}, {event(101, "Show", "Hall")}, {uuid(101)}, 3},
        {"second record event with the same keys comes in unchanged",
         {event(1, "Show", "Hall")}, {event(101, "Show", "Hall"), event(102, "Show", "Hall")}, {uuid(1), uuid(102)}, 1},
        {"record identifier wins",
         {event(1, "Show", "Hall")}, {event(101, "Show", "Hall", utc(2025, 6, 1), true)}, {uuid(101)}, 2},
        {"area alone is no change", {event(1, "Show", "Hall")}, {withArea}, {uuid(1)}, 0},
        {"moved day is a new event", {event(1, "Show", "Hall")}, {event(101, "Show", "Hall", utc(2025, 6, 2))},
         {uuid(101)}, 2},
    };
    for (const Case &c : cases) {
        const QList<ArchiveEvent> reconciled = reconcileEvents(c.local, c.remote);
        QList<QUuid> ids;
        for (const ArchiveEvent &e : reconciled)
            ids.append(e.id);
        EXPECT_EQ(ids, c.expectedIds) << c.name;
        EXPECT_EQ(countEventChanges(c.local, reconciled), c.expectedChanges) << c.name;
        for (qsizetype i = 0; i < reconciled.size(); ++i) {
            EXPECT_EQ(reconciled[i].eventName, c.remote[i].eventName) << c.name;
            EXPECT_EQ(reconciled[i].area, c.remote[i].area) << c.name;
        }
    }
}

TEST(EventReconciliation, ChangeCountKeepsTheFirstOfRepeatedIdentifiers)
{
    ArchiveEvent first = event(1, "A", "V");
    ArchiveEvent repeat = event(1, "B", "V");
    EXPECT_EQ(countEventChanges({first, repeat}, {first}), 0);
    EXPECT_EQ(countEventChanges({repeat, first}, {first}), 1);

    ArchiveEvent paused = first;
    paused.submissionsPaused = false;
    EXPECT_FALSE(sameEventContent(first, paused)) << "absent equals only absent";
}
