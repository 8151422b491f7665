// The social road through the window, against the stand-in cloud, clicked
// as the two people would. Ada finds Bea by her username and adds her; Bea
// signs in on the same computer and accepts with the button on the request's
// row. Ada tags Bea at an event she saved; when Bea opens the program again
// the sidebar's notice badge counts the tag (from the inbox read at start)
// before she opens the inbox, and she blocks Ada from the "…" menu of Ada's
// row among her friends.
#include "../app/root_fixture.h"
#include "user_elsewhere.h"
#include "window_steps.h"

#include "app/mac_shell.h"
#include "app/main_window.h"
#include "app/menu_row_button.h"
#include "gates/terms_gate.h"
#include "screens/event_editor/event_tag_rules.h"
#include "screens/social/friends_view.h"
#include "screens/social/notifications_view.h"
#include "screens/social/person_list_model.h"
#include "screens/social/person_row_delegate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct RoadPerson {
    QString uid;
    QString email;
};
const RoadPerson kAda{QStringLiteral("100000000000000000007"), QStringLiteral("ada@loomvale.test")};
// The stand-in's demo account.
const RoadPerson kBea{QStringLiteral("100000000000000000001"), QStringLiteral("demo@loomvale.test")};

// Two people with usernames who don't know each other yet.
QJsonObject strangersDatabase()
{
    return json(R"({
      "usernames": {"ada": {"uid": "100000000000000000007"}, "bea": {"uid": "100000000000000000001"}},
      "users": {
        "100000000000000000001": {"profile": {"email": "demo@loomvale.test", "username": "bea"}},
        "100000000000000000007": {"profile": {"email": "ada@loomvale.test", "username": "ada"}}}
    })").toObject();
}

// The notice Bea gets when Ada, on her own computer, saves an event with
// her tagged.
NotificationEntry tagAtEvent(const QDateTime &now)
{
    ConcertShow show;
    show.id = QUuid::fromString(QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D77"));
    show.eventName = QStringLiteral("Park Show");
    show.venue = QStringLiteral("Prospect Park");
    show.date = QDateTime(QDate(2024, 6, 7), QTime(16, 0), Qt::UTC);
    show.latitude = 40.6602;
    show.longitude = -73.969;
    show.radiusKm = 1;
    const TaggedFriend tagged{kBea.uid, QStringLiteral("bea"), kBea.email};
    return EventTagRules::tagNotice(tagged, show, 1, QString(), {kAda.uid, QStringLiteral("ada")}, now);
}

// Clicks a button drawn on a list's row, where the row draws it.
void clickRowControl(ButtonRowList &list, int row, PersonControl control)
{
    const int button = static_cast<const PersonRowDelegate *>(list.itemDelegate())->buttonOf(control);
    const QRect box = list.buttonRect(list.model()->index(row, 0), button);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
}

} // namespace

class SocialRoad : public RootFixture {
protected:
    // The program as it opens on this computer: the window over a new root.
    void openWindow()
    {
        LVAppRoot &r = makeRoot();
        window = std::make_unique<MainWindow>();
        window->setCentralWidget(new MacShell(r.shellServices()));
        window->show();
    }

    // Quits once what was sent has been answered: the window and every
    // service go, the stored session stays.
    void quit()
    {
        ASSERT_TRUE(waitUntil([&] { return root->requestsUnderWay() == 0; }));
        window.reset();
        root.reset();
    }

    void TearDown() override
    {
        if (root)
            quit();
        RootFixture::TearDown();
    }

    // Opens the friends screen from the sidebar and waits for its lists.
    FriendsView *openFriends()
    {
        if (!WindowSteps::click(*window, QStringLiteral("menuRow_friends")))
            return nullptr;
        FriendsView *friends = nullptr;
        return waitUntil([&] { return (friends = WindowSteps::shownView<FriendsView>()) != nullptr; }) ? friends : nullptr;
    }

    QString notificationsBadge() const
    {
        auto *row = WindowSteps::find<MenuRowButton>(*window, QStringLiteral("menuRow_notifications"));
        return row ? row->row().badge.value_or(QString()) : QStringLiteral("(no row)");
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(SocialRoad, AdaAddsBeaBeaAcceptsAdaTagsHerTheBadgeCountsItAndBeaBlocksAda)
{
    cloud->seed(strangersDatabase());
    for (const QString &uid : {kAda.uid, kBea.uid})
        defaults.defaults().setString(TermsGate::termsKey(uid), config.termsVersion);
    // The invitation prompt of a first sign-in would stand over the sidebar.
    defaults.defaults().setBoolean(HomeController::invitePromptSeenKey, true);

    // Ada searches for Bea and adds her. Bea is a stranger to her: no address shows.
    signInAs({{QStringLiteral("uid"), kAda.uid}, {QStringLiteral("email"), kAda.email},
              {QStringLiteral("name"), QStringLiteral("Ada")}});
    openWindow();
    ASSERT_TRUE(startSignedIn());
    FriendsView *friends = openFriends();
    ASSERT_NE(friends, nullptr);
    WindowSteps::find<QLineEdit>(*friends, QStringLiteral("friendSearch"))->setText(QStringLiteral("bea"));
    ASSERT_TRUE(WindowSteps::click(*friends, QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::find<QWidget>(*friends, QStringLiteral("searchResult")); }));
    EXPECT_EQ(WindowSteps::find<QLabel>(*friends, QStringLiteral("resultEmail")), nullptr);
    ASSERT_TRUE(WindowSteps::click(*friends, QStringLiteral("addButton")));
    // "Add" turns into the request waiting.
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::find<QLabel>(*friends, QStringLiteral("resultState")); }));
    EXPECT_EQ(WindowSteps::find<QLabel>(*friends, QStringLiteral("resultState"))->text(), u"Pending");
    EXPECT_EQ(WindowSteps::find(*friends, QStringLiteral("addButton")), nullptr);
    auto *sent = WindowSteps::find<ButtonRowList>(*friends, QStringLiteral("outgoingList"));
    ASSERT_NE(sent, nullptr);
    ASSERT_EQ(sent->model()->rowCount(), 1);
    EXPECT_EQ(sent->model()->index(0, 0).data().toString(), u"@bea");
    EXPECT_FALSE(sent->model()->index(0, 0).data(PersonListModel::DetailRole).toString().contains(kBea.email));
    ASSERT_TRUE(WindowSteps::click(*friends, QStringLiteral("friendsDone")));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::shownView<FriendsView>() == nullptr; }));
    ASSERT_TRUE(WindowSteps::click(*window, QStringLiteral("menuRow_signout")));
    ASSERT_TRUE(waitUntil([&] { return !root->auth().isSignedIn(); }));

    // Bea signs in and accepts with the button on the request's row.
    signInAs(demo);
    QSignalSpy refreshed(&root->lifecycle(), &SessionLifecycle::refreshEnded);
    ASSERT_TRUE(signIn() && waitFor(refreshed));
    friends = openFriends();
    ASSERT_NE(friends, nullptr);
    ButtonRowList *requests = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        requests = WindowSteps::find<ButtonRowList>(*friends, QStringLiteral("incomingList"));
        return requests && requests->model()->rowCount() == 1;
    }));
    EXPECT_EQ(requests->model()->index(0, 0).data().toString(), u"@ada");
    EXPECT_EQ(WindowSteps::find<QLabel>(*friends, QStringLiteral("requestCount"))->text(), u"1");
    clickRowControl(*requests, 0, PersonControl::accept);
    auto *friendList = friends->findChild<ButtonRowList *>(QStringLiteral("friendsList"));
    ASSERT_NE(friendList, nullptr);
    ASSERT_TRUE(waitUntil([&] { return friendList->isVisible() && friendList->model()->rowCount() == 1; }));
    EXPECT_EQ(friendList->model()->index(0, 0).data(PersonListModel::UidRole).toString(), kAda.uid);
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::find<QWidget>(*friends, QStringLiteral("incomingList")) == nullptr; }));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/") + kAda.uid + QStringLiteral("/friends/") + kBea.uid)[u"username"]
                  .toString(),
              u"bea");
    // Ada hears of it in her inbox.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject adasInbox = cloud->databaseAt(QStringLiteral("notification_ledger/") + kAda.uid).toObject();
        return std::any_of(adasInbox.begin(), adasInbox.end(),
                           [](const QJsonValue &notice) { return notice[u"type"].toString() == u"friend_accepted"; });
    }));
    ASSERT_TRUE(WindowSteps::click(*friends, QStringLiteral("friendsDone")));
    ASSERT_TRUE(waitUntil([&] { return WindowSteps::shownView<FriendsView>() == nullptr; }));
    quit();

    // Ada, on her own computer, saves an event with Bea tagged.
    UserElsewhere ada(*cloud, clock, kAda.uid, kAda.email);
    const NotificationEntry tag = tagAtEvent(clock.now());
    runTask(ada.ledger.send(tag));
    ASSERT_EQ(cloud->databaseAt(QStringLiteral("notification_ledger/") + kBea.uid + u'/' + tag.id)[u"type"].toString(),
              u"friend_tagged");

    // Bea opens the program again: the read at start brings the sidebar's
    // badge her unread notices, Ada's request and her tag, the inbox unopened.
    const QJsonObject inbox = cloud->databaseAt(QStringLiteral("notification_ledger/") + kBea.uid).toObject();
    ASSERT_EQ(inbox.size(), 2);
    for (const QJsonValue &notice : inbox)
        EXPECT_EQ(notice[u"status"].toString(), u"unread");
    openWindow();
    runTask(root->start());
    ASSERT_TRUE(waitUntil([&] { return notificationsBadge() == u"2"; })) << notificationsBadge().toStdString();
    EXPECT_EQ(WindowSteps::shownView<NotificationsView>(), nullptr);

    // She blocks Ada from the "…" menu of Ada's row.
    friends = openFriends();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        friendList = WindowSteps::find<ButtonRowList>(*friends, QStringLiteral("friendsList"));
        return friendList && friendList->model()->rowCount() == 1;
    }));
    clickRowControl(*friendList, 0, PersonControl::more);
    const std::optional<QString> blockWords = WindowSteps::blockFromOpenMenu(*friends);
    ASSERT_TRUE(blockWords);
    EXPECT_EQ(*blockWords, u"Block @ada");
    ASSERT_TRUE(waitUntil([&] { return root->blocks().blocked().contains(kAda.uid); }));
    // The line comes once the lists were read again after the block.
    ASSERT_TRUE(waitUntil([&] {
        auto *line = WindowSteps::find<QLabel>(*friends, QStringLiteral("friendsMessage"));
        return line && line->text() == u"Blocked @ada";
    }));
    EXPECT_EQ(friendList->model()->rowCount(), 0);
    auto *blocked = WindowSteps::find<ButtonRowList>(*friends, QStringLiteral("blockedList"));
    ASSERT_NE(blocked, nullptr);
    EXPECT_EQ(blocked->model()->index(0, 0).data().toString(), u"@ada");
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/") + kBea.uid + QStringLiteral("/friends/") + kAda.uid).isNull());
}
