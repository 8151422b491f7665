// The several-races join against the stand-in cloud: one link's codes looked
// up in turn (a retired race and a full one left out, each saying why), the
// races that take photos joined together, a session change fencing the run,
// and the sheet's states.
#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "gates/safety_calls.h"
#include "google/session_storage.h"
#include "invites/firebase_invite_service.h"
#include "kit/fill_button.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/home/join_link.h"
#include "screens/multi_race/multi_race_join_controller.h"
#include "screens/multi_race/multi_race_join_view.h"
#include "screens/multi_race/multi_race_text.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One code is in the path and four follow in the also list. The lake's is in lower case, although
// its record is stored in upper case.
const QString kLink = QStringLiteral(
    "loomvale://join/TAVR-HARB-1001?also=TAVR-GONE-2002,TAVR-FULL-3003,tavr-lake-4004,TAVR-NONE-5005");

class MultiRaceJoinTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // Asks the session at the time of use, so after a change of user the database no longer
        // presents the first user's token.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        session.signIn(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com"),
                       cloud->mintToken(QStringLiteral("uid-fan"), QStringLiteral("fan@example.com")));
        // The same address as the session's is put in the local settings. It differs from the four
        // owners' addresses, so the user is a contributor to these races and not the owner of one.
        local.defaults().setString(SessionStorage::userEmailKey, QStringLiteral("fan@example.com"));
        // Four records: two taking photos, one retired, one whose seats are all
        // taken; the fifth code names no record.
        cloud->seed(json(R"({"invites": {
          "TAVR-HARB-1001": {"code": "TAVR-HARB-1001", "archiveName": "Harbour 10K", "ownerEmail": "a@example.com",
            "driveFolderId": "harbour-folder", "contributorPermission": "Upload Only",
            "createdAt": "2024-05-01T12:00:00Z", "category": "sports",
            "events": [
              {"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Start", "venue": "Quay", "latitude": 51.5,
               "longitude": -0.1, "radiusKm": 1, "dateISO": "2024-06-07T08:00:00Z", "allTime": false, "isEnabled": true},
              {"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02", "name": "Finish", "venue": "Pier", "latitude": 51.5,
               "longitude": -0.1, "radiusKm": 1, "dateISO": "2024-06-07T10:00:00Z", "allTime": false, "isEnabled": true},
              {"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D03", "name": "Closed", "venue": "Pier", "latitude": 51.5,
               "longitude": -0.1, "radiusKm": 1, "dateISO": "2024-06-07T12:00:00Z", "allTime": false,
               "isEnabled": true, "submissionsPaused": true}]},
          "TAVR-LAKE-4004": {"code": "TAVR-LAKE-4004", "archiveName": "Lake Swim", "ownerEmail": "b@example.com",
            "driveFolderId": "lake-folder", "contributorPermission": "Upload Only",
            "createdAt": "2024-05-01T12:00:00Z", "category": "wedding",
            "events": [{"id": "7F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Swim", "venue": "Lake",
              "latitude": 52.0, "longitude": 0.1, "radiusKm": 1, "dateISO": "2024-07-01T08:00:00Z",
              "allTime": false, "isEnabled": true}]},
          "TAVR-GONE-2002": {"code": "TAVR-GONE-2002", "archiveName": "Old Relay", "ownerEmail": "c@example.com",
            "driveFolderId": "gone-folder", "contributorPermission": "Upload Only",
            "createdAt": "2023-01-01T00:00:00Z", "status": "retired", "events": []},
          "TAVR-FULL-3003": {"code": "TAVR-FULL-3003", "archiveName": "Hill Climb", "ownerEmail": "d@example.com",
            "driveFolderId": "full-folder", "contributorPermission": "Upload Only",
            "createdAt": "2024-05-01T12:00:00Z", "category": "sports",
            "events": [{"id": "8F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Climb", "venue": "Hill",
              "latitude": 53.0, "longitude": 0.2, "radiusKm": 1, "dateISO": "2024-08-01T08:00:00Z",
              "allTime": false, "isEnabled": true}]}},
          "archive_config": {"full-folder": {"contributorCap": 0}}
        })"));
        // Empties the request log after the set-up, so that a test can take an empty log to mean
        // that its own steps sent nothing.
        cloud->clearRequests();
    }
    // Requests left running would outlast the members they use, so the test ends when they have
    // finished, or fails after 10 seconds.
    void TearDown() override { EXPECT_TRUE(settled()); }

    bool settled() { return QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000); }

    // Filled by position, so the order must stay that of the struct's fields.
    MultiRaceJoinServices services()
    {
        return {invites, safety, archives, account, telemetry, session};
    }

    // Takes the path a real link takes: parsed first, then its main code and the others merged
    // into one list. A link that doesn't parse gives an empty list, which shows up in the count of
    // codes instead of as a read of an empty optional.
    static QStringList linkCodes()
    {
        const std::optional<JoinLink> link = JoinLinks::parse(kLink);
        return link ? MultiRaceText::joinCodes(link->code, link->alsoCodes) : QStringList();
    }

    // Declared in the order of need: the database is built from http, the invites from the
    // database, and the archives from the invites. Destruction runs the other way, so a user of a
    // service goes before the service.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    FirebaseInviteService invites{database, clock};
    SafetyCalls safety{http, cloud->functionsUrl(), session};
    ArchiveManager archives{local.defaults(), invites};
    UserAccountService account{database, session, clock};
    Telemetry telemetry{database, QStringLiteral("41"), QStringLiteral("2.3"), clock};
};

// Keeps the order of found(), so comparing with a list checks the order as well as the codes.
QStringList foundCodes(const MultiRaceJoinController &controller)
{
    QStringList codes;
    for (const ArchiveInvite &invite : controller.found())
        codes.append(invite.code);
    return codes;
}

} // namespace

TEST_F(MultiRaceJoinTest, OneLinkJoinsTheRacesThatTakePhotosAndSaysWhichWereLeftOut)
{
    // As after the sign-in: the user's cloud record has been read once.
    const std::optional<CloudUserData> cloudRecord = QCoro::waitFor(account.sync());
    ASSERT_TRUE(cloudRecord);
    // Needed here because mergeCloudData takes a history; the test itself reads nothing from it.
    UploadHistory history(local.defaults());
    account.mergeCloudData(*cloudRecord, archives, history);
    MultiRaceJoinController controller(services(), linkCodes());
    // All five codes of the link are kept at this point, also those that will be left out. It
    // stops the test early if the link was not parsed.
    ASSERT_EQ(controller.codes().size(), 5);
    QCoro::waitFor(controller.lookUpCodes());

    EXPECT_FALSE(controller.isLooking());
    // The races come in the link's order, and the lake is found under its upper-case code although
    // the link wrote it in lower case.
    EXPECT_EQ(foundCodes(controller), (QStringList{QStringLiteral("TAVR-HARB-1001"), QStringLiteral("TAVR-LAKE-4004")}));
    // The harbour race has three events, but the one with submissionsPaused is not counted, which
    // leaves 2.
    EXPECT_EQ(MultiRaceText::openEventsLine(controller.found().first()), u"2 games");
    // The middle field is the race's name. The retired race has none here even though its record
    // holds one, and the unknown code has no record to take it from. The full race is named; its
    // cap of 0 is stored under its folder id, not under its code.
    const QList<LeftOutRace> leftOut{
        {QStringLiteral("TAVR-GONE-2002"), {},
         QStringLiteral("This archive has been retired by its owner and is no longer active.")},
        {QStringLiteral("TAVR-FULL-3003"), QStringLiteral("Hill Climb"), MultiRaceText::notAccepting},
        {QStringLiteral("TAVR-NONE-5005"), {}, QStringLiteral("Invite code not found. Check the code and try again.")},
    };
    // Compares the whole list, so the races left out must also follow the order of the link.
    EXPECT_EQ(controller.leftOut(), leftOut);
    EXPECT_EQ(controller.skippedCount(), 3);

    // Must be connected before joinAll, which emits the signal during the call.
    QSignalSpy ready(&controller, &MultiRaceJoinController::ready);
    controller.joinAll();
    controller.joinAll(); // a second press joins nothing more
    // One signal for two calls, counted without running the event loop. The assertion also
    // protects the reads of the first signal below.
    ASSERT_EQ(ready.size(), 1);
    // The signal carries the ids of the joined races first and the number of those left out
    // second; the latter is the 3 found above.
    const auto ids = ready.first().at(0).value<QList<QUuid>>();
    EXPECT_EQ(ready.first().at(1).toInt(), 3);
    const QList<Archive> joined = archives.joinedArchives();
    // Joining takes effect locally before any answer from the cloud, so the archives can be read
    // at once. The size is asserted because the next lines index into the list.
    ASSERT_EQ(joined.size(), 2);
    EXPECT_EQ(ids, (QList<QUuid>{joined[0].id, joined[1].id}));
    EXPECT_EQ(joined[0].inviteCode, u"TAVR-HARB-1001");
    EXPECT_EQ(joined[1].inviteCode, u"TAVR-LAKE-4004");

    // One rewrite of the contributions carries both races.
    const QString contributions = QStringLiteral("users/uid-fan/contributions");
    // The cloud copy is written by a request that ends later, so it is polled instead of read
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->databaseAt(contributions).toArray().size() == 2; }, 10000));
}

TEST_F(MultiRaceJoinTest, AChangeOfSessionDuringTheLookUpFindsAndJoinsNothing)
{
    MultiRaceJoinController controller(services(), linkCodes());
    // A QCoro task starts running when it is called and returns at its first suspension. The
    // lookup is therefore already under way, under the first user, when the session changes on the
    // next line.
    auto lookUp = controller.lookUpCodes();
    session.signIn(QStringLiteral("uid-other"), QStringLiteral("other@example.com"),
                   cloud->mintToken(QStringLiteral("uid-other"), QStringLiteral("other@example.com")));
    // The task can't be copied, so it is moved into waitFor, which runs the event loop until the
    // lookup has ended.
    QCoro::waitFor(std::move(lookUp));
    // The flag is cleared also when the run is cut short; otherwise a sheet bound to it would go
    // on showing the search.
    EXPECT_FALSE(controller.isLooking());
    EXPECT_TRUE(controller.found().isEmpty());
    // Pressing join after the stopped run has nothing to work on, and must leave the new user
    // without races.
    controller.joinAll();
    EXPECT_TRUE(archives.joinedArchives().isEmpty());
}

TEST_F(MultiRaceJoinTest, OnlyInviteCodesReachARecord)
{
    // Records are keyed by their code under invites, so a code with a slash would address a
    // different place in the database. The third has no slash and shows that the characters alone
    // don't make a code.
    MultiRaceJoinController controller(
        services(), {QStringLiteral("../users"), QStringLiteral("TAVR-HARB-1001/events"), QStringLiteral("----------")});
    QCoro::waitFor(controller.lookUpCodes());
    EXPECT_TRUE(controller.found().isEmpty());
    EXPECT_EQ(controller.skippedCount(), 3);
    for (const LeftOutRace &race : controller.leftOut())
        EXPECT_EQ(race.reason, MultiRaceText::notAnInviteCode);
    // The codes are turned down by their form before a request is made; the log is empty even
    // though the three count as skipped.
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(MultiRaceJoinTest, TheSheetShowsTheRacesAndJoinsThemOnReturn)
{
    MultiRaceJoinView view(services(), linkCodes());
    view.resize(600, 700);
    view.show();
    // The sheet is in its looking state as soon as it is shown, before the lookup has been waited
    // for.
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("multiJoinLooking"))->isVisible());
    QCoro::waitFor(view.controller().lookUpCodes());

    // isVisible takes the parents into account, so these checks depend on view.show() above. The
    // found and nothing panes exclude each other.
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("multiJoinFound"))->isVisible());
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("multiJoinNothing"))->isVisible());
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("multiJoinTitle"))->text(),
              u"You're contributing to 2 races at once");
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("multiJoinSkipped"))->text(),
              MultiRaceText::skippedRacesText(3));
    // The object name ends in the code as the record has it, in upper case, not as the link wrote
    // it.
    EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("multiJoinRace_TAVR-LAKE-4004")), nullptr);

    QSignalSpy ready(&view.controller(), &MultiRaceJoinController::ready);
    auto *join = view.findChild<FillButton *>(QStringLiteral("multiJoinButton"));
    // The default button is the one that Return presses in a Qt dialog. The property is checked
    // here, and click() then stands for the key press.
    ASSERT_TRUE(join->isDefault());
    join->click();
    EXPECT_EQ(ready.size(), 1);
}

TEST_F(MultiRaceJoinTest, WithNoRaceTakingPhotosTheSheetSaysSoAndCloses)
{
    // A single code whose record is retired, so the lookup ends with one race left out and none
    // found.
    MultiRaceJoinView view(services(), {QStringLiteral("TAVR-GONE-2002")});
    view.show();
    QCoro::waitFor(view.controller().lookUpCodes());
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("multiJoinNothing"))->isVisible());
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("multiJoinFound"))->isVisible());
    // The view asks to be closed with a signal and leaves the closing to whoever holds it, so the
    // test watches the signal and not the window.
    QSignalSpy closing(&view, &MultiRaceJoinView::closeRequested);
    view.findChild<FillButton *>(QStringLiteral("multiJoinClose"))->click();
    EXPECT_EQ(closing.size(), 1);
}
