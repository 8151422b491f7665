#include "model/archive_manager.h"
#include "model/record_edit_queue.h"

#include "fake_invite_records.h"
#include "model_fixtures.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using Fixtures::archive;
using Fixtures::event;
using Fixtures::uuid;

namespace {
// Queued edits start their write on the next turn of the event loop.
// Delivers what was queued for the next turn of the event loop. A single
// processEvents() may leave freshly posted calls for a later pass.
void nextTurn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QList<QUuid> ids(const QList<ArchiveEvent> &events)
{
    QList<QUuid> out;
    for (const ArchiveEvent &e : events)
        out.append(e.id);
    return out;
}

class RecordEditQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<ArchiveManager>(store.defaults(), records);
        manager->setMyArchives({archive(1, true, "TAVR-ONE"), archive(2, true, "TAVR-TWO"), archive(3, true, nullptr),
                                archive(4, true, "")});
        manager->setJoinedArchives({archive(5, false, "TAVR-JOINED")});
        ArchiveInvite record;
        record.code = QStringLiteral("TAVR-ONE");
        record.archiveEvents = {event(1, "A", "V")};
        records.invites.insert(record.code, record);
    }

    RecordEditQueue &edits() { return manager->recordEdits(); }

    IsolatedDefaults store;
    FakeInviteRecords records;
    std::unique_ptr<ArchiveManager> manager;
};
} // namespace

TEST(RecordEdits, MergeRules)
{
    const ArchiveEvent a1 = event(1, "first", "V");
    const ArchiveEvent a2 = event(1, "second", "V");
    const ArchiveEvent b = event(2, "B", "V");
    struct Call {
        QList<ArchiveEvent> upserts;
        QList<QUuid> removed;
        bool edits = false;
    };
    const struct Case {
        const char *name;
        QList<Call> calls;
        QList<QString> upsertNames;
        QList<QUuid> removed;
        QSet<QUuid> editsOnly;
    } cases[] = {
        {"upsert then removal", {{{a1}, {}}, {{}, {uuid(1)}}}, {}, {uuid(1)}, {}},
        {"removal then upsert", {{{}, {uuid(1)}}, {{a1}, {}}}, {QStringLiteral("first")}, {}, {}},
        {"later upsert wins and moves last", {{{a1, b}, {}}, {{a2}, {}}}, {QStringLiteral("B"), QStringLiteral("second")}, {}, {}},
        {"both in one call end removed", {{{a1}, {uuid(1)}}}, {}, {uuid(1)}, {}},
        {"an edit stays an edit", {{{a1}, {}, true}, {{a2}, {}, true}}, {QStringLiteral("second")}, {}, {uuid(1)}},
        {"an edit of a waiting addition stays an addition", {{{a1}, {}}, {{a2}, {}, true}}, {QStringLiteral("second")}, {}, {}},
        {"an edit removed leaves no mark", {{{a1}, {}, true}, {{}, {uuid(1)}}}, {}, {uuid(1)}, {}},
    };
    for (const Case &c : cases) {
        RecordEdits edits;
        RecordEdits merged;
        for (const Call &call : c.calls) {
            edits.merge(call.upserts, call.removed, call.edits);
            RecordEdits one;
            one.merge(call.upserts, call.removed, call.edits);
            merged.merge(one);
        }
        QList<QString> names;
        for (const ArchiveEvent &e : edits.upserts)
            names.append(e.eventName);
        EXPECT_EQ(names, c.upsertNames) << c.name;
        EXPECT_EQ(edits.removedList(), c.removed) << c.name;
        EXPECT_EQ(edits.editsOnly, c.editsOnly) << c.name;
        // Merging the calls' edits one by one, as a failed write does, agrees.
        EXPECT_EQ(merged.upserts, edits.upserts) << c.name;
        EXPECT_EQ(merged.editsOnly, edits.editsOnly) << c.name;
        // And the stored form keeps which upserts are edits.
        EXPECT_EQ(RecordEdits::fromJson(edits.toJson())->editsOnly, edits.editsOnly) << c.name;
    }
}

TEST_F(RecordEditQueueTest, OnlyOwnedArchivesWithACodeAndSomeEditQueue)
{
    const struct Case {
        const char *name;
        int archive;
        bool withEdit;
    } cases[] = {
        {"joined archive", 5, true},
        {"owned without code", 3, true},
        {"owned with empty code", 4, true},
        {"no edits", 1, false},
        {"unknown archive", 9, true},
    };
    for (const Case &c : cases) {
        edits().add(uuid(c.archive), c.withEdit ? QList{event(1, "A", "V")} : QList<ArchiveEvent>{}, {});
        nextTurn();
        EXPECT_TRUE(edits().pending().isEmpty()) << c.name;
        EXPECT_TRUE(records.writes.isEmpty()) << c.name;
    }
}

TEST_F(RecordEditQueueTest, EditsQueuedDuringAWriteGoInASecondWrite)
{
    records.holdWrites = true;
    edits().add(uuid(1), {event(1, "A", "V")}, {});
    EXPECT_TRUE(records.writes.isEmpty()) << "the write starts on the next turn";
    nextTurn();
    EXPECT_TRUE(edits().writesInFlight().contains(uuid(1)));
    edits().add(uuid(1), {event(2, "B", "V")}, {uuid(3)});
    edits().add(uuid(2), {event(7, "Other", "V")}, {});
    nextTurn();
    ASSERT_EQ(records.writes.size(), 2) << "one write per archive; other archives go at once";
    EXPECT_EQ(records.writes[0].code, QStringLiteral("TAVR-ONE"));
    EXPECT_EQ(records.writes[1].code, QStringLiteral("TAVR-TWO"));

    records.release();
    ASSERT_EQ(records.writes.size(), 3);
    EXPECT_EQ(ids(records.writes[2].upserts), QList<QUuid>{uuid(2)});
    EXPECT_EQ(records.writes[2].removed, QList<QUuid>{uuid(3)});
    EXPECT_TRUE(edits().pending().isEmpty());
    EXPECT_TRUE(edits().writesInFlight().isEmpty());
    EXPECT_FALSE(store.defaults().contains(RecordEditQueue::storageKey));
}

TEST_F(RecordEditQueueTest, AFailedWriteIsKeptMergedWithNewerEditsAndRetriedLater)
{
    records.holdWrites = true;
    records.failingWrites = 1;
    edits().add(uuid(1), {event(1, "old", "V"), event(2, "B", "V")}, {});
    nextTurn();
    edits().add(uuid(1), {event(1, "new", "V")}, {});
    records.release();

    EXPECT_EQ(edits().writeProblem(), RecordEditQueue::writeProblemText);
    ASSERT_EQ(records.writes.size(), 1) << "nothing is retried by itself";
    const RecordEdits kept = edits().pending().value(uuid(1));
    ASSERT_EQ(kept.upserts.size(), 2);
    EXPECT_EQ(kept.upserts[0].id, uuid(2));
    EXPECT_EQ(kept.upserts[1].eventName, QStringLiteral("new"));

    // A refresh flushes first; failing again it answers nothing.
    records.failingWrites = 1;
    EXPECT_EQ(runTask(manager->refreshEvents(uuid(1))), std::nullopt);
    EXPECT_EQ(records.writes.size(), 2);
    EXPECT_EQ(records.lookups, 0);

    // The next refresh sends them, clears the problem and then reconciles.
    EXPECT_TRUE(runTask(manager->refreshEvents(uuid(1))).has_value());
    EXPECT_EQ(records.writes.size(), 3);
    EXPECT_EQ(ids(records.writes[2].upserts), (QList<QUuid>{uuid(2), uuid(1)}));
    EXPECT_EQ(edits().writeProblem(), QString());
    EXPECT_TRUE(edits().pending().isEmpty());
}

TEST_F(RecordEditQueueTest, AnySuccessfulWriteClearsTheProblem)
{
    records.failingWrites = 1;
    edits().add(uuid(1), {event(1, "A", "V")}, {});
    records.release();
    EXPECT_FALSE(edits().writeProblem().isEmpty());
    edits().add(uuid(2), {event(2, "B", "V")}, {});
    records.release();
    EXPECT_TRUE(edits().writeProblem().isEmpty());
    EXPECT_TRUE(edits().pending().contains(uuid(1)));
}

TEST_F(RecordEditQueueTest, QueuedEditsSurviveARestartWithTheirArea)
{
    ArchiveEvent withArea = event(1, "A", "V");
    withArea.area = AreaPayload();
    withArea.area->kind = QStringLiteral("route");
    withArea.idFromRecord = true;
    records.holdWrites = true; // the program ends while the write is under way
    edits().add(uuid(1), {withArea}, {uuid(8)});
    nextTurn();
    manager->save();

    FakeInviteRecords nextRun;
    const auto afterRestart = store.reopen();
    ArchiveManager restarted(*afterRestart, nextRun);
    const RecordEdits restored = restarted.recordEdits().pending().value(uuid(1));
    ASSERT_EQ(restored.upserts.size(), 1);
    EXPECT_EQ(restored.upserts[0], withArea);
    EXPECT_EQ(restored.removedList(), QList<QUuid>{uuid(8)});

    nextRun.invites = records.invites;
    EXPECT_TRUE(runTask(restarted.refreshEvents(uuid(1))).has_value());
    ASSERT_EQ(nextRun.writes.size(), 1);
    EXPECT_EQ(nextRun.writes[0].upserts, QList<ArchiveEvent>{withArea});
    records.release();
}

TEST_F(RecordEditQueueTest, SignOutDropsQueuedEditsAndIgnoresTheWriteUnderWay)
{
    records.holdWrites = true;
    records.failingWrites = 1;
    edits().add(uuid(1), {event(1, "A", "V")}, {});
    nextTurn();
    edits().add(uuid(1), {event(2, "B", "V")}, {});
    manager->clearAll();
    EXPECT_FALSE(store.defaults().contains(ArchiveManager::myArchivesKey));
    EXPECT_FALSE(store.defaults().contains(ArchiveManager::joinedArchivesKey));
    EXPECT_FALSE(store.defaults().contains(RecordEditQueue::storageKey));

    // The next user owns an archive with the same identifier.
    manager->setMyArchives({archive(1, true, "TAVR-ONE")});
    records.release();
    EXPECT_EQ(records.writes.size(), 1) << "the old user's edits are never sent again";
    EXPECT_TRUE(edits().pending().isEmpty());
    EXPECT_TRUE(edits().writesInFlight().isEmpty());
    EXPECT_TRUE(edits().writeProblem().isEmpty());
}

TEST_F(RecordEditQueueTest, AWriteThatEndsAfterTheManagerIsGoneChangesNothing)
{
    records.holdWrites = true;
    edits().add(uuid(1), {event(1, "A", "V")}, {});
    nextTurn();
    manager.reset();
    records.release();

    const auto afterRestart = store.reopen();
    FakeInviteRecords nextRun;
    ArchiveManager restarted(*afterRestart, nextRun);
    EXPECT_TRUE(restarted.recordEdits().pending().contains(uuid(1))) << "kept for the next run";
}

TEST_F(RecordEditQueueTest, ARefreshWaitingOnAWriteEndsQuietlyWhenTheManagerIsGone)
{
    records.failingWrites = 1;
    edits().add(uuid(1), {event(1, "A", "V")}, {});
    nextTurn();
    ASSERT_EQ(records.writes.size(), 1);
    ASSERT_TRUE(edits().pending().contains(uuid(1)));

    records.holdWrites = true;
    std::optional<int> changes = 0;
    bool done = false;
    auto body = [&]() -> QCoro::Task<> {
        changes = co_await manager->refreshEvents(uuid(1));
        done = true;
    };
    auto refresh = body();
    manager.reset();
    records.release();

    EXPECT_TRUE(done);
    EXPECT_EQ(changes, std::nullopt);
    EXPECT_EQ(records.lookups, 0);
}
