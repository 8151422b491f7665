// The friend picker: its list, search and choices without widgets, and the
// sheet driven by mouse and keyboard as the user would.
#include "account/username_service.h"
#include "kit/text_share_sheet.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "platform/sleep_inhibitor.h"
#include "platform/ui_application.h"
#include "screens/social/friend_filter_model.h"
#include "screens/social/friend_list_model.h"
#include "screens/social/friend_picker_controller.h"
#include "screens/social/friend_picker_sheet.h"
#include "support/manual_clock.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The uid and the address are derived from the name, so tests can write them out by hand. The
// search also matches the address, which is why it has to differ from the plain username.
FriendRecord friendNamed(const QString &username)
{
    return FriendRecord{QStringLiteral("uid-") + username, username, username + QStringLiteral("@example.com"),
                        QStringLiteral("2026-01-01T00:00:00Z")};
}

TaggedFriend taggedOf(const QString &username)
{
    return TaggedFriend{QStringLiteral("uid-") + username, username, QString()};
}

// Repeated names are passed on as they are, which lets a test hand the controller a duplicate.
QList<FriendRecord> friendsNamed(const QStringList &usernames)
{
    QList<FriendRecord> friends;
    for (const QString &username : usernames)
        friends.append(friendNamed(username));
    return friends;
}

QStringList uidsOf(const QList<FriendRecord> &friends)
{
    QStringList uids;
    for (const FriendRecord &record : friends)
        uids.append(record.uid);
    return uids;
}

// Reads the filtered model row by row, as a view would, so both the filter and the order of the
// rows are part of what is compared.
QStringList shownUsernames(const FriendPickerController &controller)
{
    QStringList names;
    const FriendFilterModel &shown = controller.shown();
    for (int row = 0; row < shown.rowCount(); ++row)
        names.append(shown.index(row, 0).data(FriendListModel::UsernameRole).toString());
    return names;
}

class FriendPickerTest : public ::testing::Test {
protected:
    FriendPickerServices services() { return {usernames, config, application}; }

    template <typename T>
    static T *child(QWidget *parent, const char *name)
    {
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        // ASSERT can't be used in a function that returns a value, so a missing child is only
        // recorded here, with its name, and null is returned. Callers that must not go on with
        // null need an ASSERT of their own.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The order of these members matters. The database is built on http, and the username service
    // on the database, session, defaults and clock, so each must be declared after what it uses;
    // they are destroyed in reverse.
    HttpClient http;
    DatabaseClient database{http, QUrl(QStringLiteral("http://127.0.0.1:9/"))};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    UsernameService usernames{database, session, local.defaults(), clock};
    AppConfig config = [] {
        AppConfig settings;
        settings.storeUrl = QUrl(QStringLiteral("https://example.com/testflight"));
        settings.betaInviteUrl = QUrl(QStringLiteral("https://example.com/beta"));
        return settings;
    }();
    UIApplication application{std::make_unique<ScreenSaverInhibitor>()};
};
} // namespace

TEST_F(FriendPickerTest, TaggedFriendsCantBeChosenAndDoneFollowsTheListsOrder)
{
    // Carol is tagged already; Zed is tagged but no friend, so not listed.
    FriendPickerController controller(friendsNamed({QStringLiteral("ann"), QStringLiteral("bo"), QStringLiteral("carol"),
                                                    QStringLiteral("dee"), QStringLiteral("ann")}),
                                      {taggedOf(QStringLiteral("carol")), taggedOf(QStringLiteral("zed"))});
    EXPECT_EQ(shownUsernames(controller),
              (QStringList{QStringLiteral("ann"), QStringLiteral("bo"), QStringLiteral("carol"), QStringLiteral("dee")}))
        << "one row per friend";
    // This is the full list, whereas shown() is the list after the search. Carol has a row in
    // both, but it is disabled.
    const FriendListModel &rows = controller.friends();
    EXPECT_FALSE(rows.flags(rows.index(rows.rowOf(QStringLiteral("uid-carol")))).testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(controller.canFinish());

    QSignalSpy chosenChanges(&controller, &FriendPickerController::chosenChanged);
    // Toggling a tagged friend or an unknown uid changes nothing and emits no signal, so a
    // listener never hears of a change that didn't happen.
    controller.toggle(QStringLiteral("uid-carol"));
    controller.toggle(QStringLiteral("uid-zed"));
    EXPECT_TRUE(controller.chosenUids().isEmpty());
    EXPECT_EQ(chosenChanges.size(), 0);

    // Dee is chosen before Ann, and Bo is toggled twice and so is out again. The result is Ann
    // then Dee, in the order of the list and not of the clicks.
    controller.toggle(QStringLiteral("uid-dee"));
    controller.toggle(QStringLiteral("uid-ann"));
    controller.toggle(QStringLiteral("uid-bo"));
    controller.toggle(QStringLiteral("uid-bo"));
    EXPECT_TRUE(controller.canFinish());
    EXPECT_EQ(uidsOf(controller.chosenFriends()), (QStringList{QStringLiteral("uid-ann"), QStringLiteral("uid-dee")}));
    EXPECT_TRUE(rows.index(rows.rowOf(QStringLiteral("uid-ann"))).data(FriendListModel::ChosenRole).toBool());
    EXPECT_FALSE(rows.index(rows.rowOf(QStringLiteral("uid-bo"))).data(FriendListModel::ChosenRole).toBool());

    controller.toggle(QStringLiteral("uid-ann"));
    controller.toggle(QStringLiteral("uid-dee"));
    EXPECT_FALSE(controller.canFinish()) << "taking the last one out disables Done again";
}

TEST_F(FriendPickerTest, TheSearchNarrowsTheRowsAndKeepsWhatWasChosen)
{
    FriendPickerController controller(friendsNamed({QStringLiteral("anna"), QStringLiteral("Bo.Annan"),
                                                    QStringLiteral("carl"), QStringLiteral("dana")}),
                                      {});
    // Carl is chosen before any search, so that the end of the test can show that filtering him
    // out doesn't drop him.
    controller.toggle(QStringLiteral("uid-carl"));
    struct Case {
        const char *typed;
        QStringList shown;
    };
    // Matching ignores case and looks anywhere in the name, so "an" finds "dana". A leading @ is
    // dropped, so "@ANN" searches for "ann", which "dana" lacks. An @ further in is kept and can
    // match the address, as in "carl@example". Blank input filters nothing.
    const Case cases[] = {
        {"an", {QStringLiteral("anna"), QStringLiteral("Bo.Annan"), QStringLiteral("dana")}},
        {"@ANN", {QStringLiteral("anna"), QStringLiteral("Bo.Annan")}},
        {"bo.", {QStringLiteral("Bo.Annan")}},
        {"carl@example", {QStringLiteral("carl")}},
        {"zz", {}},
        {"  ", {QStringLiteral("anna"), QStringLiteral("Bo.Annan"), QStringLiteral("carl"), QStringLiteral("dana")}},
    };
    for (const Case &c : cases) {
        // One controller takes all the queries in turn, so each must fully replace the one before.
        // The blank query also shows that the rows come back after a search without matches.
        controller.setQuery(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownUsernames(controller), c.shown) << c.typed;
        EXPECT_EQ(controller.hasMatches(), !c.shown.isEmpty()) << c.typed;
    }
    // "anna" also matches "Bo.Annan", but choosing goes by uid, so only Anna is added. She is
    // listed before Carl although he was chosen first.
    controller.setQuery(QStringLiteral("anna"));
    controller.toggle(QStringLiteral("uid-anna"));
    // Carl is hidden by the search and still chosen.
    EXPECT_EQ(uidsOf(controller.chosenFriends()), (QStringList{QStringLiteral("uid-anna"), QStringLiteral("uid-carl")}));
}

TEST_F(FriendPickerTest, TheKeyboardSearchesMovesChoosesAndFinishes)
{
    FriendPickerSheet sheet(services(),
                            friendsNamed({QStringLiteral("anna"), QStringLiteral("bo"), QStringLiteral("dana"),
                                          QStringLiteral("hank")}),
                            {taggedOf(QStringLiteral("anna"))});
    sheet.resize(860, 640);
    sheet.show();
    // Keyboard focus can only be checked in a window that is on screen, so the test stops here if
    // the sheet never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QSignalSpy chosen(&sheet, &FriendPickerSheet::friendsChosen);
    QSignalSpy closing(&sheet, &FriendPickerSheet::closeRequested);
    auto *search = child<QLineEdit>(&sheet, "pickerSearch");
    auto *list = child<QListView>(&sheet, "pickerList");
    auto *done = child<QPushButton>(&sheet, "pickerDone");

    sheet.setFocus();
    // Focus given to the sheet goes on to the search field, so the user can type at once.
    EXPECT_TRUE(search->hasFocus());
    QTest::keyClicks(search, QStringLiteral("an"));
    EXPECT_EQ(list->model()->rowCount(), 3) << "anna, dana and hank";
    // Return does nothing while nothing is chosen.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(closing.size(), 0);
    EXPECT_FALSE(done->isEnabled());

    // Down enters the list on the first row that can be chosen (anna is tagged).
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex().data(FriendListModel::UsernameRole).toString(), u"dana");
    // Down moves to hank, and Space chooses him. The first Up returns to dana and the second stays
    // there, because the only row above is the disabled one. The Space after that chooses dana.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().data(FriendListModel::UsernameRole).toString(), u"dana")
        << "the tagged row is passed over";
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(done->isEnabled());

    // Typing in the list goes on in the search field.
    QTest::keyClick(list, Qt::Key_K);
    EXPECT_EQ(search->text(), u"ank");
    EXPECT_TRUE(search->hasFocus());
    // The typed K was added to "an", and "ank" leaves hank as the only row. Dana is now hidden but
    // still chosen.
    EXPECT_EQ(list->model()->rowCount(), 1);

    // Return finishes with all that was chosen, including dana, whom the search hides. She comes
    // first, following the list, although hank was chosen before her.
    QTest::keyClick(search, Qt::Key_Return);
    // An ASSERT, because the next line reads the first emission and would go out of range without
    // one.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(uidsOf(chosen.at(0).at(0).value<QList<FriendRecord>>()),
              (QStringList{QStringLiteral("uid-dana"), QStringLiteral("uid-hank")}));
    EXPECT_EQ(closing.size(), 1);
}

TEST_F(FriendPickerTest, ClicksChooseRowsAndCancelHandsBackNothing)
{
    FriendPickerSheet sheet(services(), friendsNamed({QStringLiteral("anna"), QStringLiteral("bo")}),
                            {taggedOf(QStringLiteral("anna"))});
    sheet.resize(860, 640);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QSignalSpy chosen(&sheet, &FriendPickerSheet::friendsChosen);
    QSignalSpy closing(&sheet, &FriendPickerSheet::closeRequested);
    auto *list = child<QListView>(&sheet, "pickerList");
    // An item view takes its mouse events on the viewport, and visualRect is in the viewport's
    // coordinates, so the click has to be sent there and not to the list itself.
    const auto clickRow = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    };
    clickRow(0);
    EXPECT_TRUE(sheet.controller().chosenUids().isEmpty()) << "a tagged row doesn't react";
    clickRow(1);
    EXPECT_EQ(sheet.controller().chosenUids(), QSet<QString>{QStringLiteral("uid-bo")});
    child<QPushButton>(&sheet, "pickerCancel")->click();
    // Cancel emits closeRequested just as finishing does. Only the absence of friendsChosen tells
    // the two apart.
    EXPECT_EQ(closing.size(), 1);
    EXPECT_EQ(chosen.size(), 0);
}

TEST_F(FriendPickerTest, WithoutFriendsItShowsTheEmptyStateAndTheInvitation)
{
    // The tagged person isn't a friend, so there is still no row to show and the empty state
    // applies.
    FriendPickerSheet sheet(services(), {}, {taggedOf(QStringLiteral("anna"))});
    sheet.resize(860, 640);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // isVisible is true only if all the parents are shown as well, so these checks need the sheet
    // to be on screen first.
    EXPECT_TRUE(child<QWidget>(&sheet, "pickerEmpty")->isVisible());
    EXPECT_FALSE(child<QListView>(&sheet, "pickerList")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(&sheet, "pickerSearch")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&sheet, "pickerDone")->isEnabled());

    // Nobody has a username here: the invitation is worded for that.
    child<QPushButton>(&sheet, "pickerInvite")->click();
    // Found among the sheet's own children, and reached while the share sheet is still open: the
    // click on the invite button returns without waiting for it to close.
    auto *share = child<TextShareSheet>(&sheet, "pickerInviteSheet");
    // child records a missing widget but carries on, so this stops the test before the null
    // pointer is used.
    ASSERT_NE(share, nullptr);
    const QString text = share->findChild<QLabel *>(QStringLiteral("shareText"))->text();
    EXPECT_TRUE(text.startsWith(u"Your friend wants to connect on Loomvale!"));
    EXPECT_TRUE(text.contains(u"2. Add them as a friend"));
    share->reject();
}
