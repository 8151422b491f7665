// The safety functions' calls and the contribute check, against the stand-in.
#include "gates/paused_card.h"
#include "gates/safety_calls.h"

#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/run_task.h"
#include "support/test_account_session.h"

#include <gtest/gtest.h>

namespace {
// Serves both as the path a fault is set on and as the path looked up in the request log, so the
// two can't drift apart.
const QString kCheck = QStringLiteral("/functions/contributeCheck");

class SafetyCallsTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        session.signIn(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com"),
                       cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
    }

    // Counts the logged requests whose path is exactly this one; the comparison adds 1 or 0. Tests
    // clear the log first when earlier calls would spoil the count.
    static int callsTo(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[QStringLiteral("path")].toString() == path;
        return count;
    }

    // The client and the session come before SafetyCalls, which is built from them.
    HttpClient http;
    TestAccountSession session;
    SafetyCalls safety{http, cloud->functionsUrl(), session};
};
} // namespace

// A reply has to pass two tests: the status is exactly 200 and the body is an object whose ok is
// true or a number other than 0. Failing either gives an empty optional, not an error value.
TEST_F(SafetyCallsTest, OnlyA200WhoseOkIsTrueSucceeds)
{
    struct Case {
        const char *name;
        int status;
        const char *body;
        bool succeeds;
    };
    // The number 1 counts as true but the text "true" doesn't. A 201 fails although its body says
    // ok, and so does a 403, so the body can't make up for the status. A list fails even with a
    // good object inside it.
    const Case cases[] = {
        {"ok true", 200, R"({"ok":true,"accepted":true})", true},
        {"ok 1", 200, R"({"ok":1})", true},
        {"ok as text", 200, R"({"ok":"true"})", false},
        {"ok 0", 200, R"({"ok":0})", false},
        {"no ok", 200, R"({"accepted":true})", false},
        {"a list", 200, R"([{"ok":true}])", false},
        {"not JSON", 200, "ok", false},
        {"created", 201, R"({"ok":true})", false},
        {"no content", 204, "", false},
        {"refused", 403, R"({"ok":true})", false},
    };
    for (const Case &c : cases) {
        // A fault is set anew for each row, since a canned reply is spent on the request it
        // answers.
        cloud->injectFault(Fault::reply(QStringLiteral("/functions/termsStatus"), c.status, QString::fromLatin1(c.body)));
        const auto reply = runTask(safety.call(QStringLiteral("termsStatus"), {}));
        EXPECT_EQ(reply.has_value(), c.succeeds) << c.name;
    }
}

TEST_F(SafetyCallsTest, ThePayloadGoesOutWithTheUsersTokenAndNothingGoesOutWithoutOne)
{
    // The payload brings a token field of its own, and the call must still be answered as the
    // signed-in user's. Letting payload fields overwrite the session's token would break this.
    const auto reply = runTask(safety.call(QStringLiteral("termsStatus"), QJsonObject{{QStringLiteral("token"), QStringLiteral("forged")}}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value(QStringLiteral("accepted")), QJsonValue(false));

    session.signOut();
    cloud->clearRequests();
    // Without a session the two calls part ways: a plain call fails, while the contribute check
    // answers yes because nobody has said no. The empty log shows that neither of them reached the
    // network.
    EXPECT_FALSE(runTask(safety.call(QStringLiteral("termsStatus"), {})));
    EXPECT_TRUE(runTask(safety.isContributionAllowed(QStringLiteral("TAVR-ABCD-0001"))));
    EXPECT_EQ(cloud->requests().size(), 0);
}

// The check fails open: whatever can't be read as a clear no lets the contributor go on, so an
// outage or an odd reply doesn't stop submissions.
TEST_F(SafetyCallsTest, OnlyAnExplicitNoBlocksContributing)
{
    struct Case {
        const char *name;
        const char *reply;
        bool allowed;
    };
    // A false or a 0 is a no, while the text "no" is not. In the last row allowed is false, but ok
    // is false as well, so the call counts as failed and its no is ignored.
    const Case cases[] = {
        {"allowed false", R"({"ok":true,"allowed":false})", false},
        {"allowed 0", R"({"ok":true,"allowed":0})", false},
        {"allowed as text", R"({"ok":true,"allowed":"no"})", true},
        {"no allowed", R"({"ok":true})", true},
        {"ok false", R"({"ok":false,"allowed":false})", true},
    };
    for (const Case &c : cases) {
        cloud->injectFault(Fault::reply(kCheck, 200, QString::fromLatin1(c.reply)));
        EXPECT_EQ(runTask(safety.isContributionAllowed(QStringLiteral("TAVR-ABCD-0001"))), c.allowed) << c.name;
    }
    cloud->clearRequests();
    // With no code there is nothing to ask about, so the answer is yes and no request is made.
    EXPECT_TRUE(runTask(safety.isContributionAllowed(QString())));
    EXPECT_EQ(callsTo(kCheck), 0);
}

TEST_F(SafetyCallsTest, TheStandInSaysNoForPausedRetiredAndBannedButNeverToTheOwner)
{
    // Alice is the caller throughout. The ban isn't stored under the invite code but under the
    // archive's folder: TAVR-BANS-0004 leads to f4, and there to alice_example_com, the key form
    // of her address.
    cloud->seed(json(R"({
        "invites":{
            "TAVR-OPEN-0001":{"ownerEmail":"owner@example.com","driveFolderId":"f1"},
            "TAVR-HALT-0002":{"ownerEmail":"owner@example.com","driveFolderId":"f2","submissionsPaused":true},
            "TAVR-GONE-0003":{"ownerEmail":"owner@example.com","driveFolderId":"f3","status":"retired"},
            "TAVR-BANS-0004":{"ownerEmail":"owner@example.com","driveFolderId":"f4"},
            "TAVR-MINE-0005":{"ownerEmail":"alice@example.com","driveFolderId":"f5","submissionsPaused":true}},
        "archive_config":{"f4":{"banned":{"alice_example_com":true}}}})"));
    // TAVR-MINE-0005 is paused just like TAVR-HALT-0002, but Alice owns it and may go on.
    // TAVR-NONE-0006 has no invite at all, and an unknown code isn't a no either.
    const std::pair<const char *, bool> cases[] = {
        {"TAVR-OPEN-0001", true}, {"TAVR-HALT-0002", false}, {"TAVR-GONE-0003", false},
        {"TAVR-BANS-0004", false}, {"TAVR-MINE-0005", true}, {"TAVR-NONE-0006", true},
    };
    for (const auto &[code, allowed] : cases)
        EXPECT_EQ(runTask(safety.isContributionAllowed(QString::fromLatin1(code))), allowed) << code;
}

TEST_F(SafetyCallsTest, BlocksAndTermsBelongToTheCaller)
{
    // Bob needs a profile because the block list gives back his username, which the setBlock call
    // doesn't send.
    cloud->seed(json(R"({"users":{"uid-bob":{"profile":{"username":"bob"}}}})"));
    const QJsonObject blockBob{{QStringLiteral("targetUid"), QStringLiteral("uid-bob")}, {QStringLiteral("blocked"), true}};
    ASSERT_TRUE(runTask(safety.call(QStringLiteral("setBlock"), blockBob)));
    // Alice can't block herself. The list read below must therefore hold Bob alone.
    EXPECT_FALSE(runTask(safety.call(QStringLiteral("setBlock"), QJsonObject{{QStringLiteral("targetUid"), QStringLiteral("uid-alice")}, {QStringLiteral("blocked"), true}})));
    ASSERT_TRUE(runTask(safety.call(QStringLiteral("acceptTerms"), QJsonObject{{QStringLiteral("platform"), QStringLiteral("mac")}})));

    const auto mine = runTask(safety.call(QStringLiteral("getBlocks"), {}));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->value(QStringLiteral("blocked")), json(R"([{"uid":"uid-bob","username":"bob"}])"));

    // Carol signs in after Alice has blocked Bob and accepted the terms. She must see an empty
    // list and terms not accepted, or the records would be shared between users.
    session.signIn(QStringLiteral("uid-carol"), QStringLiteral("carol@example.com"),
                   cloud->mintToken(QStringLiteral("uid-carol"), QStringLiteral("carol@example.com")));
    EXPECT_EQ(runTask(safety.call(QStringLiteral("getBlocks"), {}))->value(QStringLiteral("blocked")), QJsonValue(QJsonArray()));
    EXPECT_EQ(runTask(safety.call(QStringLiteral("termsStatus"), {}))->value(QStringLiteral("accepted")), QJsonValue(false));
    // Nobody reads the backend's records directly.
    EXPECT_EQ(runTask(http.send(HttpRequest{.url = QUrl(cloud->databaseUrl().toString() + QStringLiteral("/backend/blocks.json"))})).status, 401);
}

// The check is worth a request only for somebody else's archive that has a code. An owner isn't
// asked about, and an empty code counts the same as none.
TEST(PausedCard, OnlyContributorsOfAnArchiveWithACodeAskTheCheck)
{
    EXPECT_EQ(PausedCard::message(), u"This archive is no longer accepting submissions.");
    // isOwner isn't set before the first expectation, so that one also relies on an archive
    // starting out as not owned.
    Archive archive;
    archive.inviteCode = QStringLiteral("TAVR-ABCD-0001");
    EXPECT_TRUE(PausedCard::needsContributeCheck(archive));
    archive.isOwner = true;
    EXPECT_FALSE(PausedCard::needsContributeCheck(archive));
    archive.isOwner = false;
    archive.inviteCode = QString();
    EXPECT_FALSE(PausedCard::needsContributeCheck(archive));
    archive.inviteCode.reset();
    EXPECT_FALSE(PausedCard::needsContributeCheck(archive));
}
