// The notification inbox, its counts and the service-wide counters.
#include "account/notification_ledger.h"

#include "account_fixture.h"
#include "gates/lv_block_list.h"

#include <gtest/gtest.h>

namespace {
// Builds a notice in the form in which the cloud stores it. The four basic members are enough for
// it to be read; extra adds what a case is about, such as a status or metadata.
QJsonObject notice(const char *id, const char *type, const char *createdAt, QJsonObject extra = {})
{
    QJsonObject stored{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("message"), QStringLiteral("hello")},
                       {QStringLiteral("createdAt"), QString::fromLatin1(createdAt)}};
    // insert() replaces the value of a key that is already there, so extra can override a basic
    // member as well as add a new one.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        stored.insert(it.key(), it.value());
    return stored;
}

// Meant to be passed as the extra of notice(): it adds metadata that holds nothing but the sender.
QJsonObject from(const char *sender)
{
    return QJsonObject{{QStringLiteral("metadata"), QJsonObject{{QStringLiteral("senderUid"), QString::fromLatin1(sender)}}}};
}

class NotificationLedgerTest : public AccountFixture {
protected:
    // Seeding replaces what the cloud held before, so each call leaves exactly this inbox, stored
    // under the uid whose inbox the ledger reads in these tests.
    void seedInbox(const QJsonObject &inbox)
    {
        cloud->seed(QJsonObject{{QStringLiteral("notification_ledger"), QJsonObject{{QStringLiteral("uid-alice"), inbox}}}});
    }

    // Gives the ids in the order of the ledger's list, so comparing them checks the sorting too.
    QStringList ids() const
    {
        QStringList out;
        for (const NotificationEntry &entry : ledger.recentNotifications())
            out.append(entry.id);
        return out;
    }

    // Must stand before the ledger, whose initializer on the next line uses it.
    LVBlockList blocks;
    NotificationLedger ledger{database, session, blocks, clock};
};
} // namespace

TEST(NotificationEntry, StoredNoticesAreReadMemberByMember)
{
    LVBlockList blocks;
    // The list is filled first, so the rows naming uid-blocked test whether the sender is
    // recognized at all.
    blocks.publish({{QStringLiteral("uid-blocked"), QStringLiteral("troll")}});
    struct Case {
        const char *name;
        QJsonObject stored;
        std::optional<NotificationStatus> status; // nothing: dropped
    };
    // Names the blocked sender, but the number beside it makes the metadata as a whole count as
    // none. The notice then has no sender to match against the block list and is kept, unlike the
    // plain blocked row.
    const QJsonObject textMetadataWithNumber{
        {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("senderUid"), QStringLiteral("uid-blocked")}, {QStringLiteral("n"), 1}}}};
    // The creation time is just "t" in these rows: a notice is read without its time having to be
    // a real date.
    const Case cases[] = {
        {"an unknown type", notice("a", "poke", "t"), std::nullopt},
        {"no message", QJsonObject{{QStringLiteral("id"), QStringLiteral("a")}, {QStringLiteral("type"), QStringLiteral("friend_request")}, {QStringLiteral("createdAt"), QStringLiteral("t")}}, std::nullopt},
        {"status wins over read", notice("a", "friend_tagged", "t", jsonObject(R"({"status":"actioned","read":true})")), NotificationStatus::actioned},
        {"an unknown status falls back to read", notice("a", "friend_tagged", "t", jsonObject(R"({"status":"seen","read":true})")), NotificationStatus::read},
        {"neither is unread", notice("a", "friend_tagged", "t"), NotificationStatus::unread},
        {"from a blocked sender", notice("a", "friend_request", "t", from("uid-blocked")), std::nullopt},
        {"an empty sender", notice("a", "friend_tagged", "t", from("")), NotificationStatus::unread},
        {"metadata that isn't all text counts as none", notice("a", "friend_tagged", "t", textMetadataWithNumber), NotificationStatus::unread},
    };
    for (const Case &c : cases) {
        // Adds the row's name to any failure below, as all rows share the same lines.
        SCOPED_TRACE(c.name);
        const auto entry = NotificationEntry::fromStored(c.stored, QStringLiteral("uid-alice"), blocks);
        // An assertion, because the status is dereferenced next: past this line, an entry that was
        // read also has an expected status.
        ASSERT_EQ(entry.has_value(), c.status.has_value());
        if (entry) {
            EXPECT_EQ(entry->status, *c.status);
            // None of the stored notices names a recipient, so this value comes from the uid
            // passed in.
            EXPECT_EQ(entry->recipientUid, u"uid-alice");
        }
    }
}

TEST_F(NotificationLedgerTest, TheInboxIsListedNewestFirstWithItsCounts)
{
    // Five entries, stored out of time order and with one that is plain text and no notice. The
    // status differs from row to row, so that each count has something to leave out.
    QJsonObject inbox{
        {QStringLiteral("a"), notice("a", "friend_tagged", "2026-01-01T00:00:00Z", jsonObject(R"({"status":"deferred","recipientUid":"uid-zed"})"))},
        {QStringLiteral("b"), notice("b", "friend_request", "2026-01-03T00:00:00Z", jsonObject(R"({"status":"deferred"})"))},
        {QStringLiteral("c"), notice("c", "archive_invite", "2026-01-02T00:00:00Z")},
        {QStringLiteral("d"), notice("d", "friend_accepted", "2026-01-04T00:00:00Z", jsonObject(R"({"status":"read"})"))},
        {QStringLiteral("e"), QStringLiteral("not a notice")},
    };
    seedInbox(inbox);
    runTask(ledger.check());
    // By time, d is of January 4, b of the 3rd, c of the 2nd and a of the 1st; e is dropped
    // without harm to the others.
    EXPECT_EQ(ids(), (QStringList{"d", "b", "c", "a"}));
    // The last entry is a, which is stored with uid-zed as its recipient. The owner of the inbox
    // wins over the stored value.
    EXPECT_EQ(ledger.recentNotifications().last().recipientUid, u"uid-alice");
    // The deferred tag notice counts in both; the deferred request in neither.
    EXPECT_EQ(ledger.unreadCount(), 2);
    // The two are a, the deferred tag, and c, an invite without a status and therefore unread. The
    // acceptance d is already read and adds to neither count.
    EXPECT_EQ(ledger.actionableCount(), 2);
    EXPECT_EQ(ledger.actionableNotifications().size(), 2);

    // A failed read keeps the list; an inbox emptied in the cloud is shown empty.
    cloud->injectFault(Fault::reply(QStringLiteral("/notification_ledger/uid-alice.json"), 503));
    runTask(ledger.check());
    // All four are still listed after the 503, since an error is not taken for an empty inbox.
    EXPECT_EQ(ids().size(), 4);
    cloud->seed(QJsonObject{});
    runTask(ledger.check());
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(ledger.unreadCount(), 0);
    EXPECT_EQ(ledger.actionableCount(), 0);
}

TEST_F(NotificationLedgerTest, AnotherUsersSessionNeverSeesTheInbox)
{
    seedInbox(QJsonObject{{QStringLiteral("a"), notice("a", "friend_tagged", "t")}});
    runTask(ledger.check());
    ASSERT_EQ(ids().size(), 1);

    // Alice's answer arrives after Bob signed in: it is dropped, and Bob starts empty.
    auto running = ledger.check();
    // The check started above hasn't been waited for, so its read for Alice is still open when the
    // session changes hands.
    signIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    // Empties the list for the new user at once, before any answer has come.
    ledger.followSession();
    EXPECT_TRUE(ids().isEmpty());
    // Lets the late answer arrive. Were it taken over, Alice's notice would now stand in Bob's
    // list and count as unread. The task is moved because a coroutine task can't be copied.
    runTask(std::move(running));
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(ledger.unreadCount(), 0);
}

TEST_F(NotificationLedgerTest, StatusChangesNameTheirNoticeAndMarkReadLeavesWhatAsksForAnAnswer)
{
    // The times are single digits, which is enough to sort by: a comes first, so it can be found
    // at position 0 below.
    seedInbox(QJsonObject{
        {QStringLiteral("a"), notice("a", "friend_accepted", "4")},
        {QStringLiteral("b"), notice("b", "archive_invite", "3")},
        {QStringLiteral("c"), notice("c", "friend_request", "2", jsonObject(R"({"status":"deferred"})"))},
    });
    runTask(ledger.check());
    // Only a changes. An acceptance asks for nothing, while the invite b and the request c still
    // wait for an answer, and marking them read would drop them from view unanswered.
    runTask(ledger.markNonActionableRead());
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("notification_ledger/uid-alice/a/status")).toString(), u"read");
    // The invite was seeded without a status, so null shows that nothing was written to it.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("notification_ledger/uid-alice/b/status")).isNull());
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("notification_ledger/uid-alice/c/status")).toString(), u"deferred");
    // The list takes on the new status along with the cloud; no check() comes between.
    EXPECT_EQ(ledger.recentNotifications().at(0).status, NotificationStatus::read);
    // The one left is b: a is read now, and a deferred request isn't counted.
    EXPECT_EQ(ledger.unreadCount(), 1);

    // Unknown here: written all the same, nothing changes in the list.
    const QList<NotificationEntry> before = ledger.recentNotifications();
    runTask(ledger.setStatus(QStringLiteral("elsewhere"), NotificationStatus::actioned));
    EXPECT_EQ(ledger.recentNotifications(), before);
}

TEST_F(NotificationLedgerTest, ASentNoticeCarriesItsSenderAndIsCountedWithoutLosingAnIncrement)
{
    // The clock stands still, so all the sends and the key worked out at the end fall on the same
    // day.
    clock.set(QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC));
    constexpr int notices = 6;
    std::vector<QCoro::Task<>> sending;
    // All six sends are started before the first is waited for, so their updates of the same two
    // counters overlap. Sending them one after another would prove nothing about lost increments.
    for (int i = 0; i < notices; ++i) {
        NotificationEntry entry;
        entry.id = QStringLiteral("N%1").arg(i);
        entry.type = NotificationType::friendTagged;
        entry.recipientUid = QStringLiteral("uid-bob");
        entry.message = QStringLiteral("Alice tagged you at Night");
        entry.createdAt = QStringLiteral("2026-06-01T12:00:00Z");
        sending.push_back(ledger.send(entry));
    }
    for (auto &task : sending)
        runTask(std::move(task));

    // The entry set neither a sender nor a status: the sender is taken from the session, and a new
    // notice starts out unread.
    const QJsonObject stored = cloud->databaseAt(QStringLiteral("notification_ledger/uid-bob/N0")).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("metadata"))[QStringLiteral("senderUid")].toString(), u"uid-alice");
    EXPECT_EQ(stored.value(QStringLiteral("status")).toString(), u"unread");
    // If two sends both read 3 and both wrote 4, one increment would be lost and the total would
    // end below 6.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("notification_stats/totals/friend_tagged")).toInteger(), notices);
    // Taken from the ledger's own function, so the test doesn't depend on how the day is written.
    const QString day = NotificationLedger::statsDay(clock.now());
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("notification_stats/daily/") + day + QStringLiteral("/friend_tagged")).toInteger(), notices);
}

TEST_F(NotificationLedgerTest, ACounterHoldingAnythingButAWholeNumberStartsAgainAtOne)
{
    // Only 7 is counted on, to 8. The fraction 7.5 isn't rounded and the text "7" isn't converted;
    // like a missing counter, both give 1.
    const std::pair<QJsonValue, qint64> cases[] = {
        {QJsonValue(), 1}, {QJsonValue(7), 8}, {QJsonValue(7.5), 1}, {QJsonValue(QStringLiteral("7")), 1}};
    for (const auto &[stored, expected] : cases) {
        // Each round seeds anew, so no counter value is carried over from the row before.
        cloud->seed(QJsonObject{{QStringLiteral("notification_stats"), QJsonObject{{QStringLiteral("totals"), QJsonObject{{QStringLiteral("x"), stored}}}}}});
        const DatabasePath path = DatabasePath(QStringLiteral("notification_stats")).child(QStringLiteral("totals")).child(QStringLiteral("x"));
        EXPECT_TRUE(runTask(ledger.incrementCounter(path)));
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("notification_stats/totals/x")).toInteger(), expected);
    }
    // A read that fails never resets the counter.
    cloud->injectFault(Fault::reply(QStringLiteral("/notification_stats/totals/x.json"), 503));
    const DatabasePath path = DatabasePath(QStringLiteral("notification_stats")).child(QStringLiteral("totals")).child(QStringLiteral("x"));
    // The fault answers the read. A counter that couldn't be read is not the same as a missing
    // one, so the call gives up and says so.
    EXPECT_FALSE(runTask(ledger.incrementCounter(path)));
    // Still the 1 that the last row of the loop left there.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("notification_stats/totals/x")).toInteger(), 1);
}
