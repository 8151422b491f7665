// The block list's published map, the snapshot decoders test, and its calls.
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"

#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/run_task.h"
#include "support/test_account_session.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtConcurrent>

#include <gtest/gtest.h>

// Checks that LVBlockList keeps its two views of the blocked users in step and changes them only
// for good reason. publish replaces a snapshot that isBlocked reads at once, from any thread,
// while the blocked() map and its change signal follow when the event loop next runs. The block,
// unblock and refresh calls go to the backend through SafetyCalls and touch the list only after a
// usable answer for the session that asked. A test must therefore let posted events run before it
// reads blocked(), but not before it calls isBlocked.
TEST(LVBlockList, TheSnapshotChangesAtOnceAndTheMapOnTheNextTurn)
{
    LVBlockList blocks;
    QSignalSpy changed(&blocks, &LVBlockList::blockedChanged);
    const QHash<QString, QString> first{{QStringLiteral("uid-bob"), QStringLiteral("bob")}};
    blocks.publish(first);

    EXPECT_TRUE(blocks.isBlocked(QStringLiteral("uid-bob")));
    // Checked before any event has run, so this pins down the gap between the two views: the uid
    // already tests as blocked while the map is still empty.
    EXPECT_TRUE(blocks.blocked().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(blocks.blocked(), first);
    EXPECT_EQ(changed.size(), 1);

    // Publishing replaces the list and doesn't add to it, so an empty map unblocks Bob, again
    // without waiting for the event loop. An empty uid is never a match.
    blocks.publish({});
    EXPECT_FALSE(blocks.isBlocked(QStringLiteral("uid-bob")));
    EXPECT_FALSE(blocks.isBlocked(QString()));
}

// The test is about surviving concurrent use. How many hits the readers see depends on timing, so
// their total is not compared with anything.
TEST(LVBlockList, ReadersOnOtherThreadsTestTheSnapshot)
{
    LVBlockList blocks;
    QHash<QString, QString> many;
    for (int i = 0; i < 1000; ++i)
        many.insert(QStringLiteral("uid-%1").arg(i), QString());
    // Readers and a writer at once: each test sees a whole snapshot.
    QFuture<int> readers = QtConcurrent::mappedReduced(
        QList<int>{0, 1, 2, 3}, [&](int) {
            // Each of the four workers looks up the last uid of the thousand 20000 times, to make
            // overlaps with the writer likely.
            int seen = 0;
            for (int i = 0; i < 20000; ++i)
                seen += blocks.isBlocked(QStringLiteral("uid-999"));
            return seen;
        },
        [](int &total, int seen) { total += seen; });
    // Even rounds publish an empty list and odd rounds the full one, so the readers face constant
    // replacement of the data they are looking at.
    for (int round = 0; round < 50; ++round)
        blocks.publish(round % 2 ? many : QHash<QString, QString>());
    // The workers hold blocks by reference, so they must be done before it goes out of scope.
    readers.waitForFinished();
    blocks.publish(many);
    EXPECT_TRUE(blocks.isBlocked(QStringLiteral("uid-999")));
    // Delivers the map updates queued by the publishes while blocks still exists.
    QCoreApplication::sendPostedEvents();
}

namespace {
// The block list's calls against the stand-in, as Alice.
class BlockListCallsTest : public DevCloudTest {
protected:
    // Bob and Carl need profiles because a refresh takes the usernames from the backend.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->seed(json(R"({"users":{"uid-bob":{"profile":{"username":"bob"}},
                                      "uid-carl":{"profile":{"username":"carl"}}}})"));
        signIn(QStringLiteral("uid-alice"));
    }
    void signIn(const QString &uid)
    {
        session.signIn(uid, uid + QStringLiteral("@example.com"), cloud->mintToken(uid, uid + QStringLiteral("@example.com")));
    }
    // Runs what publish posted to the event loop; without it blocked() would still show the
    // previous map.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    HttpClient http;
    TestAccountSession session;
    // Built from http and session, so it has to be declared after them. The URL is asked for
    // during construction, before SetUp runs, so the base must already have its cloud by then.
    SafetyCalls safety{http, cloud->functionsUrl(), session};
    LVBlockList blocks;
};
} // namespace

TEST_F(BlockListCallsTest, ABlockShowsOnlyOnceTheBackendTookIt)
{
    // The local name "bobby" differs on purpose from the backend's "bob", so the later refresh can
    // be seen to replace it.
    EXPECT_TRUE(runTask(blocks.block(safety, QStringLiteral("uid-bob"), QStringLiteral("bobby"))));
    EXPECT_TRUE(blocks.isBlocked(QStringLiteral("uid-bob")));
    settle();
    EXPECT_EQ(blocks.blocked().value(QStringLiteral("uid-bob")), QStringLiteral("bobby"));

    // Refused writes: the stand-in won't have Alice block herself, and a
    // dropped reply is no answer; neither changes the list.
    EXPECT_FALSE(runTask(blocks.block(safety, QStringLiteral("uid-alice"), QStringLiteral("me"))));
    // Unblocking goes through the same setBlock endpoint as blocking, so this fault hits the
    // unblock that follows.
    cloud->injectFault(Fault::reply(QStringLiteral("/functions/setBlock"), 500, QStringLiteral("{}")));
    EXPECT_FALSE(runTask(blocks.unblock(safety, QStringLiteral("uid-bob"))));
    settle();
    EXPECT_EQ(blocks.blocked().keys(), QList<QString>{QStringLiteral("uid-bob")});
    cloud->clearFaults();

    // A refresh reads the names the backend knows, replacing the local one.
    ASSERT_TRUE(runTask(blocks.block(safety, QStringLiteral("uid-carl"), QStringLiteral("carl"))));
    runTask(blocks.refresh(safety));
    settle();
    const QHash<QString, QString> both{{QStringLiteral("uid-bob"), QStringLiteral("bob")},
                                       {QStringLiteral("uid-carl"), QStringLiteral("carl")}};
    EXPECT_EQ(blocks.blocked(), both);

    EXPECT_TRUE(runTask(blocks.unblock(safety, QStringLiteral("uid-bob"))));
    EXPECT_FALSE(blocks.isBlocked(QStringLiteral("uid-bob")));
    // Removing a block that never existed counts as success, so a repeated unblock does no harm.
    EXPECT_TRUE(runTask(blocks.unblock(safety, QStringLiteral("uid-nobody"))));
    // Reads the list back from the backend, proving that the unblock took hold there and not just
    // locally.
    runTask(blocks.refresh(safety));
    settle();
    EXPECT_EQ(blocks.blocked().keys(), QList<QString>{QStringLiteral("uid-carl")});
}

// A reply is applied whole or not at all, since half a list would silently unblock people. A
// refresh that can't be read keeps the old list, while a valid empty one clears it.
TEST_F(BlockListCallsTest, ARefreshKeepsTheListUnlessTheReplyReadsWhole)
{
    struct Case {
        const char *name;
        int status;
        const char *reply;
        QHash<QString, QString> after;
    };
    const QHash<QString, QString> before{{QStringLiteral("uid-old"), QStringLiteral("old")}};
    // In the second case "a" is first given "x" and then "y", so "y" stays; the entries with uid 7
    // and with no uid are skipped, and "b" gets an empty name. A bare text entry is treated more
    // strictly and rejects the whole reply, the good "a" included. The 503 has a well-formed empty
    // list as its body, which must not clear anything.
    const Case cases[] = {
        {"an empty list empties it", 200, R"({"ok":true,"blocked":[]})", {}},
        {"later entries win, bad uids skipped, names default empty", 200,
         R"({"ok":true,"blocked":[{"uid":"a","username":"x"},{"uid":"a","username":"y"},{"uid":7},{"username":"z"},{"uid":"b"}]})",
         {{QStringLiteral("a"), QStringLiteral("y")}, {QStringLiteral("b"), QString()}}},
        {"no list", 200, R"({"ok":true})", before},
        {"not a list", 200, R"({"ok":true,"blocked":{}})", before},
        {"an entry that isn't an object", 200, R"({"ok":true,"blocked":[{"uid":"a"},"b"]})", before},
        {"a failed call", 503, R"({"ok":true,"blocked":[]})", before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the starting list for each case, because the earlier ones may have replaced it.
        blocks.publish(before);
        cloud->injectFault(Fault::reply(QStringLiteral("/functions/getBlocks"), c.status, QString::fromLatin1(c.reply)));
        runTask(blocks.refresh(safety));
        settle();
        EXPECT_EQ(blocks.blocked(), c.after);
        cloud->clearFaults();
    }
}

TEST_F(BlockListCallsTest, AnAnswerForAnEarlierSessionIsDropped)
{
    ASSERT_TRUE(runTask(blocks.block(safety, QStringLiteral("uid-bob"), QStringLiteral("bob"))));
    // Empties only the local list; the backend still holds the block, so Bob can reappear solely
    // through the refresh below.
    blocks.publish({});
    // Alice's blocks come back after Carl signed in: they aren't his.
    QCoro::Task<> refreshing = blocks.refresh(safety);
    // The task began when refresh was called, as QCoro tasks start at once, so the request belongs
    // to Alice while its answer arrives under Carl.
    signIn(QStringLiteral("uid-carl"));
    runTask(std::move(refreshing));
    EXPECT_FALSE(blocks.isBlocked(QStringLiteral("uid-bob")));

    signIn(QStringLiteral("uid-alice"));
    QCoro::Task<bool> blocking = blocks.block(safety, QStringLiteral("uid-carl"), QStringLiteral("carl"));
    // Signing out has the same effect as changing users: the late answer must not add to the list,
    // even if the backend took the block.
    session.signOut();
    runTask(std::move(blocking));
    EXPECT_FALSE(blocks.isBlocked(QStringLiteral("uid-carl")));
}
