// Claiming, releasing and loading usernames against the stand-in cloud.
#include "account/username_service.h"

#include "account_fixture.h"

#include <gtest/gtest.h>

namespace {
// Follows a username through three places that must agree: the claims under "usernames", the holds
// under "released_usernames", and the name kept in this computer's settings together with its
// owner's uid. A claim takes the new name first and releases the old one afterwards, so that a
// lost race leaves the user with a name. The tests seed the cloud, act through the service, then
// read these places back. After changing the session or the stored name they call followSession,
// so that the service takes up the new state.
class UsernameServiceTest : public AccountFixture {
protected:
    static QJsonObject claimBy(const QString &uid) { return QJsonObject{{QStringLiteral("uid"), uid}}; }

    // Without a second argument the tree of released names is seeded empty, so no hold stands in
    // the way of a claim.
    void seed(const QJsonObject &usernames, const QJsonObject &released = {})
    {
        cloud->seed(QJsonObject{{QStringLiteral("usernames"), usernames},
                                {QStringLiteral("released_usernames"), released}});
    }

    // Alice holds "alice" on this computer and in the cloud.
    void holdAlice()
    {
        // The cloud and the settings must name the same user: the claim carries Alice's uid, and
        // ownerKey ties the stored name to her. followSession comes last, since the service
        // existed before these settings were written.
        seed(QJsonObject{{QStringLiteral("alice"), claimBy(QStringLiteral("uid-alice"))}});
        local.defaults().setString(UsernameService::storageKey, QStringLiteral("alice"));
        local.defaults().setString(UsernameService::ownerKey, QStringLiteral("uid-alice"));
        service.followSession();
    }

    UsernameService service{database, session, local.defaults(), clock};
};
} // namespace

TEST_F(UsernameServiceTest, ANameIsFreeWhenNobodyElseHoldsItAndNoRecentReleaseHoldsIt)
{
    // With this time the 30 days reach back to 1 January at noon. "old" was released at that very
    // second and is free, while "recent", just under 29 days old, is held.
    clock.set(QDateTime(QDate(2021, 1, 31), QTime(12, 0), Qt::UTC));
    const auto release = [](const char *at) {
        return QJsonObject{{QStringLiteral("releasedAt"), QString::fromLatin1(at)},
                           {QStringLiteral("previousUid"), QStringLiteral("uid-carol")}};
    };
    seed(QJsonObject{{QStringLiteral("mine"), claimBy(QStringLiteral("uid-alice"))},
                     {QStringLiteral("bobs"), claimBy(QStringLiteral("uid-bob"))},
                     {QStringLiteral("nouid"), QJsonObject{{QStringLiteral("claimedAt"), QStringLiteral("x")}}}},
         QJsonObject{{QStringLiteral("recent"), release("2021-01-02T12:00:01Z")},
                     {QStringLiteral("old"), release("2021-01-01T12:00:00Z")},
                     {QStringLiteral("future"), release("2021-02-02T12:00:00Z")},
                     {QStringLiteral("garbled"), release("last tuesday")}});
    struct Case {
        const char *name;
        bool available;
    };
    // A claim without a uid still counts as taken, because nothing shows that it is the user's
    // own. "Mine" is free since it is lowered before the look-up and finds Alice's claim. A
    // release date that can't be read holds nothing.
    const Case cases[] = {{"mine", true},    {"bobs", false}, {"nouid", false}, {"nobody", true},
                          {"recent", false}, {"old", true},   {"future", false}, {"garbled", true},
                          {"Mine", true}};
    for (const Case &c : cases)
        EXPECT_EQ(runTask(service.isAvailable(QString::fromLatin1(c.name))), c.available) << c.name;

    // A hold of 30 days or more is removed; one that can't be read stays.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("released_usernames/old")).isNull());
    EXPECT_FALSE(cloud->databaseAt(QStringLiteral("released_usernames/garbled")).isNull());
    EXPECT_FALSE(service.isChecking());

    // A look-up that fails counts as taken.
    cloud->injectFault(Fault::reply(QStringLiteral("/usernames/nobody.json"), 503));
    // The same name was free a moment ago, so the refusal comes from the failed request. The
    // second fault checks the look-up of holds in the same way.
    EXPECT_FALSE(runTask(service.isAvailable(QStringLiteral("nobody"))));
    cloud->injectFault(Fault::reply(QStringLiteral("/released_usernames/nobody.json"), 503));
    EXPECT_FALSE(runTask(service.isAvailable(QStringLiteral("nobody"))));
}

TEST_F(UsernameServiceTest, ClaimingANewNameTakesItFirstThenHoldsTheOldOne)
{
    holdAlice();
    // The capital is lowered before anything is written, so the records below are found under
    // "alice_2".
    ASSERT_TRUE(runTask(service.claim(QStringLiteral("Alice_2"))));

    EXPECT_EQ(cloud->databaseAt(QStringLiteral("usernames/alice_2/uid")).toString(), u"uid-alice");
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("usernames/alice_2/claimedAt")).toString(), u"2026-06-01T12:00:00Z");
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/uid-alice/profile/username")).toString(), u"alice_2");
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("usernames/alice")).isNull());
    // The hold records who had the name last.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("released_usernames/alice/previousUid")).toString(), u"uid-alice");
    EXPECT_EQ(service.currentUsername(), u"alice_2");
    EXPECT_EQ(local.defaults().string(UsernameService::storageKey), u"alice_2");
    // The old name is held for everyone, its last holder included.
    EXPECT_FALSE(runTask(service.isAvailable(QStringLiteral("alice"))));

    // Claiming the name one holds writes both records again and releases nothing.
    cloud->clearRequests();
    EXPECT_TRUE(runTask(service.claim(QStringLiteral("alice_2"))));
    EXPECT_EQ(requestCount(QStringLiteral("PUT")), 2);
    // Releasing a name removes its claim, so a DELETE here would mean that the user's own name was
    // being given up.
    EXPECT_EQ(requestCount(QStringLiteral("DELETE")), 0);
}

TEST_F(UsernameServiceTest, AClaimThatLosesTheRaceKeepsTheOldName)
{
    holdAlice();
    // Someone else took the name between the check and the write.
    cloud->injectFault(Fault::reply(QStringLiteral("/usernames/newname.json"), 412));
    EXPECT_FALSE(runTask(service.claim(QStringLiteral("newname"))));
    // Nothing of the old name has been touched, since its release comes only after the new name
    // has been won.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("usernames/alice/uid")).toString(), u"uid-alice");
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("released_usernames/alice")).isNull());
    EXPECT_EQ(service.currentUsername(), u"alice");

    // A space, a leading period and an empty name break the rules of form, so these claims must
    // fail whatever the cloud holds.
    const QString invalid[] = {QStringLiteral("no way"), QStringLiteral(".dot"), QString()};
    for (const QString &name : invalid)
        EXPECT_FALSE(runTask(service.claim(name))) << name.toStdString();
}

TEST_F(UsernameServiceTest, OnlyANameThatStillNamesTheUserIsReleased)
{
    holdAlice();
    // Bob holds "alice" now (it was released and claimed again elsewhere).
    seed(QJsonObject{{QStringLiteral("alice"), claimBy(QStringLiteral("uid-bob"))}});
    // The settings still say that Alice has "alice". The claim succeeds all the same, but the
    // release must go by the uid in the cloud, or it would take the name away from Bob.
    ASSERT_TRUE(runTask(service.claim(QStringLiteral("alice_new"))));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("usernames/alice/uid")).toString(), u"uid-bob");
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("released_usernames/alice")).isNull());
}

TEST_F(UsernameServiceTest, TheStoredNameBelongsToOneUser)
{
    holdAlice();
    EXPECT_EQ(service.currentUsername(), u"alice");

    // Signing out hides it and keeps it for Alice's next sign-in.
    session.signOut();
    // No user is signed in now, so the service shows no name, but the stored one stays; that is
    // why it returns at Alice's next sign-in.
    service.followSession();
    EXPECT_FALSE(service.currentUsername());
    signIn(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com"));
    service.followSession();
    EXPECT_EQ(service.currentUsername(), u"alice");

    // Bob never sees it, and a claim of his releases nothing of Alice's.
    signIn(QStringLiteral("uid-bob"), QStringLiteral("bob@example.com"));
    service.followSession();
    EXPECT_FALSE(service.currentUsername());
    // Another user's sign-in, unlike a sign-out, removes the stored name. Left there, it could be
    // taken for Bob's old name when he claims a new one.
    EXPECT_FALSE(local.defaults().contains(UsernameService::storageKey));
    ASSERT_TRUE(runTask(service.claim(QStringLiteral("bob"))));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("usernames/alice/uid")).toString(), u"uid-alice");
}

TEST_F(UsernameServiceTest, LoadingTheOwnNameKeepsTheCurrentOneWhenTheProfileHasNone)
{
    holdAlice();
    // The order matters: the first two cases expect "alice" to remain, and the third replaces it.
    // A JSON null and the text "null" both count as no name. Quotes around a stored name are
    // stripped, while its capitals are kept.
    const std::pair<QJsonValue, QString> cases[] = {
        {QJsonValue(), QStringLiteral("alice")},
        {QJsonValue(QStringLiteral("null")), QStringLiteral("alice")},
        {QJsonValue(QStringLiteral("\"Quoted\"")), QStringLiteral("Quoted")},
    };
    for (const auto &[stored, expected] : cases) {
        cloud->seed(QJsonObject{{QStringLiteral("users"),
                                 QJsonObject{{QStringLiteral("uid-alice"),
                                              QJsonObject{{QStringLiteral("profile"),
                                                           QJsonObject{{QStringLiteral("username"), stored}}}}}}}});
        runTask(service.loadOwnUsername());
        EXPECT_EQ(service.currentUsername(), expected);
    }
}

TEST_F(UsernameServiceTest, DisplayNameFallsBackToTheEmailThenUser)
{
    // No username is held yet, so the part of the e-mail address before the @ is shown.
    EXPECT_EQ(service.displayName(), u"Alice");
    holdAlice();
    EXPECT_EQ(service.displayName(), u"alice");
    // With no session there is neither a username nor an address, which leaves the fixed word.
    session.signOut();
    service.followSession();
    EXPECT_EQ(service.displayName(), u"User");
}
