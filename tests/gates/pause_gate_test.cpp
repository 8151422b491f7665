// When the kill switch pauses this copy, against the stand-in.
#include "gates/pause_gate.h"

#include "gates/beta_gate.h"
#include "gate_harness.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class PauseGateTest : public GateRecordsTest {
protected:
    void SetUp() override
    {
        GateRecordsTest::SetUp();
        cloud->setAdmins({kAdmin});
    }
    // The session and the database client carry the same user.
    void signInAs(const QString &uid, const QString &email)
    {
        // This has to come first, because it mints the token that the session is then given.
        signIn(uid, email);
        session.signIn(uid, email, token);
    }

    // Members are built in the order they are declared, so the clock and the session have to stand
    // before the gates that take them.
    ManualClock clock;
    BetaGate gate{records, {kAdmin}, QStringLiteral("41"), clock};
    TestAccountSession session;
    PauseGate pause{PauseGate::Dependencies{session, gate, {kAdmin}}};
};

} // namespace

TEST_F(PauseGateTest, TheSwitchPausesEveryoneButTheAdministrators)
{
    struct Case {
        const char *name;
        const char *appEnabled;
        QString email; // empty: nobody signed in
        bool dropped;
        bool shown;
    };
    // The administrator's address is in capitals here but not in kAdmin, so the match must ignore
    // case. A missing switch and a lost answer both leave the app running: it takes a stored false
    // to pause it.
    const Case cases[] = {
        {"off, signed out", "false", QString(), false, true},
        {"off, signed in", "false", QStringLiteral("ann@example.com"), false, true},
        {"off, an administrator", "false", QStringLiteral("ADA@loomvale.test"), false, false},
        {"on", "true", QStringLiteral("ann@example.com"), false, false},
        {"no switch stored", "null", QStringLiteral("ann@example.com"), false, false},
        {"off, but no answer", "false", QStringLiteral("ann@example.com"), true, false},
    };
    for (const Case &c : cases) {
        // The same PauseGate serves the whole table, so a check also has to take back a pause
        // shown by the row before, as the third row does after the second.
        SCOPED_TRACE(c.name);
        cloud->seed(json(QStringLiteral(R"({"beta_config": {"appEnabled": %1}})").arg(QLatin1String(c.appEnabled)).toUtf8()));
        if (c.email.isEmpty()) {
            // An empty token stands for nobody signed in, and the switch must be readable even
            // then.
            token.clear();
            session.signOut();
        } else {
            signInAs(QStringLiteral("u1"), c.email);
        }
        if (c.dropped)
            cloud->injectFault(dropped(QStringLiteral("/beta_config/appEnabled.json")));
        runTask(pause.check());
        EXPECT_EQ(pause.pausedShown(), c.shown);
        cloud->clearFaults();
    }
}

// Ann's answer would pause her, but by the time it comes the session is an administrator's.
// Applying it would lock the administrator out.
TEST_F(PauseGateTest, AnAnswerForAnEarlierSessionIsDropped)
{
    cloud->seed(json(R"({"beta_config": {"appEnabled": false}})"));
    signInAs(QStringLiteral("u1"), QStringLiteral("ann@example.com"));
    Fault slow;
    slow.pathPattern = QStringLiteral("/beta_config/appEnabled.json");
    slow.action = Fault::Action::Delay;
    // Long enough for the second sign-in and its check to begin before the first answer is back.
    slow.delayMs = 300;
    cloud->injectFault(slow);
    bool done = false;
    // Starts the check without waiting for it; a QCoro task runs at once up to its first wait, so
    // the check begins with Ann's session.
    QCoro::connect(pause.check(), &pause, [&] { done = true; });
    // An administrator signs in while the first answer is under way.
    signInAs(QStringLiteral("a1"), kAdmin);
    runTask(pause.check());
    EXPECT_FALSE(pause.pausedShown());
    // The late answer must really have come in before the last expectation, or that one would pass
    // without testing anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(pause.pausedShown());
}
