// Friends and friend requests against the stand-in cloud, as two users.
#include "account/friends_service.h"

#include "account/notification_ledger.h"
#include "account/username_service.h"
#include "account_fixture.h"
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "platform/app_config.h"

#include <gtest/gtest.h>

namespace {
// One user's side: their own session, services and stores.
struct Side {
    // The services are built in the body rather than the initializer list because they have to
    // come after the sign-in: each one is constructed from a session that already has its user.
    // The order among them is fixed too, since the friends service is built from the username
    // service and the ledger.
    Side(DevCloud &cloud, HttpClient &http, ManualClock &clock, const QString &uid, const QString &email)
        : database(http, cloud.databaseUrl())
    {
        // The provider captures this, so a Side has to stay at the address where it was built; the
        // fixture therefore holds both sides as direct members. It asks the session anew on each
        // call, and when there is no valid token it hands over an empty string instead.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        // The token is minted for the same uid and e-mail as the session, so what this side sends
        // reaches the cloud as that user.
        session.signIn(uid, email, cloud.mintToken(uid, email));
        usernames = std::make_unique<UsernameService>(database, session, local.defaults(), clock);
        ledger = std::make_unique<NotificationLedger>(database, session, blocks, clock);
        // The ledger and the friends service are given the same block list object, so one block
        // has to show its effect in both.
        friends = std::make_unique<FriendsService>(database, session, *usernames, *ledger, blocks, local.defaults(), clock);
    }

    // Declaration order matters: members are destroyed in reverse, so friends goes first, then the
    // ledger and the usernames, and only after them the block list, defaults, session and database
    // they were built from.
    DatabaseClient database;
    TestAccountSession session;
    // One per side, so the lists cached by Alice's friends service never mix with Bob's. Services
    // built later over the same defaults find the cache again, which is how a restart is played
    // below.
    IsolatedDefaults local;
    LVBlockList blocks;
    std::unique_ptr<UsernameService> usernames;
    std::unique_ptr<NotificationLedger> ledger;
    std::unique_ptr<FriendsService> friends;
};

// Keeps the order of the records, so comparing the result with a QStringList checks number and
// order as well as membership. The auto parameter lets it take friends and requests alike.
QStringList uidsOf(const auto &records)
{
    QStringList uids;
    for (const auto &record : records)
        uids.append(record.uid);
    return uids;
}

class FriendsServiceTest : public AccountFixture {
protected:
    // Polls the cloud itself, not a ledger, until some notice of this type lies in the recipient's
    // inbox. The tests call it before check(), which could otherwise read the inbox before the
    // notice has arrived.
    bool waitForNotice(const QString &recipient, const QString &type)
    {
        return waitForCloud(QStringLiteral("notification_ledger/") + recipient, [&](const QJsonValue &inbox) {
            // Iterating a QJsonObject gives its values, so the notice ids don't matter here. An
            // inbox that doesn't exist yet becomes an empty object and simply counts as no match,
            // and the wait goes on.
            for (const QJsonValue &notice : inbox.toObject())
                if (notice[QStringLiteral("type")].toString() == type)
                    return true;
            return false;
        });
    }

    // Both sides share one cloud, HTTP client and clock and differ only in their user. These
    // initializers run before SetUp(), so the cloud must exist by the time the base fixture is
    // constructed.
    Side alice{*cloud, http, clock, QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")};
    Side bob{*cloud, http, clock, QStringLiteral("uid-bob"), QStringLiteral("bob@example.com")};
};
} // namespace

TEST_F(FriendsServiceTest, ARequestAcceptedBecomesAFriendshipOnBothSides)
{
    ASSERT_TRUE(runTask(alice.friends->sendRequest(QStringLiteral("uid-bob"), QStringLiteral("bob"), QStringLiteral("bob@example.com"))));
    // Alice's list shows the request straight away; no refresh() comes between.
    EXPECT_EQ(uidsOf(alice.friends->outgoingRequests()), QStringList{"uid-bob"});
    ASSERT_TRUE(waitForNotice(QStringLiteral("uid-bob"), QStringLiteral("friend_request")));
    runTask(bob.ledger->check());
    ASSERT_EQ(bob.ledger->recentNotifications().size(), 1);
    // Nothing in this test gives Alice a username, and the message then names her by her e-mail
    // address.
    EXPECT_EQ(bob.ledger->recentNotifications().first().message, u"alice@example.com wants to be friends");
    EXPECT_EQ(bob.ledger->recentNotifications().first().senderUid(), u"uid-alice");

    // The notice and the request are separate records: check() above read only the inbox, and the
    // request itself comes in with refresh().
    runTask(bob.friends->refresh());
    ASSERT_EQ(uidsOf(bob.friends->incomingRequests()), QStringList{"uid-alice"});
    EXPECT_EQ(bob.friends->incomingRequests().first().email, u"alice@example.com");
    ASSERT_TRUE(runTask(bob.friends->acceptRequest(QStringLiteral("uid-alice"))));
    // Accepting moves the uid from the incoming list to the friends list on Bob's side without
    // another read.
    EXPECT_EQ(uidsOf(bob.friends->friends()), QStringList{"uid-alice"});
    EXPECT_TRUE(bob.friends->incomingRequests().isEmpty());
    ASSERT_TRUE(waitForNotice(QStringLiteral("uid-alice"), QStringLiteral("friend_accepted")));

    // Alice took no part in the accepting, so her side is read back from the cloud: the friendship
    // is there and her outgoing request is gone.
    runTask(alice.friends->refresh());
    EXPECT_EQ(uidsOf(alice.friends->friends()), QStringList{"uid-bob"});
    EXPECT_TRUE(alice.friends->outgoingRequests().isEmpty());
    EXPECT_EQ(alice.friends->friends().first().email, u"bob@example.com");

    // Already friends: nothing more is sent.
    ASSERT_TRUE(settle());
    // The log is cleared only after everything under way has settled, or a late write from the
    // accepting could be counted against the call below. No PUT at all means the request was
    // turned down before the first write.
    cloud->clearRequests();
    EXPECT_FALSE(runTask(alice.friends->sendRequest(QStringLiteral("uid-bob"), QString(), QString())));
    EXPECT_EQ(requestCount(QStringLiteral("PUT")), 0);
}

TEST_F(FriendsServiceTest, ABlockHidesThePersonAtOnceEndsTheFriendshipAndKeepsTheirNewNoticesOut)
{
    // This time Bob asks, so that Alice ends up with both a friend and a notice from him, the two
    // things her block has to take away.
    ASSERT_TRUE(runTask(bob.friends->sendRequest(QStringLiteral("uid-alice"), QStringLiteral("alice"), QString())));
    ASSERT_TRUE(waitForNotice(QStringLiteral("uid-alice"), QStringLiteral("friend_request")));
    // Brings Bob's request into Alice's list before she accepts it.
    runTask(alice.friends->refresh());
    ASSERT_TRUE(runTask(alice.friends->acceptRequest(QStringLiteral("uid-bob"))));
    // Loads Bob's notice into the ledger, so the empty list expected after the block means that
    // something was removed.
    runTask(alice.ledger->check());
    ASSERT_EQ(alice.ledger->recentNotifications().size(), 1);
    ASSERT_EQ(uidsOf(alice.friends->friends()), QStringList{"uid-bob"});

    SafetyCalls safety{http, cloud->functionsUrl(), alice.session};
    ASSERT_TRUE(runTask(alice.blocks.block(safety, QStringLiteral("uid-bob"), QStringLiteral("bob"))));
    // Runs what the block left in the event queue. Neither refresh() nor check() is called before
    // the next lines, so both lists must have dropped Bob without a new read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(alice.ledger->recentNotifications().isEmpty());
    EXPECT_EQ(alice.ledger->unreadCount(), 0);
    EXPECT_TRUE(alice.friends->friends().isEmpty());
    // A friendship is stored twice, once under each user, so both copies have to be gone; with one
    // left, the other user would still see a friend.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-alice/friends/uid-bob")).isNull());
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-bob/friends/uid-alice")).isNull());

    // Bob's new notice and request are refused by the backend.
    NotificationEntry notice;
    // A fixed id gives the notice a known path, which can be looked up after the refusal.
    notice.id = QStringLiteral("AFTER-BLOCK");
    notice.type = NotificationType::friendShared;
    notice.recipientUid = QStringLiteral("uid-alice");
    notice.message = QStringLiteral("bob shared photos");
    notice.createdAt = QStringLiteral("2026-06-01T12:00:00Z");
    // send() hands back no result, so whether the notice was refused is read from the cloud.
    runTask(bob.ledger->send(notice));
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("notification_ledger/uid-alice/AFTER-BLOCK")).isNull());
    EXPECT_FALSE(runTask(bob.friends->sendRequest(QStringLiteral("uid-alice"), QStringLiteral("alice"), QString())));

    // Reads everything again: what the cloud holds after the block must not bring Bob back into
    // any of the three lists.
    runTask(alice.friends->refresh());
    runTask(alice.ledger->check());
    EXPECT_TRUE(alice.friends->friends().isEmpty());
    EXPECT_TRUE(alice.friends->incomingRequests().isEmpty());
    EXPECT_TRUE(alice.ledger->recentNotifications().isEmpty());
}

TEST_F(FriendsServiceTest, WhenTheSecondWriteFailsTheFirstIsUndone)
{
    // A request is stored twice, under Bob's incoming and Alice's outgoing requests. Only the
    // write to Alice's copy is made to fail here.
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/friend_requests/outgoing/uid-bob.json"), 503));
    EXPECT_FALSE(runTask(alice.friends->sendRequest(QStringLiteral("uid-bob"), QStringLiteral("bob"), QString())));
    // If Bob's copy stayed, he would be shown a request that Alice's own side knows nothing of.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-bob/friend_requests/incoming/uid-alice")).isNull());
    EXPECT_TRUE(alice.friends->outgoingRequests().isEmpty());

    // The same call now goes through, so the fault was used up by the first attempt and nothing
    // left over from it stands in the way.
    ASSERT_TRUE(runTask(alice.friends->sendRequest(QStringLiteral("uid-bob"), QStringLiteral("bob"), QString())));
    runTask(bob.friends->refresh());
    // Accepting also writes two copies, one under each user. Alice's copy fails this time, and
    // Bob's must not stay behind as a one-sided friendship.
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/friends/uid-bob.json"), 503));
    EXPECT_FALSE(runTask(bob.friends->acceptRequest(QStringLiteral("uid-alice"))));
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-bob/friends/uid-alice")).isNull());
    EXPECT_TRUE(bob.friends->friends().isEmpty());
    // The request is still listed after the failure, so Bob can accept it again.
    EXPECT_EQ(uidsOf(bob.friends->incomingRequests()), QStringList{"uid-alice"});
}

TEST_F(FriendsServiceTest, RefreshSortsFriendsFiltersBlockedSendersAndKeepsListsOnFailure)
{
    // The data mixes good and bad entries: "bad uid" has a space in its key and uid-eve holds a
    // number where a record belongs. Neither may show up, and neither may keep the rest from being
    // read.
    cloud->seed(json(R"({"users":{"uid-alice":{
        "friends":{"u1":{"username":"bob"},"u2":{"username":"Alice"},"u3":{"username":"carl"},"bad uid":{"username":"x"}},
        "friend_requests":{"incoming":{"uid-troll":{"username":"troll"},"uid-dan":{"username":"dan"},"uid-eve":7}}}}})"));
    // Only the local list is told of the troll. The cloud still delivers his request, so it is
    // refresh() that has to filter it out.
    alice.blocks.publish({{QStringLiteral("uid-troll"), QStringLiteral("troll")}});
    runTask(alice.friends->refresh());
    QStringList names;
    for (const FriendRecord &record : alice.friends->friends())
        names.append(record.username);
    // Sorted by name, not by uid: u1 is bob and u2 is Alice, so the stored order would have put
    // bob first.
    EXPECT_EQ(names, (QStringList{"Alice", "bob", "carl"}));
    // Three requests are stored: uid-troll is blocked and uid-eve is no record, which leaves
    // uid-dan.
    EXPECT_EQ(uidsOf(alice.friends->incomingRequests()), QStringList{"uid-dan"});
    // A request stored without an e-mail is still listed, with an empty one.
    EXPECT_EQ(alice.friends->incomingRequests().first().email, QString());
    EXPECT_FALSE(alice.friends->isLoading());

    // Only the read of the friends node fails. An error says nothing about what is stored, so the
    // three names already known stay.
    cloud->injectFault(Fault::reply(QStringLiteral("/users/uid-alice/friends.json"), 503));
    runTask(alice.friends->refresh());
    EXPECT_EQ(alice.friends->friends().size(), 3);
    // The other side removed every friend: the node is gone and the list empties.
    cloud->seed(QJsonObject{});
    // Unlike the 503 above, this read succeeds and finds nothing, which counts as an answer: the
    // list goes from three to none.
    runTask(alice.friends->refresh());
    EXPECT_TRUE(alice.friends->friends().isEmpty());
}

TEST_F(FriendsServiceTest, TheListsAndTheirCacheBelongToOneUser)
{
    cloud->seed(json(R"({"users":{"uid-alice":{"friends":{"uid-carol":{"username":"carol"}}}}})"));
    runTask(alice.friends->refresh());
    ASSERT_EQ(alice.friends->friends().size(), 1);

    // Dan signs in on Alice's computer: nothing of hers shows, before or after his read.
    alice.session.signIn(QStringLiteral("uid-dan"), QStringLiteral("dan@example.com"), cloud->mintToken(QStringLiteral("uid-dan"), QStringLiteral("dan@example.com")));
    // The service lives on through the change of user; this call makes it let go of the lists held
    // for Alice.
    alice.friends->followSession();
    EXPECT_TRUE(alice.friends->friends().isEmpty());
    // The cloud has nothing under uid-dan, so his list stays empty, and this refresh also puts his
    // empty result in the cache.
    runTask(alice.friends->refresh());
    EXPECT_TRUE(alice.friends->friends().isEmpty());

    // A restart with Alice signed in again shows her cached friends no more (Dan's cache replaced it).
    alice.session.signIn(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com"), cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
    // A new service over the same defaults stands for a restart: all it can show before its first
    // refresh is what was cached.
    FriendsService restarted(alice.database, alice.session, *alice.usernames, *alice.ledger, alice.blocks, alice.local.defaults(), clock);
    EXPECT_TRUE(restarted.friends().isEmpty());
    // Carol is still stored under uid-alice, so the read fills the list and the cache again.
    runTask(restarted.refresh());
    EXPECT_EQ(restarted.friends().size(), 1);
    FriendsService again(alice.database, alice.session, *alice.usernames, *alice.ledger, alice.blocks, alice.local.defaults(), clock);
    // This service never refreshes, so its one friend can only come from the cache written by the
    // refresh before.
    EXPECT_EQ(again.friends().size(), 1);
}

TEST_F(FriendsServiceTest, SearchFindsAUserByNameAndTellsHowTheyStand)
{
    // The three names cover a user who can be found, the searcher herself and a holder whose uid
    // is no identifier.
    cloud->seed(json(R"({"usernames":{"bobby":{"uid":"uid-bob"},"alice":{"uid":"uid-alice"},"sneaky":{"uid":"../x"}},
                         "users":{"uid-bob":{"profile":{"email":"bob@example.com","phone":"secret"}}}})"));
    // Blanks and the tab around the name are dropped and the capital is lowered: "\t Bobby  " is
    // looked up as "bobby".
    const auto found = runTask(alice.friends->searchUser(QStringLiteral("\t Bobby  ")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid, u"uid-bob");
    EXPECT_EQ(found->username, u"bobby");
    EXPECT_EQ(found->email, u"bob@example.com");
    EXPECT_EQ(found->relationship, FriendSearchResult::Relationship::none);

    cloud->clearRequests();
    EXPECT_FALSE(runTask(alice.friends->searchUser(QStringLiteral("   "))));
    // A name of blanks only is empty once trimmed, and is answered without asking the cloud.
    EXPECT_EQ(cloud->requests().size(), 0);
    // Searching for one's own name finds nobody, though the name is taken.
    EXPECT_FALSE(runTask(alice.friends->searchUser(QStringLiteral("alice"))));
    // A holder that isn't a user identifier never becomes a path.
    EXPECT_FALSE(runTask(alice.friends->searchUser(QStringLiteral("sneaky"))));
    // Covers all three searches since the log was cleared. Looking up a name reads below
    // /usernames, which doesn't count as /users, so a zero means no user's data was asked for.
    EXPECT_EQ(requestCount(QStringLiteral("GET"), QStringLiteral("/users")), 0);

    ASSERT_TRUE(runTask(alice.friends->sendRequest(QStringLiteral("uid-bob"), QStringLiteral("bobby"), QString())));
    // The same search that said none before now reports the request Alice has just sent.
    EXPECT_EQ(runTask(alice.friends->searchUser(QStringLiteral("bobby")))->relationship,
              FriendSearchResult::Relationship::pendingOutgoing);
}

TEST_F(FriendsServiceTest, DecliningOrRemovingOfflineStillClearsTheLists)
{
    cloud->seed(json(R"({"users":{"uid-alice":{"friends":{"uid-carol":{"username":"carol"}},
                                                "friend_requests":{"incoming":{"uid-dan":{"username":"dan"}}}}}})"));
    runTask(alice.friends->refresh());
    // The pattern fits whatever request the decline makes first, so the test needn't know its
    // path. The fault is set again below so that the removal meets a 503 as well.
    cloud->injectFault(Fault::reply(QStringLiteral("*"), 503));
    runTask(alice.friends->declineRequest(QStringLiteral("uid-dan")));
    cloud->injectFault(Fault::reply(QStringLiteral("*"), 503));
    runTask(alice.friends->removeFriend(QStringLiteral("uid-carol")));
    // Both calls met an error, yet the entries leave the lists: what the user sees follows their
    // decision and doesn't wait for the cloud.
    EXPECT_TRUE(alice.friends->incomingRequests().isEmpty());
    EXPECT_TRUE(alice.friends->friends().isEmpty());
    // The declined request is no longer listed, and accepting it answers false.
    EXPECT_FALSE(runTask(alice.friends->acceptRequest(QStringLiteral("uid-dan"))));
}

TEST(FriendInviteText, NamesTheSenderOrAFriend)
{
    AppConfig config;
    // The download link in the text is this address with /download added, so the text follows the
    // configuration.
    config.siteUrl = QUrl(QStringLiteral("https://loomvale.example"));
    // Without a name the text says "Your friend" at the start and "them" in the second step.
    EXPECT_EQ(friendInviteText(std::nullopt, config),
              QStringLiteral("Your friend wants to connect on Loomvale! 📸\n\nLoomvale helps you find and share photos "
                             "from events you attend together.\n\nGet started:\n1. Download Loomvale: "
                             "https://loomvale.example/download\n2. Add them as a friend once you're in!"));
    // A name takes both of those places, so the start and the end are checked separately.
    EXPECT_TRUE(friendInviteText(QStringLiteral("al"), config).startsWith(u"al wants"));
    EXPECT_TRUE(friendInviteText(QStringLiteral("al"), config).endsWith(u"2. Add al as a friend once you're in!"));
}
