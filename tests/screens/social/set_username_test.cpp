// The username screen against the stand-in cloud: what each typed name shows
// and which look-ups reach the cloud (none for a name of the wrong form), the
// claim and its failure, and the sheet's keys and buttons.
#include "account/username_service.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/social/set_username_controller.h"
#include "screens/social/set_username_view.h"
#include "screens/social/username_screen_text.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

class SetUsernameTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // The token is asked of the session through this provider, so the database follows whoever
        // is signed in. With no valid token it hands on an empty string.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        session.signIn(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com"),
                       cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
        // Three kinds of name follow from this seed: bob belongs to another uid, alice to the
        // signed-in user, and a name with no entry here, such as ali, is free.
        cloud->seed(json(R"({"usernames":{"bob":{"uid":"uid-bob"},"alice":{"uid":"uid-alice"}}})"));
        // The recorded requests are emptied last, so that the list a test reads begins with its
        // own.
        cloud->clearRequests();
    }
    // This runs before the members are destroyed, so no request is still under way when the
    // client, database and session go. Ten seconds without that fails the test.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000)); }

    // Alice holds "alice" on this computer.
    void holdAlice()
    {
        // The name and its owner go in together, with the owner equal to the uid signed in by
        // SetUp, and followSession comes after both so that the service takes up the stored name.
        // Call this before building a view, which shows the held name from the start.
        local.defaults().setString(UsernameService::storageKey, QStringLiteral("alice"));
        local.defaults().setString(UsernameService::ownerKey, QStringLiteral("uid-alice"));
        usernames.followSession();
    }

    // Until no look-up waits or runs.
    bool settled(const SetUsernameController &controller)
    {
        // The three conditions cover the stages of a check: the pause after typing, the service's
        // look-up, and the requests themselves. qWaitFor keeps the event loop running meanwhile,
        // and gives false after ten seconds.
        return QTest::qWaitFor(
            [&] { return !controller.checkPending() && !usernames.isChecking() && http.requestsUnderWay() == 0; },
            10000);
    }

    // The look-ups of names the stand-in served, as the paths it saw.
    static QStringList nameLookups()
    {
        // The entries keep the order in which they were served and carry the method, as in "GET
        // /usernames/ali.json", so a write to a name's path would show up here as well.
        QStringList paths;
        for (const QJsonValue &entry : cloud->requests()) {
            const QString path = entry[QStringLiteral("path")].toString();
            if (path.startsWith(u"/usernames/") || path.startsWith(u"/released_usernames/"))
                paths.append(entry[QStringLiteral("method")].toString() + u' ' + path);
        }
        return paths;
    }

    // ASSERT_NE can't be used in a function that returns a value, so a widget not found is
    // reported by name with EXPECT_NE and the null pointer goes back to the caller.
    template <typename T>
    static T *child(QWidget *parent, const char *name)
    {
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Members are built in this order and destroyed in reverse. The database needs http, and the
    // username service needs the database, session, defaults and clock, so it stays last.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    UsernameService usernames{database, session, local.defaults(), clock};
};
} // namespace

TEST_F(SetUsernameTest, ATypedNameShowsItsStateAndOnlyARightFormIsLookedUp)
{
    using UsernameScreenText::StatusLine;
    // 31 letters, one more than the 30 allowed.
    const QString tooLong(31, u'a');
    struct Case {
        QStringList typed; // one change of the field after another, faster than the pause
        QString input;
        StatusLine shown;
        const char *message; // of the form, for an invalid name
        // The requests expected, in the order served; empty when the form alone settles the
        // matter.
        QStringList lookups;
    };
    // A free name costs two look-ups: no entry under usernames leads to a second question under
    // released_usernames. For bob and alice the first finds an entry, so the second is not sent.
    const QString free = QStringLiteral("GET /usernames/ali.json");
    const QString notHeld = QStringLiteral("GET /released_usernames/ali.json");
    // "Ali" is lowered to "ali" before the look-up, and "bob%2Fx" is lowered too although it is
    // refused. Blanks and a leading @ stay in the input and make it invalid. "..bob" breaks two
    // rules and shows the one about the first character.
    const Case cases[] = {
        {{QStringLiteral("Ali")}, QStringLiteral("ali"), StatusLine::available, "", {free, notHeld}},
        {{QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("ali")}, QStringLiteral("ali"), StatusLine::available, "",
         {free, notHeld}},
        {{QStringLiteral("bob")}, QStringLiteral("bob"), StatusLine::taken, "", {QStringLiteral("GET /usernames/bob.json")}},
        {{QStringLiteral("alice")}, QStringLiteral("alice"), StatusLine::available, "", {QStringLiteral("GET /usernames/alice.json")}},
        {{QStringLiteral("b"), QString()}, QStringLiteral(""), StatusLine::invalid, "Username must be at least 1 character", {}},
        {{tooLong}, tooLong, StatusLine::invalid, "Username can't exceed 30 characters", {}},
        {{QStringLiteral("@bob")}, QStringLiteral("@bob"), StatusLine::invalid, "Only letters, numbers, underscores, and periods", {}},
        {{QStringLiteral("a b")}, QStringLiteral("a b"), StatusLine::invalid, "Only letters, numbers, underscores, and periods", {}},
        {{QStringLiteral("ali"), QStringLiteral("ali ")}, QStringLiteral("ali "), StatusLine::invalid,
         "Only letters, numbers, underscores, and periods", {}},
        {{QStringLiteral(".bob")}, QStringLiteral(".bob"), StatusLine::invalid, "Can't start with a period", {}},
        {{QStringLiteral("bob.")}, QStringLiteral("bob."), StatusLine::invalid, "Can't end with a period", {}},
        {{QStringLiteral("b..ob")}, QStringLiteral("b..ob"), StatusLine::invalid, "Can't have consecutive periods", {}},
        {{QStringLiteral("..bob")}, QStringLiteral("..bob"), StatusLine::invalid, "Can't start with a period", {}},
        // Names that would be other paths or queries are refused before anything is sent.
        {{QStringLiteral("../users")}, QStringLiteral("../users"), StatusLine::invalid, "Only letters, numbers, underscores, and periods",
         {}},
        {{QStringLiteral("bob.json?print=pretty")}, QStringLiteral("bob.json?print=pretty"), StatusLine::invalid,
         "Only letters, numbers, underscores, and periods", {}},
        {{QStringLiteral("bob%2Fx")}, QStringLiteral("bob%2fx"), StatusLine::invalid, "Only letters, numbers, underscores, and periods",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.join(u'|').toStdString());
        cloud->clearRequests();
        // Even a pause of 0 ms ends only once the event loop runs. The names set below in one go
        // are therefore all in before a look-up starts, and "a", "al", "ali" costs the requests of
        // "ali" alone.
        SetUsernameController controller(usernames, 0ms);
        for (const QString &typed : c.typed)
            controller.setInput(typed);
        ASSERT_TRUE(settled(controller));
        EXPECT_EQ(controller.input(), c.input);
        EXPECT_EQ(UsernameScreenText::statusLine(usernames.isChecking(), controller.validationMessage(),
                                                 controller.isAvailable()),
                  c.shown);
        // No message reads as an empty string here, which is what the cases with a valid form
        // hold.
        EXPECT_EQ(controller.validationMessage().value_or(QString()), QString::fromUtf8(c.message));
        // Joined to one text, the paths, their number and their order are compared at once, and a
        // failure prints the whole list.
        EXPECT_EQ(nameLookups().join(u", ").toStdString(), c.lookups.join(u", ").toStdString());
        EXPECT_EQ(controller.canClaim(), c.shown == StatusLine::available);
        // A claim that went through would store "ali" and so change what the next case, which
        // types the same name, finds in the cloud.
        if (controller.canClaim())
            continue;
        // A claim of a name that can't be claimed sends nothing either.
        runTask(controller.claim());
        EXPECT_EQ(nameLookups().join(u", ").toStdString(), c.lookups.join(u", ").toStdString());
    }
}

TEST_F(SetUsernameTest, AnAnswerForAnEarlierNameIsDropped)
{
    SetUsernameController controller(usernames, 0ms);
    controller.setInput(QStringLiteral("ali"));
    // The second name has to arrive while the first is being looked up. Without this wait "ali"
    // would be replaced during the pause and no early answer would exist to drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return usernames.isChecking(); }, 10000));
    controller.setInput(QStringLiteral("bob"));
    // The answer is an optional, so this checks that there is none yet for bob. The comparison
    // with false further down asks for more: an answer that says taken.
    EXPECT_FALSE(controller.isAvailable());
    ASSERT_TRUE(settled(controller));
    EXPECT_EQ(controller.isAvailable(), false) << "bob is taken, whatever ali's answer was";
}

TEST_F(SetUsernameTest, AClaimSavesThroughTheServiceAndAFailedOneCanBeTriedAgain)
{
    SetUsernameController controller(usernames, 0ms);
    QSignalSpy completed(&controller, &SetUsernameController::completed);
    controller.setInput(QStringLiteral("ali"));
    ASSERT_TRUE(settled(controller));
    ASSERT_TRUE(controller.canClaim());

    // The write fails: the sheet says so and stays, ready for another try.
    Fault refusedWrite = Fault::reply(QStringLiteral("/usernames/ali.json"), 500);
    // Only the PUT is refused; the look-up of the same path by GET is still answered.
    refusedWrite.method = QStringLiteral("PUT");
    cloud->injectFault(refusedWrite);
    // The claim runs up to its first wait as soon as it is called, so the saving state can be
    // checked before runTask lets it finish.
    auto failing = controller.claim();
    EXPECT_TRUE(controller.isClaiming()) << "saving";
    // The name is still free, but a claim under way blocks a second one.
    EXPECT_FALSE(controller.canClaim());
    runTask(std::move(failing));
    EXPECT_FALSE(controller.isClaiming());
    EXPECT_EQ(controller.claimError(), UsernameScreenText::claimFailed);
    // The answer that the name is free outlives the failed write, so another try needs no new
    // look-up.
    EXPECT_TRUE(controller.canClaim());
    EXPECT_EQ(completed.size(), 0);
    EXPECT_FALSE(usernames.currentUsername());

    // Editing removes the message; the name claimed again goes through.
    controller.setInput(QStringLiteral("ali_"));
    EXPECT_FALSE(controller.claimError());
    controller.setInput(QStringLiteral("ali"));
    // The edit dropped the earlier answer, so "ali" has to be looked up again before it can be
    // claimed.
    ASSERT_TRUE(settled(controller));
    runTask(controller.claim());
    EXPECT_FALSE(controller.claimError());
    EXPECT_EQ(completed.size(), 1);
    EXPECT_EQ(usernames.currentUsername(), u"ali");
    // The name is stored under the uid of the signed-in user, besides being the service's current
    // one.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("usernames/ali/uid")).toString(), u"uid-alice");
}

TEST_F(SetUsernameTest, AFirstNameIsPickedOrSkipped)
{
    SetUsernameView view({usernames}, 0ms);
    QSignalSpy completed(&view, &SetUsernameView::completed);
    QSignalSpy closing(&view, &SetUsernameView::closeRequested);
    // isVisible() is true only for a widget whose window is shown, so the checks of the buttons
    // need this first.
    view.show();
    EXPECT_EQ(child<QLabel>(&view, "usernameTitle")->text(), u"Pick a Username");
    EXPECT_TRUE(child<QLineEdit>(&view, "usernameField")->text().isEmpty());
    EXPECT_TRUE(child<QLabel>(&view, "usernameStatusText")->text().isEmpty());
    EXPECT_FALSE(child<QPushButton>(&view, "usernameClaim")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&view, "usernameCancel")->isVisible());

    // Typed in capitals, the field shows lower case; Return waits for the answer.
    auto *field = child<QLineEdit>(&view, "usernameField");
    QTest::keyClicks(field, QStringLiteral("Ali"));
    EXPECT_EQ(field->text(), u"ali");
    EXPECT_EQ(child<QPushButton>(&view, "usernameClaim")->accessibleName(), u"Claim @ali");
    // Return comes right after the typing, before the event loop has run a look-up. The name isn't
    // known to be free, so no claim starts.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(view.controller().isClaiming());
    ASSERT_TRUE(settled(view.controller()));
    EXPECT_EQ(child<QLabel>(&view, "usernameStatusText")->text(), u"@ali is available!");
    // The early Return is not remembered: the answer that the name is free doesn't set off a claim
    // later.
    EXPECT_EQ(completed.size(), 0);

    child<QPushButton>(&view, "usernameSkip")->click();
    EXPECT_EQ(completed.size(), 1);
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("usernames/ali")).isNull()) << "skipping stores nothing";
    // Skipping is reported by completed alone; closeRequested belongs to the Cancel button.
    EXPECT_EQ(closing.size(), 0);
}

TEST_F(SetUsernameTest, AUserWithANameChangesItAndReturnSavesAFreeOne)
{
    holdAlice();
    SetUsernameView view({usernames}, 0ms);
    QSignalSpy completed(&view, &SetUsernameView::completed);
    QSignalSpy closing(&view, &SetUsernameView::closeRequested);
    view.show();
    auto *field = child<QLineEdit>(&view, "usernameField");
    EXPECT_EQ(child<QLabel>(&view, "usernameTitle")->text(), u"Change Username");
    EXPECT_TRUE(child<QLabel>(&view, "usernameSubtitle")->text().contains(u"alice"));
    EXPECT_EQ(field->text(), u"alice");
    EXPECT_TRUE(child<QPushButton>(&view, "usernameCancel")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&view, "usernameSkip")->isVisible());
    // One's own name is free to one.
    ASSERT_TRUE(settled(view.controller()));
    EXPECT_TRUE(child<QPushButton>(&view, "usernameClaim")->isEnabled());

    // A taken name can't be saved, with Return or the button.
    field->setFocus();
    // With the old text selected, the keys replace it; otherwise "bob" would be added to "alice".
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("bob"));
    ASSERT_TRUE(settled(view.controller()));
    EXPECT_EQ(child<QLabel>(&view, "usernameStatusText")->text(), u"@bob is taken");
    QTest::keyClick(field, Qt::Key_Return);
    // A claim would show at once, as it does for bob_2 below, so there is no need to wait here.
    EXPECT_FALSE(view.controller().isClaiming());

    // Typed behind the "bob" still in the field, this makes "bob_2", which has no entry in the
    // seed.
    QTest::keyClicks(field, QStringLiteral("_2"));
    ASSERT_TRUE(settled(view.controller()));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(view.controller().isClaiming());
    // The view started this claim itself, so the test has no task to run and waits for the signal
    // instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.size() == 1; }, 10000));
    EXPECT_EQ(usernames.currentUsername(), u"bob_2");

    child<QPushButton>(&view, "usernameCancel")->click();
    // A count of one shows that the save before it did not ask for closing.
    EXPECT_EQ(closing.size(), 1);
}
