// The terms gate against the stand-in: when it asks the backend, what it
// shows, and which user's key it writes.
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "gates/terms_gate.h"

#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// The version the gate is built with. The table below spells the same value out for its stored
// keys, so the two have to change together.
const QString kVersion = QStringLiteral("2026-11-03");
const QString kTermsStatus = QStringLiteral("/functions/termsStatus");
const QString kAcceptTerms = QStringLiteral("/functions/acceptTerms");
const QString kGetBlocks = QStringLiteral("/functions/getBlocks");
const QString kAlice = QStringLiteral("uid-alice");
const QString kBob = QStringLiteral("uid-bob");

class TermsGateTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        signIn(kAlice);
    }
    void signIn(const QString &uid)
    {
        session.signIn(uid, uid + QStringLiteral("@example.com"), cloud->mintToken(uid, uid + QStringLiteral("@example.com")));
    }
    static int callsTo(const QString &path)
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[QStringLiteral("path")].toString() == path;
        return count;
    }
    // Gives nullopt when the user has no key, which is different from a key holding an older
    // version.
    std::optional<QString> keyOf(const QString &uid) { return defaults.defaults().string(TermsGate::termsKey(uid)); }

    HttpClient http;
    TestAccountSession session;
    SafetyCalls safety{http, cloud->functionsUrl(), session};
    LVBlockList blocks;
    // Comes before the gate, which is handed these defaults when it is built. They are the test's
    // own, so a key can be read back and removed freely.
    IsolatedDefaults defaults;
    TermsGate gate{TermsGate::Dependencies{session, safety, blocks, defaults.defaults(), kVersion}};
};
} // namespace

// The check fetches the blocks first and looks at the terms afterwards. A stored key equal to the
// current version settles the matter without a call; otherwise the backend decides, and a yes is
// stored under the user the check began with. If the session has changed in between, the result is
// dropped.
TEST_F(TermsGateTest, TheStoredKeyAndTheBackendsAnswerDecideForTheUserTheCheckBeganWith)
{
    struct Case {
        const char *name;
        const char *storedForAlice; // nullptr: none
        const char *storedForBob;
        const char *termsStatusReply; // nullptr: the stand-in's own answer (not accepted)
        bool bobSignsInMeanwhile;
        bool shown;
        int termsStatusCalls;
        std::optional<QString> aliceKeyAfter;
    };
    // An older stored version still costs a call, and a yes brings the key up to date. As with ok,
    // 1 counts as accepted and the text "true" doesn't. In the two rows with Bob the check stops
    // after the blocks, so termsStatus isn't called and no screen is shown.
    const Case cases[] = {
        {"the current version stored", "2026-11-03", nullptr, nullptr, false, false, 0, kVersion},
        {"an older version stored, backend says accepted", "2025-01-01", nullptr, R"({"ok":true,"accepted":true})",
         false, false, 1, kVersion},
        {"accepted as 1", nullptr, nullptr, R"({"ok":true,"accepted":1})", false, false, 1, kVersion},
        {"nothing stored, not accepted", nullptr, nullptr, nullptr, false, true, 1, std::nullopt},
        {"only another user accepted here", nullptr, "2026-11-03", nullptr, false, true, 1, std::nullopt},
        {"accepted as text", nullptr, nullptr, R"({"ok":true,"accepted":"true"})", false, true, 1, std::nullopt},
        {"no accepted", nullptr, nullptr, R"({"ok":true})", false, true, 1, std::nullopt},
        {"a failed call", nullptr, nullptr, "", false, true, 1, std::nullopt},
        {"accepted, but Bob signed in meanwhile", nullptr, nullptr, R"({"ok":true,"accepted":true})", true, false, 0,
         std::nullopt},
        {"not accepted, but Bob signed in meanwhile", nullptr, nullptr, nullptr, true, false, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->reset();
        // A row may have ended with Bob signed in, as the last but one does, so Alice has to be
        // signed in again before the next check.
        signIn(kAlice);
        // The gate is shared by the rows; this hides a consent screen left over from the row
        // before.
        gate.signOut();
        defaults.defaults().remove(TermsGate::termsKey(kAlice));
        defaults.defaults().remove(TermsGate::termsKey(kBob));
        if (c.storedForAlice)
            defaults.defaults().setString(TermsGate::termsKey(kAlice), QString::fromLatin1(c.storedForAlice));
        if (c.storedForBob)
            defaults.defaults().setString(TermsGate::termsKey(kBob), QString::fromLatin1(c.storedForBob));
        if (c.termsStatusReply) {
            // An empty reply stands for a failed call and is sent with 500. It differs from
            // nullptr, which sets no fault at all.
            const int status = *c.termsStatusReply ? 200 : 500;
            cloud->injectFault(Fault::reply(kTermsStatus, status, QString::fromLatin1(c.termsStatusReply)));
        }

        // The task runs at once up to its first wait, the request for the blocks. Signing Bob in
        // before waiting for the rest therefore puts the change of user in the middle of the
        // check.
        QCoro::Task<> checking = gate.checkTerms();
        if (c.bobSignsInMeanwhile)
            signIn(kBob);
        runTask(std::move(checking));

        EXPECT_EQ(gate.consentShown(), c.shown);
        // The blocks are fetched once in every row, even when the stored version makes the terms
        // call needless.
        EXPECT_EQ(callsTo(kGetBlocks), 1);
        EXPECT_EQ(callsTo(kTermsStatus), c.termsStatusCalls);
        EXPECT_EQ(keyOf(kAlice), c.aliceKeyAfter);
        // Bob's key has to stay as it was, even when he is the one signed in at the end.
        EXPECT_EQ(keyOf(kBob), c.storedForBob ? std::optional<QString>(QString::fromLatin1(c.storedForBob)) : std::nullopt);
    }
}

// Storing the key before the backend confirms would make the next start skip the question,
// although no acceptance was recorded.
TEST_F(TermsGateTest, AgreeingWritesTheKeyOnlyOnceTheBackendConfirmed)
{
    runTask(gate.checkTerms());
    ASSERT_TRUE(gate.consentShown());

    // After a refusal the screen stays open with the failure shown, so the user can try again.
    cloud->injectFault(Fault::reply(kAcceptTerms, 500, QStringLiteral("{}")));
    runTask(gate.acceptTerms());
    EXPECT_TRUE(gate.failed());
    EXPECT_TRUE(gate.consentShown());
    EXPECT_FALSE(keyOf(kAlice));
    cloud->clearFaults();
    cloud->clearRequests();

    // A second press while one is on its way sends nothing more; the next
    // attempt hides the failure while it runs.
    QCoro::Task<> agreeing = gate.acceptTerms();
    EXPECT_TRUE(gate.agreeing());
    EXPECT_FALSE(gate.failed());
    // Returns without a request because the first attempt is still waiting for its answer; the
    // count of 1 below covers both presses.
    runTask(gate.acceptTerms());
    runTask(std::move(agreeing));
    EXPECT_EQ(callsTo(kAcceptTerms), 1);
    EXPECT_FALSE(gate.consentShown());
    EXPECT_EQ(keyOf(kAlice), kVersion);

    // The next start asks nothing of the terms.
    cloud->clearRequests();
    runTask(gate.checkTerms());
    EXPECT_FALSE(gate.consentShown());
    EXPECT_EQ(callsTo(kTermsStatus), 0);
}

// Alice agrees, but Bob is signed in when the answer comes. The key goes to neither of them, and
// Bob isn't shown a failure that wasn't his. The busy state must still end, or he couldn't agree
// himself.
TEST_F(TermsGateTest, AnAcceptanceAnsweredAfterTheSessionChangedIsDropped)
{
    runTask(gate.checkTerms());
    QCoro::Task<> agreeing = gate.acceptTerms();
    signIn(kBob);
    runTask(std::move(agreeing));
    EXPECT_FALSE(gate.agreeing());
    EXPECT_FALSE(gate.failed());
    EXPECT_FALSE(keyOf(kAlice));
    EXPECT_FALSE(keyOf(kBob));
}

TEST_F(TermsGateTest, SigningOutHidesTheScreenAtOnceAndTheCheckEmptiesTheBlocks)
{
    runTask(gate.checkTerms());
    ASSERT_TRUE(gate.consentShown());
    // The gate passes the wish to sign out on through this signal; the test ends the session
    // itself further down.
    QSignalSpy asked(&gate, &TermsGate::signOutRequested);
    gate.signOut();
    EXPECT_FALSE(gate.consentShown());
    EXPECT_EQ(asked.size(), 1);

    session.signOut();
    // Puts a block in place after the sign-out, so that it can only be the check that removes it.
    // With nobody signed in, the check empties the list without asking the backend.
    blocks.publish({{kBob, QStringLiteral("bob")}});
    cloud->clearRequests();
    runTask(gate.checkTerms());
    EXPECT_FALSE(blocks.isBlocked(kBob));
    EXPECT_FALSE(gate.consentShown());
    EXPECT_EQ(cloud->requests().size(), 0);
}
