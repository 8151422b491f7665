// The friends screen against the stand-in cloud, signed in as Alice: the
// username search and its result, the buttons and menus of the lists' rows
// and the block that follows one, the blocked list and the confirmation line.
#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "gates/safety_calls.h"
#include "kit/button_row_list.h"
#include "kit/fill_button.h"
#include "kit/text_share_sheet.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"
#include "screens/safety/block_confirmation.h"
#include "screens/social/friends_controller.h"
#include "screens/social/friends_text.h"
#include "screens/social/friends_view.h"
#include "screens/social/person_list_model.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Each test gets a fresh set of services around one FriendsView. SetUp brings the screen to a
// known state, with Bob as a friend and Carl a stranger, and the helpers below find widgets by
// object name, press what a row draws and read back what is shown. Members are wired by reference,
// so their declaration order matters.
class FriendsViewTest : public DevCloudTest {
protected:
    // The order counts: the token provider and the sign-in come before the first database call,
    // and the seed comes before refresh(), which reads it into the lists.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        // The token is asked for through the session when it is needed, not copied once. Without a
        // valid one the coroutine yields an empty string.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        // The minted token carries the same uid and address as the session, so what the app
        // believes about its user and what the cloud reads from the token agree.
        session.signIn(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com"),
                       cloud->mintToken(QStringLiteral("uid-alice"), QStringLiteral("alice@example.com")));
        // Bob and Alice are stored as friends on both sides. Carl has a username and a profile but
        // no tie to Alice, which makes him the stranger of the search test.
        cloud->seed(json(R"({
            "usernames":{"bob":{"uid":"uid-bob"},"alice":{"uid":"uid-alice"},"carl":{"uid":"uid-carl"}},
            "users":{"uid-bob":{"profile":{"email":"bob@example.com"},"friends":{"uid-alice":{"username":"alice"}}},
                     "uid-carl":{"profile":{"email":"carl@example.com"}},
                     "uid-alice":{"friends":{"uid-bob":{"username":"bob","email":"bob@example.com"}}}}})"));
        view = std::make_unique<FriendsView>(
            FriendsView::Services{friends, blocks, safety, usernames, config, application});
        // Size and show() are needed before anything is checked: isVisible() stays false for the
        // children of a hidden window, and the clicks aim at row rectangles that come from the
        // layout.
        view->resize(1000, 700);
        view->show();
        // Runs to its end before the test body starts, so friendsList already holds its one row
        // for Bob.
        runTask(view->controller().refresh());
    }
    // The view goes first, while the services it refers to still exist. Then the event loop runs
    // until no request is under way, because a request still open would finish against members
    // that are being destroyed.
    void TearDown() override
    {
        view.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000));
    }

    // Looks through the whole widget tree by object name and type. A missing widget is recorded as
    // a failure with its name, but null is still returned: an ASSERT cannot be used in a function
    // that returns a value.
    template <typename T>
    T *child(const char *name) const
    {
        T *found = view->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Fills the field and also runs the search to its end, so the result can be checked on the
    // next line without waiting.
    void search(const QString &typed)
    {
        child<QLineEdit>("friendSearch")->setText(typed);
        runTask(view->controller().performSearch(typed));
    }

    // The button of a list's rows that draws `control`.
    static int buttonOf(const ButtonRowList *list, PersonControl control)
    {
        // The cast is unchecked, so the list must use a PersonRowDelegate. The delegate is asked
        // because a control's place in the row depends on the list: "more" is the first button of
        // a friend's row but the second of a received request's.
        return static_cast<const PersonRowDelegate *>(list->itemDelegate())->buttonOf(control);
    }

    // Clicks a button of a list's row where the row draws it.
    void clickControl(const char *list, int row, PersonControl control)
    {
        ButtonRowList *listView = child<ButtonRowList>(list);
        // The buttons are drawn by the delegate and are no widgets, so the click goes to the
        // viewport at the middle of the rectangle that the list reports for the button.
        const QRect box = listView->buttonRect(listView->model()->index(row, 0), buttonOf(listView, control));
        // An empty rectangle means the row does not draw this control. The assertion leaves this
        // helper but not the calling test, whose later checks still run.
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(listView->viewport(), Qt::LeftButton, {}, box.center());
    }

    // Gives null both when no popup appears within five seconds and when the popup is no QMenu, so
    // callers assert the result before using it.
    static QMenu *shownMenu()
    {
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000)
            ? qobject_cast<QMenu *>(QApplication::activePopupWidget())
            : nullptr;
    }

    // Every text the screen shows in its labels and lists.
    QStringList shownTexts() const
    {
        QStringList texts;
        // Hidden labels are skipped, since their text may be left over from an earlier state.
        for (const QLabel *label : view->findChildren<QLabel *>())
            if (label->isVisible())
                texts.append(label->text());
        // Rows are painted, not built from labels, so their texts are read from the model. Lists
        // count here even when they are hidden, which makes a search for a text that must not
        // appear stricter.
        for (const ButtonRowList *list : view->findChildren<ButtonRowList *>())
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                texts << index.data().toString() << index.data(PersonListModel::DetailRole).toString();
            }
        return texts;
    }

    // Opens the context menu of a list's first row, as a right click does.
    QMenu *menuOfFirstRow(const char *list)
    {
        QListView *listView = child<QListView>(list);
        const QRect row = listView->visualRect(listView->model()->index(0, 0));
        // Emits the signal directly with a point in viewport coordinates. The way from a real
        // context menu event to this signal is covered by
        // ARowsMenuOpensOnARightClickAndOnTheMenuKey.
        Q_EMIT listView->customContextMenuRequested(row.center());
        return shownMenu();
    }

    // Separators are left out, so comparisons cover the wording and order of the entries but not
    // how they are grouped.
    static QStringList actionTexts(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts.append(action->text());
        return texts;
    }

    // Members are built from top to bottom and destroyed from bottom to top, and each service
    // takes references to ones above it. Moving one above something it uses would hand it an
    // object not yet built. The cloud's addresses are read here too, before SetUp runs, so the
    // cloud must be up by the time the fixture is constructed.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    ManualClock clock;
    IsolatedDefaults local;
    LVBlockList blocks;
    UsernameService usernames{database, session, local.defaults(), clock};
    NotificationLedger ledger{database, session, blocks, clock};
    FriendsService friends{database, session, usernames, ledger, blocks, local.defaults(), clock};
    SafetyCalls safety{http, cloud->functionsUrl(), session};
    AppConfig config;
    UIApplication application{std::make_unique<ScreenSaverInhibitor>()};
    // Declared last because it uses nearly everything above. SetUp creates it once the data is
    // seeded, and TearDown drops it early.
    std::unique_ptr<FriendsView> view;
};
} // namespace

// One search field goes through a stranger, a friend and three searches that find no one. The
// stranger comes first because sending him a request changes what his result shows.
TEST_F(FriendsViewTest, TheSearchShowsThePersonFoundAndWhatCanBeDoneWithThem)
{
    // Nothing has been typed yet, and an empty field leaves the button disabled.
    EXPECT_FALSE(child<FillButton>("searchButton")->isEnabled());
    // The stored key is "carl": the spaces around the name and its capital must not keep it from
    // being found.
    search(QStringLiteral(" Carl\t"));
    ASSERT_TRUE(child<QWidget>("searchResult")->isVisible());
    // A username is somebody else's text, and plain format keeps any markup in it from being
    // rendered.
    EXPECT_EQ(child<QLabel>("resultName")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(child<QLabel>("resultName")->text().contains(u"@carl"));
    EXPECT_TRUE(child<FillButton>("addButton")->isVisible());
    EXPECT_FALSE(child<QLabel>("resultState")->isVisible());

    // Once the request is stored the result shows it waiting, with no second "Add".
    QTest::mouseClick(child<FillButton>("addButton"), Qt::LeftButton);
    // The click only starts the request. The message marks its end, so the list, the button and
    // the record are checked after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QLabel>("friendsMessage")->isVisible(); }, 10000));
    EXPECT_EQ(child<QLabel>("friendsMessage")->text(), FriendsText::requestSent(QStringLiteral("carl")));
    EXPECT_EQ(child<QListView>("outgoingList")->model()->rowCount(), 1);
    EXPECT_FALSE(child<FillButton>("addButton")->isVisible());
    EXPECT_TRUE(child<QLabel>("resultState")->isVisible());
    EXPECT_EQ(child<QLabel>("resultState")->text(), FriendsText::pending);
    // Carl is a stranger: his address went into the request record but shows nowhere.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/uid-alice/friend_requests/outgoing/uid-carl/email")).toString(),
              u"carl@example.com");
    // "carl@" is how his address begins, while his shown name is "@carl", so the name itself does
    // not trip this check.
    for (const QString &text : shownTexts())
        EXPECT_FALSE(text.contains(u"carl@")) << text.toStdString();

    // A friend's address shows under the name.
    search(QStringLiteral("bob"));
    EXPECT_EQ(child<QLabel>("resultState")->text(), FriendsText::friendsBadge);
    EXPECT_FALSE(child<FillButton>("addButton")->isVisible());
    EXPECT_TRUE(child<QLabel>("resultEmail")->isVisible());
    EXPECT_TRUE(child<QLabel>("resultEmail")->text().contains(u"bob@example.com"));

    // Three reasons, one answer: "alice" is stored but is the user herself, the blanks trim to
    // nothing, and "nobody" has no entry. The result left from the search for Bob must go each
    // time.
    for (const char *nobody : {"alice", "   ", "nobody"}) {
        search(QString::fromLatin1(nobody));
        EXPECT_FALSE(child<QWidget>("searchResult")->isVisible()) << nobody;
        EXPECT_EQ(child<QLabel>("searchStatus")->text(), FriendsText::noUserFound) << nobody;
    }
}

TEST_F(FriendsViewTest, BlockingAFriendFromTheirMenuMovesThemToBlockedAndUnblockingEmptiesIt)
{
    // Puts Bob's result on the page first, so that the block has a shown result to take away.
    search(QStringLiteral("bob"));
    ASSERT_EQ(child<QListView>("friendsList")->model()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>("friendCount")->text(), u"1");
    clickControl("friendsList", 0, PersonControl::more);
    QMenu *menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    // A friend's row offers removal before report and block. QStringList equality checks the order
    // as well as the words.
    EXPECT_EQ(actionTexts(menu), (QStringList{FriendsText::removeFriend, QStringLiteral("Report @bob"),
                                              QStringLiteral("Block @bob")}));
    // The action is found by object name because its text contains the username. trigger() runs it
    // but leaves the popup open, so the menu is closed by hand before the next click.
    menu->findChild<QAction *>(QStringLiteral("blockPerson"))->trigger();
    menu->close();

    // The question is already a child of the view when trigger() returns, so no wait is needed.
    // Nothing is blocked until its button is pressed.
    auto *confirmation = view->findChild<BlockConfirmation *>();
    ASSERT_NE(confirmation, nullptr);
    QTest::mouseClick(confirmation->findChild<QWidget *>(QStringLiteral("blockButton")), Qt::LeftButton);
    // Waits for the exact words and not just for a visible label, so another message could not end
    // the wait early.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return child<QLabel>("friendsMessage")->text() == FriendsText::blockedMessage(QStringLiteral("bob")); },
        10000));
    EXPECT_EQ(child<QListView>("friendsList")->model()->rowCount(), 0);
    EXPECT_TRUE(child<QLabel>("noFriends")->isVisible());
    // The friendship is gone from the database too, not just from the list on screen.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-alice/friends/uid-bob")).isNull());
    // The shown result went with the block.
    EXPECT_FALSE(child<QWidget>("searchResult")->isVisible());
    // A blocked person gets the same answer as a name that does not exist.
    EXPECT_EQ(child<QLabel>("searchStatus")->text(), FriendsText::noUserFound);

    QListView *blockedList = child<QListView>("blockedList");
    ASSERT_EQ(blockedList->model()->rowCount(), 1);
    EXPECT_EQ(blockedList->model()->index(0, 0).data().toString(), u"@bob");
    clickControl("blockedList", 0, PersonControl::unblock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blockedList->model()->rowCount() == 0; }, 10000));
    // With its last row gone the widget around the list hides as well, so no empty blocked section
    // stays on the page.
    EXPECT_FALSE(blockedList->parentWidget()->isVisible());
}

TEST_F(FriendsViewTest, ARequestRowOffersItsAnswersBeforeThePersonMenu)
{
    // Seeding replaces the whole tree, so Bob's friendship is gone here. Carl's request is stored
    // with an empty username to see what the row shows in its place.
    cloud->seed(json(R"({"users":{"uid-alice":{"friend_requests":{"incoming":{"uid-carl":{"username":"","email":"carl@example.com"}}}}}})"));
    runTask(view->controller().refresh());
    QListView *incoming = child<QListView>("incomingList");
    ASSERT_EQ(incoming->model()->rowCount(), 1);
    // Without a username the row falls back to the address, which may be shown because Carl is the
    // one who asked.
    EXPECT_EQ(incoming->model()->index(0, 0).data().toString(), u"carl@example.com");
    QMenu *menu = menuOfFirstRow("incomingList");
    ASSERT_NE(menu, nullptr);
    // The answers to the request come first and the entries about the person after them. There is
    // no entry to remove a friend, as Carl is none yet.
    EXPECT_EQ(actionTexts(menu),
              (QStringList{FriendsText::accept, FriendsText::decline, QStringLiteral("Report @"), QStringLiteral("Block @")}));
    menu->findChild<QAction *>(QStringLiteral("declineRequest"))->trigger();
    menu->close();
    // The row goes once the decline has made its way through the event loop, so the count is
    // polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return incoming->model()->rowCount() == 0; }, 10000));
}

TEST_F(FriendsViewTest, ReceivedRequestsAreAnsweredWithTheButtonsOnTheirRows)
{
    // Each request is stored on both sides, under incoming for Alice and under outgoing for the
    // sender. No friendship is seeded, so the friends list starts empty and its count of 1 further
    // down can only be Carl.
    cloud->seed(json(R"({"users":{
        "uid-alice":{"friend_requests":{"incoming":{
            "uid-carl":{"username":"carl","email":"carl@example.com"},
            "uid-dana":{"username":"dana","email":"dana@example.com"}}}},
        "uid-carl":{"friend_requests":{"outgoing":{"uid-alice":{"username":"alice","email":"alice@example.com"}}}},
        "uid-dana":{"friend_requests":{"outgoing":{"uid-alice":{"username":"alice","email":"alice@example.com"}}}}}})"));
    runTask(view->controller().refresh());
    ButtonRowList *incoming = child<ButtonRowList>("incomingList");
    ASSERT_EQ(incoming->model()->rowCount(), 2);
    EXPECT_EQ(child<QLabel>("requestCount")->text(), u"2");
    // People who asked to be friends show their address.
    EXPECT_EQ(incoming->model()->index(0, 0).data(PersonListModel::UsernameRole).toString(), u"carl");

    // Carl is row 0. Once he is accepted, Dana moves up to row 0 and is the request left for the
    // keyboard part.
    clickControl("incomingList", 0, PersonControl::accept);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QLabel>("friendsMessage")->text() == FriendsText::accepted; }, 10000));
    ASSERT_EQ(incoming->model()->rowCount(), 1);
    QListView *friendList = child<QListView>("friendsList");
    ASSERT_EQ(friendList->model()->rowCount(), 1);
    EXPECT_EQ(friendList->model()->index(0, 0).data(PersonListModel::UidRole).toString(), u"uid-carl");
    EXPECT_EQ(child<QLabel>("friendCount")->text(), u"1");
    EXPECT_EQ(child<QLabel>("requestCount")->text(), u"1");

    // From the keyboard: Tab from the search reaches the row's first button,
    // Tab and the arrows move along the row, Space presses.
    view->activateWindow();
    // Key focus needs an active window; without it hasFocus() would be false whatever the tab
    // order is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto *search = child<QLineEdit>("friendSearch");
    search->setFocus();
    // The field is empty in this test, so the search button is disabled and Tab does not stop at
    // it.
    QTest::keyClick(search, Qt::Key_Tab);
    ASSERT_TRUE(incoming->hasFocus());
    // A plain model index holds only as long as the model does not change. It is used up to the
    // Space key, which takes the row away.
    const QModelIndex dana = incoming->model()->index(0, 0);
    // The row's buttons run accept, more, decline. Tab moves from the first to the second, Right
    // to the third, and another Right has nowhere to go.
    EXPECT_EQ(incoming->focusedButton(dana), buttonOf(incoming, PersonControl::accept));
    QTest::keyClick(incoming, Qt::Key_Tab);
    EXPECT_EQ(incoming->focusedButton(dana), buttonOf(incoming, PersonControl::more));
    QTest::keyClick(incoming, Qt::Key_Right);
    EXPECT_EQ(incoming->focusedButton(dana), buttonOf(incoming, PersonControl::decline));
    QTest::keyClick(incoming, Qt::Key_Right); // the last button stays
    EXPECT_EQ(incoming->focusedButton(dana), buttonOf(incoming, PersonControl::decline));
    QTest::keyClick(incoming, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return incoming->model()->rowCount() == 0; }, 10000));
    // Accepting would empty the list just as well. The missing request together with the missing
    // friendship shows that Space pressed decline.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-alice/friend_requests/incoming/uid-dana")).isNull());
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/uid-alice/friends/uid-dana")).isNull());
}

// Bob's row is the only one and "more" is its only button, so the first button is also the last
// and a single Tab must leave the list.
TEST_F(FriendsViewTest, TabLeavesAListAfterItsRowsLastButton)
{
    ButtonRowList *list = child<ButtonRowList>("friendsList");
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // The focus reason tells the list that it was entered by Tab, as a user moving through the
    // page would enter it.
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->focusedButton(list->currentIndex()), buttonOf(list, PersonControl::more));
    QTest::keyClick(list, Qt::Key_Tab);
    // Whichever widget took the focus receives the Shift+Tab below, so the test does not depend on
    // what follows the list.
    EXPECT_FALSE(list->hasFocus());
    // Shift+Tab comes back to the row's last button; Return opens its menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->focusedButton(list->currentIndex()), buttonOf(list, PersonControl::more));
    QTest::keyClick(list, Qt::Key_Return);
    QMenu *menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(actionTexts(menu), (QStringList{FriendsText::removeFriend, QStringLiteral("Report @bob"),
                                              QStringLiteral("Block @bob")}));
    menu->close();
}

TEST_F(FriendsViewTest, ARowsMenuOpensOnARightClickAndOnTheMenuKey)
{
    QListView *list = child<QListView>("friendsList");
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QModelIndex bob = list->model()->index(0, 0);
    // A menu opened from the keyboard has no pointer to pick a row, so the current row is set
    // first.
    list->setCurrentIndex(bob);
    const QPoint centre = list->visualRect(bob).center();
    for (const QContextMenuEvent::Reason reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        // The event goes to the viewport with a local and a global position, the way a real one
        // arrives, and so passes through the list's own event handling.
        QContextMenuEvent event(reason, centre, list->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(list->viewport(), &event);
        QMenu *menu = nullptr;
        // The assignment inside the condition keeps the menu once it is found. The number printed
        // on failure tells which of the two reasons opened nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000))
            << int(reason);
        EXPECT_EQ(actionTexts(menu), (QStringList{FriendsText::removeFriend, QStringLiteral("Report @bob"),
                                                  QStringLiteral("Block @bob")}));
        menu->close();
        // The first menu must be gone before the second round, or that round would find the old
        // popup and pass without opening its own.
        QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
    }

    // The search result's row has the person menu too.
    search(QStringLiteral("bob"));
    QWidget *result = child<QWidget>("searchResult");
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(4, 4), result->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(result, &rightClick);
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000));
    // Bob is a friend, yet the result's menu has no entry to remove him; that stays with his row
    // in the friends list.
    EXPECT_EQ(actionTexts(menu), (QStringList{QStringLiteral("Report @bob"), QStringLiteral("Block @bob")}));
    menu->close();
}

TEST_F(FriendsViewTest, ABlockTheBackendRefusesIsSaidOnThePageAndInTheQuestion)
{
    // The block call is answered with a 500, so the question and the page go through their failure
    // path.
    cloud->injectFault(Fault::reply(QStringLiteral("/functions/setBlock"), 500));
    QMenu *menu = menuOfFirstRow("friendsList");
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction *>(QStringLiteral("blockPerson"))->trigger();
    menu->close();
    auto *confirmation = view->findChild<BlockConfirmation *>();
    ASSERT_NE(confirmation, nullptr);
    QTest::mouseClick(confirmation->findChild<QWidget *>(QStringLiteral("blockButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QLabel>("friendsMessage")->isVisible(); }, 10000));
    EXPECT_EQ(child<QLabel>("friendsMessage")->text(), FriendsText::blockFailed);
    // The flag is checked besides the words because both outcomes use the same message label.
    EXPECT_TRUE(view->controller().actionMessageIsFailure());
    EXPECT_TRUE(confirmation->findChild<QWidget *>(QStringLiteral("blockFailed"))->isVisible());
    // A refused block changes nothing on this side either: no one is listed as blocked and Bob
    // keeps his row.
    EXPECT_TRUE(blocks.blocked().isEmpty());
    EXPECT_EQ(child<QListView>("friendsList")->model()->rowCount(), 1);
    // The question stays open after a failure, so it is dismissed here.
    confirmation->reject();
}

TEST_F(FriendsViewTest, InviteViaTextOffersTheInvitationToSendOrCopy)
{
    QTest::mouseClick(child<QWidget>("friendsInvite"), Qt::LeftButton);
    // The sheet is there as soon as the click returns; opening it waits for no request.
    auto *sheet = view->findChild<TextShareSheet *>(QStringLiteral("friendsInviteSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
}

TEST(FriendsText, OnlyFriendsAndPeopleWhoAskedShowTheirAddress)
{
    using Relationship = FriendSearchResult::Relationship;
    // The line runs between those who chose to make contact and those who did not: a person who
    // asked Alice shows an address, one whom Alice asked does not.
    const struct {
        Relationship relationship;
        bool shown;
    } cases[] = {
        {Relationship::none, false},
        {Relationship::pendingOutgoing, false},
        {Relationship::pendingIncoming, true},
        {Relationship::isFriend, true},
    };
    for (const auto &c : cases) {
        const FriendSearchResult result{"uid-x", "x", QStringLiteral("x@example.com"), c.relationship};
        EXPECT_EQ(FriendsText::shownResultEmail(result).has_value(), c.shown) << int(c.relationship);
    }
    // A request sent and not answered names the person, never their address.
    EXPECT_EQ(FriendsText::sentRequestName(QStringLiteral("kai")), u"@kai");
    // An empty name gives the general word and not a bare "@".
    EXPECT_EQ(FriendsText::sentRequestName(QString()), FriendsText::someone);
}

TEST(FriendsText, BlockedPeopleAreListedByNameWithoutRegardToCase)
{
    // A QHash has no fixed order, so the expected list can only come from the sorting. "Alice" and
    // "alice" are equal without regard to case, yet their order must still come out the same.
    const QHash<QString, QString> blocked{
        {"u1", "bob"}, {"u2", "Alice"}, {"u3", "alice"}, {"u4", ""}};
    QStringList shown;
    for (const FriendsText::BlockedPerson &person : FriendsText::sortedBlocked(blocked))
        shown.append(FriendsText::blockedName(person.username));
    // The order follows the stored names: the empty one comes first, then both spellings of alice,
    // then bob. Sorted by the shown words, "Someone" would come last, as "@" precedes letters.
    EXPECT_EQ(shown, (QStringList{"Someone", "@Alice", "@alice", "@bob"}));
}

TEST_F(FriendsViewTest, AMessageShownSoonAfterAnotherKeepsItsOwnTwoSeconds)
{
    FriendsController &controller = view->controller();
    controller.showMessage(FriendsText::accepted);
    // The first message would end at 2000 ms. The second starts at about 1200 and ends at about
    // 3200, and the check falls at about 2200, between the two ends.
    QTest::qWait(1200);
    controller.showMessage(FriendsText::blockFailed);
    // The first message's two seconds end here; the second stays.
    QTest::qWait(1000);
    EXPECT_EQ(controller.actionMessage(), FriendsText::blockFailed);
    // The message empties itself when its time is up, and the label hides with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.actionMessage(); }, 5000));
    EXPECT_FALSE(child<QLabel>("friendsMessage")->isVisible());
}
