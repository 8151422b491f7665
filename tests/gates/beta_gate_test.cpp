// The beta's switches, the allow-list of archive creators and the access
// requests, against the stand-in.
#include "gates/beta_gate.h"

#include "gate_harness.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

const QString kAllowList = QStringLiteral("/beta_config/allowed_owners/ann_example_com.json");

class BetaGateTest : public GateRecordsTest {
protected:
    void SetUp() override
    {
        GateRecordsTest::SetUp();
        cloud->setAdmins({kAdmin});
        signIn(QStringLiteral("ann"), QStringLiteral("ann@example.com"));
    }
    void signInAsAdmin() { signIn(QStringLiteral("ada"), kAdmin); }
    // Gates made here differ only in their build text; they share the records and the clock, so
    // they act for whoever is signed in at the time of the call.
    BetaGate gateOfBuild(const QString &build) { return BetaGate(records, {kAdmin}, build, clock); }
    void seedConfig(const char *config) { cloud->seed(QJsonObject{{QStringLiteral("beta_config"), json(config)}}); }
    // Reads the database directly and not through the gate, so a wrong write can't be hidden by a
    // matching wrong read. A missing value compares equal to a null QJsonValue().
    QJsonValue config(const QString &key) const { return cloud->databaseAt(QStringLiteral("beta_config/") + key); }

    // Must stay above the gate: members are initialised in declaration order, and gateOfBuild
    // hands this clock over.
    ManualClock clock;
    BetaGate gate = gateOfBuild(QStringLiteral("41"));
};

} // namespace

// A JSON false or the number 0 turns the service off. A missing record and the text "false" both
// leave it on, so a value of the wrong type can't shut the app down.
TEST_F(BetaGateTest, TheServiceIsOffOnlyWhileTheSwitchHoldsFalse)
{
    struct Case {
        const char *name;
        const char *config;
        bool enabled;
    };
    const Case cases[] = {
        {"no record", "{}", true},
        {"false", R"({"appEnabled": false})", false},
        {"0", R"({"appEnabled": 0})", false},
        {"true", R"({"appEnabled": true})", true},
        {"the text false", R"({"appEnabled": "false"})", true},
    };
    // One gate serves the whole loop, so an answer remembered from an earlier case would fail a
    // later one.
    for (const Case &c : cases) {
        seedConfig(c.config);
        EXPECT_EQ(runTask(gate.isAppEnabled()), c.enabled) << c.name;
    }
    // The two faults carry the same body, false, and differ in status: at 200 it turns the service
    // off, at 503 the body is not believed.
    cloud->injectFault(Fault::reply(QStringLiteral("*"), 200, QStringLiteral("false")));
    EXPECT_FALSE(runTask(gate.isAppEnabled()));
    cloud->injectFault(Fault::reply(QStringLiteral("*"), 503, QStringLiteral("false")));
    EXPECT_TRUE(runTask(gate.isAppEnabled())) << "an error reply fails open";

    signInAsAdmin();
    // The last case left the text "false" stored, so finding a real true afterwards shows that the
    // write landed.
    runTask(gate.setAppEnabled(true));
    EXPECT_EQ(config(QStringLiteral("appEnabled")), QJsonValue(true));
}

// Only an administrator's copy publishes its build; any other copy's write
// is refused, so nobody can pin the update notice on every copy.
TEST_F(BetaGateTest, TheUpdateCheckComparesAndPublishesNewerBuilds)
{
    // The cases that expect a write need the administrator, since an ordinary user's copy leaves
    // the record as it was.
    signInAsAdmin();
    struct Case {
        const char *name;
        QString build;
        const char *config;
        bool newer;
        QJsonValue latestAfter; // Undefined: nothing stored
        // 0 means the build text was unusable and nothing was asked, 1 is the read alone, and 2 is
        // the read followed by the write of this build.
        int requests;
    };
    // With build 41 against a stored 40, the check reads 40, finds its own build newer, writes 41
    // and still returns false, as there is nothing newer to fetch. The text "42" is not taken as a
    // number, so it counts as nothing published and is replaced by 41. Builds "4.1" and "0" are
    // not positive whole numbers, so they neither ask nor publish.
    const Case cases[] = {
        {"a newer build published", QStringLiteral("41"), R"({"latestBuild": 42})", true, 42, 1},
        {"this build published", QStringLiteral("41"), R"({"latestBuild": 41})", false, 41, 1},
        {"an older build published", QStringLiteral("41"), R"({"latestBuild": 40})", false, 41, 2},
        {"nothing published", QStringLiteral("41"), "{}", false, 41, 2},
        {"something unreadable published", QStringLiteral("41"), R"({"latestBuild": "42"})", false, 41, 2},
        {"a build with dots", QStringLiteral("4.1"), R"({"latestBuild": 40})", false, 40, 0},
        {"build 0", QStringLiteral("0"), "{}", false, QJsonValue::Undefined, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedConfig(c.config);
        cloud->clearRequests();
        // Hides the fixture's gate inside the loop, because the build is fixed when a gate is
        // made. The checks after the loop use the fixture's build 41 again.
        BetaGate gate = gateOfBuild(c.build);
        EXPECT_EQ(runTask(gate.checkForUpdate()), c.newer);
        // Undefined marks "nothing stored" in the table, but the database reports a missing value
        // as null, so it is converted before comparing.
        EXPECT_EQ(config(QStringLiteral("latestBuild")), c.latestAfter.isUndefined() ? QJsonValue() : c.latestAfter);
        EXPECT_EQ(cloud->requests().size(), c.requests);
    }

    seedConfig("{}");
    // With the same empty record and a working read, the table above expects 41 to be written.
    // Finding nothing stored here shows that a failed read is told apart from a missing value.
    cloud->injectFault(dropped(QStringLiteral("/beta_config/latestBuild.json")));
    EXPECT_FALSE(runTask(gate.checkForUpdate()));
    EXPECT_EQ(config(QStringLiteral("latestBuild")), QJsonValue()) << "no answer, no write";

    // Build 41 over a stored 40 is the case where an administrator's copy would write, so the
    // unchanged 40 comes from who is signed in and not from the comparison.
    signIn(QStringLiteral("ann"), QStringLiteral("ann@example.com"));
    seedConfig(R"({"latestBuild": 40})");
    EXPECT_FALSE(runTask(gateOfBuild(QStringLiteral("41")).checkForUpdate()));
    EXPECT_EQ(config(QStringLiteral("latestBuild")), QJsonValue(40)) << "a user's copy publishes nothing";
}

// The check lets people through when in doubt: a refusal needs a readable reply saying the entry
// is absent. A dropped connection, an error status and an empty body all allow the owner.
TEST_F(BetaGateTest, AnOwnerIsAllowedUnlessTheirEntryReadsAsAbsent)
{
    struct Case {
        const char *name;
        QString email;
        const char *config;
        std::optional<Fault> fault;
        bool allowed;
    };
    const Case cases[] = {
        {"listed", QStringLiteral("Ann@Example.com"), R"({"allowed_owners": {"ann_example_com": "ann@example.com"}})",
         std::nullopt, true},
        {"not listed", QStringLiteral("ann@example.com"), "{}", std::nullopt, false},
        {"an administrator", QStringLiteral("ADA@loomvale.test"), "{}", std::nullopt, true},
        {"no answer", QStringLiteral("ann@example.com"), "{}", dropped(kAllowList), true},
        {"an error reply", QStringLiteral("ann@example.com"), "{}", Fault::reply(kAllowList, 503, QStringLiteral("null")),
         true},
        {"an empty answer", QStringLiteral("ann@example.com"), "{}", Fault::reply(kAllowList, 200), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedConfig(c.config);
        cloud->clearRequests();
        if (c.fault)
            cloud->injectFault(*c.fault);
        EXPECT_EQ(runTask(gate.isAllowedOwner(c.email)), c.allowed);
    }
    cloud->clearRequests();
    EXPECT_TRUE(runTask(gate.isAllowedOwner(kAdmin)));
    EXPECT_EQ(cloud->requests().size(), 0) << "an administrator is allowed without asking";
}

// Asks the same question as isAllowedOwner but keeps the doubt: the failures that count as allowed
// there come back here as no value. A caller can then tell "not on the list" from "could not find
// out".
TEST_F(BetaGateTest, TheAllowListAnswersNothingWhenItCouldNotBeRead)
{
    struct Case {
        const char *name;
        QString email;
        const char *config;
        std::optional<Fault> fault;
        std::optional<bool> holds;
    };
    // The administrator's case is given a dropped read and still answers true, so that answer
    // can't depend on the list.
    const Case cases[] = {
        {"listed", QStringLiteral("Ann@Example.com"), R"({"allowed_owners": {"ann_example_com": "ann@example.com"}})",
         std::nullopt, true},
        {"not listed", QStringLiteral("ann@example.com"), "{}", std::nullopt, false},
        {"an administrator", QStringLiteral("ADA@loomvale.test"), "{}", dropped(kAllowList), true},
        {"no answer", QStringLiteral("ann@example.com"), "{}", dropped(kAllowList), std::nullopt},
        {"an error reply", QStringLiteral("ann@example.com"), "{}", Fault::reply(kAllowList, 503, QStringLiteral("null")),
         std::nullopt},
        {"an empty answer", QStringLiteral("ann@example.com"), "{}", Fault::reply(kAllowList, 200), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedConfig(c.config);
        if (c.fault)
            cloud->injectFault(*c.fault);
        EXPECT_EQ(runTask(gate.allowListHolds(c.email)), c.holds);
        // The administrator's case sends no request and so leaves its fault unused; without
        // clearing, it would still be armed when the next case runs.
        cloud->clearFaults();
    }
}

// Adding and removing must normalise an address in the same way, or an entry added in one spelling
// could not be removed in another.
TEST_F(BetaGateTest, TheAllowListIsKeptUnderTheTrimmedLowerCasedAddress)
{
    signInAsAdmin();
    runTask(gate.addAllowedOwner(QStringLiteral("  Ann@Example.COM\t")));
    runTask(gate.addAllowedOwner(QStringLiteral("bob@example.com")));
    // Has the same key as the first address, ann_example_com, so it overwrites that entry and the
    // list stays at two.
    runTask(gate.addAllowedOwner(QStringLiteral("Ann@example.com")));
    cloud->clearRequests();
    // Text without an "@" is turned away before any request is sent, even for an administrator.
    runTask(gate.addAllowedOwner(QStringLiteral("no at sign")));
    EXPECT_EQ(cloud->requests().size(), 0);
    EXPECT_EQ(config(QStringLiteral("allowed_owners")),
              json(R"({"ann_example_com": "ann@example.com", "bob_example_com": "bob@example.com"})"));
    EXPECT_EQ(runTask(gate.allowedOwners()), (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com")}));

    // An address with an empty key would name the whole list.
    cloud->clearRequests();
    runTask(gate.removeAllowedOwner(QStringLiteral(" \t")));
    runTask(gate.deleteRequest(QString()));
    EXPECT_EQ(cloud->requests().size(), 0);

    // Other capitals and outer spaces still reach the entry ann_example_com, leaving Bob alone.
    runTask(gate.removeAllowedOwner(QStringLiteral(" ANN@example.com ")));
    EXPECT_EQ(runTask(gate.allowedOwners()), QStringList{QStringLiteral("bob@example.com")});

    // The 7 spoils the whole read and is not skipped, so no partial list is returned as if it were
    // complete.
    seedConfig(R"({"allowed_owners": {"b": "zed@x.com", "a": "amy@x.com", "c": 7}})");
    EXPECT_TRUE(runTask(gate.allowedOwners()).isEmpty()) << "one entry that isn't text empties the list";
    seedConfig(R"({"allowed_owners": {"b": "zed@x.com", "a": "amy@x.com"}})");
    EXPECT_EQ(runTask(gate.allowedOwners()), (QStringList{QStringLiteral("amy@x.com"), QStringLiteral("zed@x.com")}));
}

// Requests are keyed by address, so a second one from the same person overwrites the first and no
// queue of repeats builds up. An ordinary user may submit for their own address.
TEST_F(BetaGateTest, AnAccessRequestReplacesTheEarlierOneOfItsAddress)
{
    runTask(gate.submitAccessRequest(QStringLiteral(" Ann@Example.com ")));
    // Moves time on between the two submits, so the stored requestedAt shows which of them was
    // kept.
    clock.advance(90);
    runTask(gate.submitAccessRequest(QStringLiteral("ann@example.com")));
    EXPECT_EQ(config(QStringLiteral("owner_requests")),
              json(R"({"ann_example_com": {"email": "ann@example.com", "requestedAt": "2026-06-01T12:01:30Z", "source": "app"}})"));

    // Someone else's request is not the user's to write or take back.
    runTask(gate.submitAccessRequest(QStringLiteral("bob@example.com")));
    EXPECT_EQ(config(QStringLiteral("owner_requests/bob_example_com")), QJsonValue());
    signInAsAdmin();
    // The administrator may remove another person's request, and the address is normalised here
    // too. With its last child gone, the owner_requests node itself reads as missing.
    runTask(gate.deleteRequest(QStringLiteral("ANN@example.com ")));
    EXPECT_EQ(config(QStringLiteral("owner_requests")), QJsonValue());
}

// Sorting is by requestedAt with the latest first, and a request without a date goes to the end
// instead of being dropped.
TEST_F(BetaGateTest, PendingRequestsComeNewestFirstAndUndatedLast)
{
    signInAsAdmin();
    // Entry "d" has the latest date of all but no address, so it would come first if it were not
    // left out; four seeded entries give three results.
    seedConfig(R"({"owner_requests": {
        "a": {"email": "old@x.com", "requestedAt": "2026-01-01T00:00:00Z"},
        "b": {"email": "undated@x.com", "name": "Una"},
        "c": {"email": "new@x.com", "requestedAt": "2026-03-01T00:00:00Z", "instagram": "@new", "phone": "+1",
              "source": "web"},
        "d": {"name": "No Address", "requestedAt": "2026-04-01T00:00:00Z"}}})");
    const QList<BetaGate::AccessRequest> requests = runTask(gate.pendingRequests());
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0], (BetaGate::AccessRequest{QStringLiteral("new@x.com"), std::nullopt, QStringLiteral("@new"),
                                                    QStringLiteral("+1"), QStringLiteral("web"),
                                                    QStringLiteral("2026-03-01T00:00:00Z")}));
    EXPECT_EQ(requests[1].email, QStringLiteral("old@x.com"));
    EXPECT_EQ(requests[2].email, QStringLiteral("undated@x.com"));
    EXPECT_EQ(requests[2].name, QStringLiteral("Una"));

    // A missing address costs only that entry, but a member of the wrong type, here the number 5
    // as phone, empties the whole result.
    seedConfig(R"({"owner_requests": {"a": {"email": "a@x.com"}, "b": {"email": "b@x.com", "phone": 5}}})");
    EXPECT_TRUE(runTask(gate.pendingRequests()).isEmpty()) << "one member that isn't text empties the list";
}

// The read calls return no value when the read fails and an engaged, possibly empty, result when
// it succeeds. An admin screen can so avoid showing a failure as "nobody listed".
TEST_F(BetaGateTest, TheAdministratorsReadsTellAFailedReadFromAnEmptyRecord)
{
    seedConfig(R"({"appEnabled": false, "allowed_owners": {"ann_example_com": "ann@example.com"},
                   "owner_requests": {"ann_example_com": {"email": "ann@example.com"}}})");
    // Someone who isn't an administrator reads none of them, and the kill
    // switch alone, signed out too.
    EXPECT_EQ(runTask(gate.readAllowedOwners()), std::nullopt);
    EXPECT_EQ(runTask(gate.readPendingRequests()), std::nullopt);
    // The plain variant turns the same refused read into an empty list, so it can't be used to
    // detect a failure.
    EXPECT_TRUE(runTask(gate.pendingRequests()).isEmpty());
    // Dropping the token signs the user out; the switch is still read, and as the stored false,
    // not as a default.
    token.clear();
    EXPECT_EQ(runTask(gate.readAppEnabled()), false);

    signInAsAdmin();
    EXPECT_EQ(runTask(gate.readAllowedOwners()), QStringList{QStringLiteral("ann@example.com")});
    EXPECT_EQ(runTask(gate.readPendingRequests())->size(), 1);
    // An empty record is a successful read: the owners come back as an empty list and the switch
    // as on.
    seedConfig("{}");
    EXPECT_EQ(runTask(gate.readAllowedOwners()), QStringList());
    EXPECT_EQ(runTask(gate.readAppEnabled()), true);
    cloud->injectFault(dropped(QStringLiteral("/beta_config/appEnabled.json")));
    EXPECT_EQ(runTask(gate.readAppEnabled()), std::nullopt);
}

// The returned bool reports the outcome of the write, so false covers a refused user, an unusable
// address and an error reply alike.
TEST_F(BetaGateTest, WritesTellWhetherTheDatabaseTookThem)
{
    EXPECT_FALSE(runTask(gate.setAppEnabled(false))) << "not an administrator";
    EXPECT_FALSE(runTask(gate.addAllowedOwner(QStringLiteral("ann@example.com"))));
    EXPECT_EQ(config(QStringLiteral("appEnabled")), QJsonValue());
    signInAsAdmin();
    EXPECT_TRUE(runTask(gate.setAppEnabled(false)));
    EXPECT_TRUE(runTask(gate.addAllowedOwner(QStringLiteral("ann@example.com"))));
    EXPECT_FALSE(runTask(gate.addAllowedOwner(QStringLiteral("no at sign"))));
    cloud->injectFault(Fault::reply(kAllowList, 503));
    EXPECT_FALSE(runTask(gate.removeAllowedOwner(QStringLiteral("ann@example.com"))));
    // The same call succeeds with nothing reset in between: the injected 503 was spent on the
    // first try, and the failed removal left the entry open to a retry.
    EXPECT_TRUE(runTask(gate.removeAllowedOwner(QStringLiteral("ann@example.com"))));
}
