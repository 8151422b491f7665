// The notifications screen against the stand-in cloud, signed in as Alice:
// a click on each kind of notice, the join of an invitation with a good, an
// unknown and a malformed code, the list's parts and a block's effect; and
// the relative times.
#include "account/notification_ledger.h"
#include "account/user_account_service.h"
#include "gates/lv_block_list.h"
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/social/notification_list_model.h"
#include "screens/social/notifications_controller.h"
#include "screens/social/notifications_text.h"
#include "screens/social/notifications_view.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The controller and the services it works on, over five stored notices. The tests compare two
// copies of each notice's state: the ledger's, read through entry(), and the cloud's, read through
// storedStatus().
class NotificationsControllerTest : public DevCloudTest {
protected:
    // Signs in and seeds, then brings the account and the ledger up to date in that order. A
    // failed ASSERT in here makes the test body be skipped.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        session.signIn(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com"),
                       cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
        // Three invitations, a tagged notice already deferred and a friend request, each an hour
        // older than the one before. "inv" has a good code in lower case with spaces around it,
        // "gone" a well-formed code that is not stored, and "bad" a path in place of a code. The
        // name in "inv" differs from the stored archive's, so the tests can tell which one is
        // shown.
        cloud->seed(json(R"({"invites": {
          "TAVR-DEMO-2024": {"code": "TAVR-DEMO-2024", "archiveName": "Demo Summer Series",
            "ownerEmail": "demo@example.com", "driveFolderId": "demo-folder",
            "contributorPermission": "Can Add Events", "createdAt": "2024-05-01T12:00:00Z", "events": []}},
          "notification_ledger": {"uid-alice": {
            "inv": {"id":"inv","type":"archive_invite","message":"Join us","createdAt":"2026-06-01T12:00:00Z",
                    "status":"unread","metadata":{"archiveInviteCode":" tavr-demo-2024 ","archiveName":"Another name"}},
            "gone": {"id":"gone","type":"archive_invite","message":"Join","createdAt":"2026-06-01T11:00:00Z",
                     "status":"unread","metadata":{"archiveInviteCode":"TAVR-NONE-0000"}},
            "bad": {"id":"bad","type":"archive_invite","message":"Join","createdAt":"2026-06-01T10:00:00Z",
                    "status":"unread","metadata":{"archiveInviteCode":"../users/uid-bob"}},
            "tag": {"id":"tag","type":"friend_tagged","message":"Tagged","createdAt":"2026-06-01T09:00:00Z","status":"deferred"},
            "req": {"id":"req","type":"friend_request","message":"bob wants to be friends","createdAt":"2026-06-01T08:00:00Z","status":"unread"}}}})"));
        // The record is taken and merged before any test acts, so the archives start from what the
        // cloud holds for Alice.
        const std::optional<CloudUserData> record = runTask(account.sync());
        ASSERT_TRUE(record);
        account.mergeCloudData(*record, archives, history);
        runTask(ledger.check());
        ASSERT_EQ(ledger.recentNotifications().size(), 5);
        // Forgets the requests made so far, so that a test which counts them sees its own alone.
        cloud->clearRequests();
    }
    // Some tests leave pushes running in the background. They must end before the client and the
    // services are destroyed.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000)); }

    // Returns a copy of the notice as it is now, so it is called again after each action to see a
    // new status. An unknown id records a failure and gives an empty entry.
    NotificationEntry entry(const QString &id) const
    {
        for (const NotificationEntry &notice : ledger.recentNotifications())
            if (notice.id == id)
                return notice;
        ADD_FAILURE() << id.toStdString();
        return {};
    }
    // Reads the cloud's copy, which shows that a new status was stored and not just kept in
    // memory.
    QString storedStatus(const char *id) const
    {
        return cloud->databaseAt(QStringLiteral("notification_ledger/uid-alice/") + QString::fromLatin1(id) + QStringLiteral("/status")).toString();
    }
    static int inviteReads()
    {
        // Each comparison adds 1 or 0. Whatever asks below /invites counts, so a result of 0 means
        // that no code reached the database.
        int reads = 0;
        for (const QJsonValue &request : cloud->requests())
            reads += request[QStringLiteral("path")].toString().startsWith(u"/invites");
        return reads;
    }

    // Each object takes references to ones above it, so this order must hold. The controller comes
    // last and is destroyed first.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    ManualClock clock;
    IsolatedDefaults local;
    LVBlockList blocks;
    NotificationLedger ledger{database, session, blocks, clock};
    FirebaseInviteService invites{database};
    ArchiveManager archives{local.defaults(), invites};
    UploadHistory history{local.defaults()};
    UserAccountService account{database, session, clock};
    NotificationsController controller{{ledger, invites, archives, account}};
};
} // namespace

TEST_F(NotificationsControllerTest, AJoinFromAnInvitationJoinsSyncsTheContributionsAndAnswersIt)
{
    // The click only puts the question; nothing is joined until joinInvite().
    runTask(controller.handleTap(entry(QStringLiteral("inv"))));
    ASSERT_TRUE(controller.inviteToJoin());
    runTask(controller.joinInvite());
    EXPECT_FALSE(controller.inviteToJoin());
    // " tavr-demo-2024 " has to be trimmed and put in capitals to match the stored key. The name
    // shown is the archive's own and not the "Another name" of the notice.
    EXPECT_EQ(controller.joinMessage(), QStringLiteral("Joined Demo Summer Series!"));
    ASSERT_EQ(archives.joinedArchives().size(), 1);
    EXPECT_EQ(entry(QStringLiteral("inv")).status, NotificationStatus::actioned);
    EXPECT_EQ(storedStatus("inv"), u"actioned");
    const QString contributions = QStringLiteral("users/uid-alice/contributions");
    // The contributions are pushed outside the task that was awaited, so their arrival is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->databaseAt(contributions).isArray(); }, 10000));
    EXPECT_EQ(cloud->databaseAt(contributions)[0][u"inviteCode"].toString(), u"TAVR-DEMO-2024");
    // Four of the five notices wanted an answer, the friend request being the exception. With
    // "inv" answered, "gone", "bad" and "tag" remain.
    EXPECT_EQ(ledger.actionableCount(), 3);
}

TEST_F(NotificationsControllerTest, AJoinAnswersTheNoticeWithoutWaitingForTheOwnedArchivesPush)
{
    Fault slowPush;
    // Holds back the push of the owned archives for three seconds, long enough to see whether the
    // join waits for it.
    slowPush.pathPattern = QStringLiteral("/users/uid-alice/ownedArchives*");
    slowPush.action = Fault::Action::Delay;
    slowPush.delayMs = 3000;
    cloud->injectFault(slowPush);
    // The stand-in logs a request once it has served it.
    const auto pushServed = [] {
        // The log is kept in a local variable because begin() and end() must belong to the same
        // array.
        const QJsonArray requests = cloud->requests();
        return std::any_of(requests.begin(), requests.end(), [](const QJsonValue &request) {
            return request[u"path"].toString().startsWith(u"/users/uid-alice/ownedArchives");
        });
    };

    runTask(controller.handleTap(entry(QStringLiteral("inv"))));
    runTask(controller.joinInvite());
    EXPECT_EQ(storedStatus("inv"), u"actioned");
    // Had joinInvite() waited for the push, the push would be in the log by now. The wait below
    // then shows that it does go out, without which this check would prove nothing.
    EXPECT_FALSE(pushServed());
    EXPECT_TRUE(QTest::qWaitFor(pushServed, 10000));
}

TEST_F(NotificationsControllerTest, AnUnknownCodeSaysWhyAndAMalformedOneIsNeverLookedUp)
{
    runTask(controller.handleTap(entry(QStringLiteral("gone"))));
    runTask(controller.joinInvite());
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(controller.joinMessage());
    EXPECT_TRUE(controller.joinMessage()->startsWith(u"Couldn't join: "));
    // A failed join leaves the notice unread, so the invitation can be tried again.
    EXPECT_EQ(entry(QStringLiteral("gone")).status, NotificationStatus::unread);
    // Cleared so that the missing message in the second half belongs to the malformed code.
    controller.clearJoinMessage();

    // The lookup of "gone" did reach /invites and must not be counted against "bad".
    cloud->clearRequests();
    // Used as a key, "../users/uid-bob" would point outside the invitations, so it must be turned
    // down before any request is built from it.
    runTask(controller.handleTap(entry(QStringLiteral("bad"))));
    runTask(controller.joinInvite());
    EXPECT_FALSE(controller.joinMessage());
    EXPECT_EQ(inviteReads(), 0);
    EXPECT_TRUE(archives.joinedArchives().isEmpty());
    EXPECT_EQ(entry(QStringLiteral("bad")).status, NotificationStatus::unread);
}

TEST_F(NotificationsControllerTest, AClickAnswersEachKindOfNoticeItsOwnWay)
{
    runTask(controller.handleTap(entry(QStringLiteral("tag"))));
    // A tagged notice is handed over for its own view and keeps its status, since looking at it is
    // not yet an answer.
    ASSERT_TRUE(controller.selectedTag());
    EXPECT_EQ(controller.selectedTag()->id, u"tag");
    EXPECT_EQ(entry(QStringLiteral("tag")).status, NotificationStatus::deferred);

    runTask(controller.handleTap(entry(QStringLiteral("req"))));
    // A friend request is not answered from this screen, so the click just marks it read, in
    // memory and in the cloud.
    EXPECT_EQ(entry(QStringLiteral("req")).status, NotificationStatus::read);
    EXPECT_EQ(storedStatus("req"), u"read");
    EXPECT_FALSE(controller.inviteToJoin());

    runTask(controller.handleTap(entry(QStringLiteral("inv"))));
    runTask(controller.skipInvite());
    EXPECT_FALSE(controller.inviteToJoin());
    EXPECT_EQ(entry(QStringLiteral("inv")).status, NotificationStatus::deferred);
    // Skipping puts the invitation off without settling it: deferred notices still count among
    // those that need an answer.
    EXPECT_TRUE(entry(QStringLiteral("inv")).isActionable());
}

TEST_F(NotificationsControllerTest, TheListPutsWhatNeedsAnAnswerFirstAndAJoinIsAskedAndAnswered)
{
    // The view has a controller of its own but shares the ledger and the other services with the
    // fixture, so the notices read in SetUp are there at once.
    NotificationsView view({ledger, invites, archives, account}, clock);
    view.resize(860, 640);
    view.show();
    auto *list = view.findChild<QListView *>(QStringLiteral("noticeList"));
    ASSERT_NE(list, nullptr);
    QStringList ids;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        ids.append(list->model()->index(row, 0).data(NotificationListModel::IdRole).toString());
    // The four that need an answer come first, newest to oldest, and the friend request follows.
    // "tag" shows that a deferred notice still belongs to the first part.
    EXPECT_EQ(ids, (QStringList{"inv", "gone", "bad", "tag", "req"}));
    EXPECT_EQ(list->model()->index(0, 0).data(NotificationListModel::HeaderRole).toString(), NotificationsText::needsAttention);
    // The header belongs to the first row of its part and carries that part's count, so row 0 has
    // the 4 and row 4 starts the second part.
    EXPECT_EQ(list->model()->index(0, 0).data(NotificationListModel::HeaderCountRole).toInt(), 4);
    EXPECT_EQ(list->model()->index(4, 0).data(NotificationListModel::HeaderRole).toString(), NotificationsText::earlier);

    Q_EMIT list->activated(list->model()->index(0, 0));
    QMessageBox *prompt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (prompt = view.findChild<QMessageBox *>(QStringLiteral("joinPrompt"))); }, 5000));
    // The question uses the name from the notice. The alert after the join uses the archive's
    // stored name.
    EXPECT_EQ(prompt->text(), u"Another name");
    EXPECT_EQ(prompt->textFormat(), Qt::PlainText);
    prompt->findChild<QPushButton *>(QStringLiteral("joinButton"))->click();
    QMessageBox *alert = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (alert = view.findChild<QMessageBox *>(QStringLiteral("archiveAlert"))); }, 10000));
    EXPECT_EQ(alert->text(), u"Joined Demo Summer Series!");
    // Once answered, "inv" leaves the first part. The order becomes gone, bad, tag, inv, req: it
    // heads the second part, being newer than "req".
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->index(3, 0).data(NotificationListModel::IdRole).toString() == u"inv"; }, 10000));
    alert->accept();
    EXPECT_FALSE(controller.joinMessage());
}

TEST_F(NotificationsControllerTest, ANewNoticeKeepsTheCurrentRowAndMovesTheHeaders)
{
    NotificationsView view({ledger, invites, archives, account}, clock);
    auto *list = view.findChild<QListView *>(QStringLiteral("noticeList"));
    QAbstractItemModel *model = list->model();
    // A row in the middle is made current, so that any shift of the rows around it would show.
    list->setCurrentIndex(model->index(3, 0));
    ASSERT_EQ(list->currentIndex().data(NotificationListModel::IdRole).toString(), u"tag");
    // A model reset would drop the current row and the scroll position. The spy shows that the
    // update came through finer changes.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    // Seeding replaces the whole tree: the new notice joins what is stored.
    QJsonObject notices = cloud->databaseAt(QStringLiteral("notification_ledger/uid-alice")).toObject();
    notices.insert(QStringLiteral("new"), json(R"({"id":"new","type":"friend_request",
        "message":"cy wants to be friends","createdAt":"2026-06-01T13:00:00Z","status":"unread"})"));
    // What is not written back here would be lost, so the invitations go in again beside the
    // enlarged set of notices.
    cloud->seed(QJsonObject{{QStringLiteral("invites"), cloud->databaseAt(QStringLiteral("invites"))},
                            {QStringLiteral("notification_ledger"), QJsonObject{{QStringLiteral("uid-alice"), notices}}}});
    runTask(ledger.check());
    ASSERT_EQ(model->rowCount(), 6);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(list->currentIndex().data(NotificationListModel::IdRole).toString(), u"tag");
    // A friend request is no invitation: it opens the earlier ones, whose
    // header moves up to it.
    EXPECT_EQ(model->index(4, 0).data(NotificationListModel::IdRole).toString(), u"new");
    EXPECT_EQ(model->index(4, 0).data(NotificationListModel::HeaderRole).toString(), NotificationsText::earlier);
    // "req" headed the second part until now. It must give its header up, or the title would
    // appear twice.
    EXPECT_EQ(model->index(5, 0).data(NotificationListModel::HeaderRole).toString(), QString());
    EXPECT_EQ(model->index(0, 0).data(NotificationListModel::HeaderCountRole).toInt(), 4);
}

TEST_F(NotificationsControllerTest, ABlockTakesTheSendersNoticesOffTheListAtOnce)
{
    // This replaces the five notices by a single one, whose sender is named in its metadata.
    cloud->seed(json(R"({"notification_ledger":{"uid-alice":{"fromBob":{"id":"fromBob","type":"friend_shared",
        "message":"bob shared","createdAt":"2026-06-01T07:00:00Z","status":"unread","metadata":{"senderUid":"uid-bob"}}}}})"));
    runTask(ledger.check());
    NotificationsView view({ledger, invites, archives, account}, clock);
    auto *list = view.findChild<QListView *>(QStringLiteral("noticeList"));
    ASSERT_EQ(list->model()->rowCount(), 1);
    blocks.publish({{QStringLiteral("uid-bob"), QStringLiteral("bob")}});
    // The list follows the block through the event loop. No new check of the ledger is made: the
    // block alone must take the notice away.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(ledger.recentNotifications().isEmpty());
    // This view is not shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the list itself has been hidden.
    EXPECT_FALSE(list->isVisibleTo(&view));
}

TEST_F(NotificationsControllerTest, AFailedReadSaysSoAndNeverLooksEmpty)
{
    // The fixture's ledger has already read its notices. This one has read nothing, which is the
    // state in which a failure could be taken for an empty list.
    NotificationLedger unread{database, session, blocks, clock};
    NotificationsView view({unread, invites, archives, account}, clock);
    view.resize(860, 640);
    view.show();
    // isVisible() needs the window on screen, hence the show() above.
    const auto shows = [&](const char *name) { return view.findChild<QWidget *>(QString::fromLatin1(name))->isVisible(); };
    // Before the first answer the page says that it is loading, not that there is nothing.
    EXPECT_TRUE(shows("noticesLoading"));
    Fault refused = Fault::reply(QStringLiteral("/notification_ledger/*"), 500);
    // The fault may serve more than one request, so a repeated read would meet it too;
    // clearFaults() takes away what is left of it.
    refused.remaining = 20;
    cloud->injectFault(refused);
    runTask(view.controller().refresh());
    EXPECT_EQ(view.controller().readState(), NotificationsController::ReadState::failed);
    EXPECT_TRUE(shows("noticesFailed"));
    // "No notices" may be said after a read that worked and found none, not after one that failed.
    EXPECT_FALSE(shows("noticesEmpty"));

    cloud->clearFaults();
    QTest::mouseClick(view.findChild<QWidget *>(QStringLiteral("noticesTryAgain")), Qt::LeftButton);
    // The button only starts the read, so the list is waited for. Its five rows are the notices
    // seeded in SetUp.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("noticeList"); }, 10000));
    EXPECT_EQ(view.findChild<QListView *>(QStringLiteral("noticeList"))->model()->rowCount(), 5);
    EXPECT_FALSE(shows("noticesStale"));

    // Notices read before stay, marked as possibly out of date.
    cloud->injectFault(refused);
    // The same failure has another outcome now that the ledger holds notices: the list stays and a
    // mark is added, instead of the failure page.
    runTask(view.controller().refresh());
    EXPECT_TRUE(shows("noticeList"));
    EXPECT_TRUE(shows("noticesStale"));
    cloud->clearFaults();
}

TEST(NotificationsText, RelativeTimesCountWholeUnitsAndIgnoreWhatIsNoInternetTime)
{
    // A fixed time in UTC keeps the results free of the clock and the time zone of the machine.
    const QDateTime now(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 secondsAgo;
        const char *shown;
    };
    // The pairs lie on both sides of each change of unit. Units are cut off, not rounded: 3599
    // seconds are 59 whole minutes and 86399 are 23 whole hours. A time ahead of now reads as
    // "Just now", and days are the largest unit, however many there are.
    const Case cases[] = {{0, "Just now"},   {59, "Just now"},  {-500, "Just now"}, {60, "1m ago"},
                          {3599, "59m ago"}, {3600, "1h ago"},  {86399, "23h ago"}, {86400, "1d ago"},
                          {400 * 86400, "400d ago"}};
    for (const Case &c : cases) {
        // For a UTC time this format ends in "Z" and has no fraction of a second, the form that is
        // accepted.
        const QString at = now.addSecs(-c.secondsAgo).toString(Qt::ISODate);
        EXPECT_EQ(NotificationsText::timeAgo(at, now), QString::fromLatin1(c.shown)) << c.secondsAgo;
    }
    // A fraction of a second, a word, an empty text and a date without a time each give an empty
    // text and not a guess.
    for (const char *bad : {"2026-06-10T11:00:00.500Z", "yesterday", "", "2026-06-10"})
        EXPECT_EQ(NotificationsText::timeAgo(QString::fromLatin1(bad), now), QString()) << bad;
    // The offset is taken into account: 13:00 at +02:00 is 11:00 UTC, one hour before now.
    EXPECT_EQ(NotificationsText::timeAgo(QStringLiteral("2026-06-10T13:00:00+02:00"), now), u"1h ago");
}
