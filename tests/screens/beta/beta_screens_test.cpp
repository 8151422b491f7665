// The administrators' screen against the stand-in (approvals and dismissals,
// a refused write in the middle, someone who isn't an administrator), its
// words, its keyed lists, and the paused screen covering the window.
#include "gates/beta_gate.h"
#include "gates/gate_records.h"
#include "gates/pause_gate.h"
#include "gates/seat_requests.h"
#include "kit/button_row_list.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "screens/beta/beta_admin_controller.h"
#include "screens/beta/beta_admin_delegates.h"
#include "screens/beta/beta_admin_text.h"
#include "screens/beta/beta_admin_view.h"
#include "screens/beta/beta_paused_view.h"
#include "screens/beta/lv_pause_gate.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kAdmin = QStringLiteral("ada@loomvale.test");

// The tests count on these values: the first owner request is the one that item(0) and row 0
// reach, the archive's cap of 10 is the base of each raise (10 + 25 = 35, 10 + 50 = 60), and the
// allow-list starts with a single entry that sorts after the first request's address.
const char *kBetaTree = R"({
  "invites": {"TAVR-OPEN-0001": {"archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                                 "driveFolderId": "folder-open"}},
  "archive_config": {"folder-open": {"contributorCap": 10}},
  "beta_config": {
    "appEnabled": true,
    "allowed_owners": {"zed_example_com": "zed@example.com"},
    "owner_requests": {
      "ann_example_com": {"email": "ann@example.com", "name": "Ann", "phone": "+1 555 0100",
                          "requestedAt": "2026-03-01T00:00:00Z", "source": "web"},
      "bob_example_com": {"email": "bob@example.com", "requestedAt": "2026-02-01T00:00:00Z"}},
    "seat_requests": {
      "folder-open": {"archiveName": "Open Air", "ownerEmail": "olga@loomvale.test", "contributors": 10,
                      "currentCap": 10, "driveFolderId": "folder-open"}}}
})";

class BetaScreensTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->setAdmins({kAdmin});
        cloud->seed(json(kBetaTree));
        signIn(QStringLiteral("ada"), kAdmin);
    }
    void signIn(const QString &uid, const QString &email)
    {
        session.signIn(uid, email, cloud->mintToken(uid, email));
    }
    static QJsonValue at(const QString &path) { return cloud->databaseAt(path); }
    // Counts the logged requests that aren't reads. The count runs from the last clearRequests(),
    // so a test clears the log before the step it wants to watch.
    static int writes()
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests())
            count += entry[QStringLiteral("method")].toString() != u"GET";
        return count;
    }
    // Runs the event loop until the condition holds or 20 seconds pass. Running out of time isn't
    // reported here, so the checks after a call have to fail on their own if the condition was
    // never met.
    static void settle(const std::function<bool()> &done)
    {
        QDeadlineTimer bound(std::chrono::seconds(20));
        while (!done() && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // Delivers what was posted by the last change, such as layout requests, before the caller
        // looks at the widgets.
        QCoreApplication::sendPostedEvents();
    }
    // A failed read also ends the wait: anything but "loading" counts, which is what lets the
    // dropped read of the switch be waited for like a good one.
    static bool loaded(BetaAdminController &c)
    {
        using Section = BetaAdminController::Section;
        return c.switchSection() != Section::loading;
    }
    // Joins the addresses in the model's order, so one comparison checks both which requests are
    // listed and how they are ordered.
    static QString ownerKeys(BetaAdminController &c)
    {
        QStringList keys;
        for (const BetaGate::AccessRequest &r : c.ownerRequests().items())
            keys << r.email;
        return keys.join(u',');
    }

    // From here the order of declaration matters. Members are initialised from top to bottom and
    // destroyed in reverse, and each one below is built from those above it: the database from the
    // client and the session, the records from the database, the gates from the records.
    HttpClient http;
    TestAccountSession session;
    // Built in a lambda so that the token provider is in place before the records take the
    // database. The provider asks the session whenever it is called, so a later signIn() counts
    // without a new client; with no valid token it hands over an empty string.
    DatabaseClient database = [this] {
        DatabaseClient client(http, cloud->databaseUrl());
        client.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        return client;
    }();
    GateRecords records{database};
    ManualClock clock;
    BetaGate gate{records, {kAdmin}, QStringLiteral("41"), clock};
    SeatRequests seats{records};
    BetaAdminServices services{gate, seats, session};
};

} // namespace

// The wording helpers alone, without a cloud: each must give a usable text for members that are
// missing or of the wrong type, since the records come from outside the app.
TEST(BetaAdminText, RowsFallBackWhereAMemberIsMissing)
{
    // The match is exact: "Web" with a capital and a missing source both fall back to the app's
    // badge.
    EXPECT_EQ(BetaAdminText::sourceBadge(QStringLiteral("web")), QStringLiteral("🌐 web"));
    for (const std::optional<QString> &source : {std::optional<QString>(QStringLiteral("app")),
                                                 std::optional<QString>(QStringLiteral("Web")),
                                                 std::optional<QString>()})
        EXPECT_EQ(BetaAdminText::sourceBadge(source), QStringLiteral("📱 app"));
    // The sign is added where it is missing and isn't doubled where it is there; an empty handle
    // stays empty instead of turning into a lone sign.
    EXPECT_EQ(BetaAdminText::instagramHandle(QStringLiteral("@ann")), QStringLiteral("@ann"));
    EXPECT_EQ(BetaAdminText::instagramHandle(QStringLiteral("ann")), QStringLiteral("@ann"));
    EXPECT_EQ(BetaAdminText::instagramHandle(QString()), QString());

    struct Case {
        const char *record;
        QString title;
        QString owner;
        QString counts;
    };
    // The second row has every member wrong or absent. A number for the name gives the record's
    // key as title, no owner gives an empty text, the text "7" isn't read as a number and counts
    // as 0, and the fractional cap 2.5 gives way to the default of 10.
    const Case cases[] = {
        {R"({"archiveName": "Open Air", "ownerEmail": "o@x.com", "contributors": 7, "currentCap": 25})",
         QStringLiteral("Open Air"), QStringLiteral("o@x.com"), QStringLiteral("7 contributors · cap 25")},
        {R"({"archiveName": 5, "contributors": "7", "currentCap": 2.5})", QStringLiteral("folder-k"), QString(),
         QStringLiteral("0 contributors · cap 10")},
    };
    for (const Case &c : cases) {
        const SeatRequests::Request request{QStringLiteral("folder-k"), jsonObject(c.record)};
        EXPECT_EQ(BetaAdminText::seatTitle(request), c.title);
        EXPECT_EQ(BetaAdminText::seatOwner(request), c.owner);
        EXPECT_EQ(BetaAdminText::seatCounts(request), c.counts);
    }

    // The sum must fit in 64 bits. Ten below the largest value, a raise of 10 lands exactly on it
    // and is allowed, while a raise of 25 would pass it by 15 and gives no value.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    EXPECT_EQ(BetaAdminText::raisedCap(25, 25), 50);
    EXPECT_EQ(BetaAdminText::raisedCap(largest - 10, 10), largest);
    EXPECT_EQ(BetaAdminText::raisedCap(largest - 10, 25), std::nullopt) << "a raise past 64 bits isn't offered";

    // The second argument says that an addition is under way. The text needs an at sign and
    // nothing more, so "ann@" is enough, but not while another addition runs.
    EXPECT_FALSE(BetaAdminText::canAdd(QStringLiteral("ann"), false));
    EXPECT_TRUE(BetaAdminText::canAdd(QStringLiteral("ann@"), false));
    EXPECT_FALSE(BetaAdminText::canAdd(QStringLiteral("ann@"), true));
    EXPECT_EQ(BetaAdminText::addedNote(QStringLiteral(" Ann@X.com ")), QStringLiteral("✅  ann@x.com  can now create archives"));
    EXPECT_EQ(BetaAdminText::capRaisedNote(50), QStringLiteral("✅ Cap raised to 50"));
    EXPECT_EQ(BetaAdminText::switchLabel(false), QStringLiteral("Beta is PAUSED for everyone"));
    EXPECT_EQ(BetaAdminText::seatHeader(2), QStringLiteral("Seat Requests (2)"));
    EXPECT_EQ(BetaAdminText::pendingHeader(std::nullopt), QStringLiteral("Pending Requests")) << "unread, uncounted";
}

// Follows one administrator through approve, raise and dismiss on a single controller, so each
// step starts from the lists the one before it left.
TEST_F(BetaScreensTest, AnAdministratorApprovesAnOwnerAndRaisesACap)
{
    BetaAdminController controller(services);
    runTask(controller.load());
    // The first request has to be at index 0, as the approval below takes it by position.
    EXPECT_EQ(ownerKeys(controller), QStringLiteral("ann@example.com,bob@example.com"));
    EXPECT_EQ(controller.seatRequests().rowCount(), 1);
    EXPECT_EQ(controller.allowList().items(), QStringList{QStringLiteral("zed@example.com")});
    EXPECT_EQ(controller.switchSection(), BetaAdminController::Section::loaded);

    // An approval is two writes, the address into the allow-list and the request's removal. Both
    // are checked in the database, then both lists in the controller, which has to follow without
    // another load() from here.
    runTask(controller.approve(controller.ownerRequests().item(0)));
    EXPECT_EQ(at(QStringLiteral("beta_config/allowed_owners/ann_example_com")), QJsonValue(QStringLiteral("ann@example.com")));
    EXPECT_TRUE(at(QStringLiteral("beta_config/owner_requests/ann_example_com")).isNull());
    EXPECT_EQ(ownerKeys(controller), QStringLiteral("bob@example.com"));
    // The new address goes in before the older one, so the list is kept in order and not simply
    // appended to.
    EXPECT_EQ(controller.allowList().items(),
              (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("zed@example.com")}));
    EXPECT_EQ(controller.note(), (BetaAdminController::Note{BetaAdminText::approvedNote(QStringLiteral("ann@example.com"))}));

    // The raise is an amount added to the current cap, not a new cap: 10 + 25 = 35.
    runTask(controller.raiseCap(controller.seatRequests().item(0), 25));
    EXPECT_EQ(at(QStringLiteral("archive_config/folder-open/contributorCap")), QJsonValue(35));
    // That was the only seat request, so the whole branch is gone with it.
    EXPECT_TRUE(at(QStringLiteral("beta_config/seat_requests")).isNull());
    EXPECT_EQ(controller.seatRequests().rowCount(), 0);
    EXPECT_EQ(controller.note().text, QStringLiteral("✅ Cap raised to 35"));

    // Dismissals remove the request alone and leave the note.
    runTask(controller.dismissRequest(controller.ownerRequests().item(0)));
    // The other request is now at index 0 and was the last one, so its branch disappears too. The
    // next check tells a dismissal from an approval: the address must not have reached the
    // allow-list.
    EXPECT_TRUE(at(QStringLiteral("beta_config/owner_requests")).isNull());
    EXPECT_TRUE(at(QStringLiteral("beta_config/allowed_owners/bob_example_com")).isNull());
    EXPECT_EQ(controller.note().text, QStringLiteral("✅ Cap raised to 35"));
}

// Breaks one write of an action at a time. Whichever write fails, the request must stay in the
// database, so that the administrator can press the button again.
TEST_F(BetaScreensTest, ARefusedWriteKeepsTheRequestAndSaysSo)
{
    // One action with one failing write. An empty `unchanged` skips the check of a second record,
    // and a null `unchangedValue` means that the record must not exist at all.
    struct Case {
        const char *name;
        QString faultPath;
        std::function<QCoro::Task<>(BetaAdminController &)> act;
        QString note;
        QString stillThere; // the request that must remain
        QString unchanged;  // a record the failed answer must not have written
        QJsonValue unchangedValue;
    };
    // The second row is the half-done approval. The allow-list has already taken the address when
    // the removal fails, so its note differs from that of a refused approval, and there is no
    // unchanged record to name.
    const Case cases[] = {
        {"the allow-list write refused", QStringLiteral("/beta_config/allowed_owners/ann_example_com.json"),
         [](BetaAdminController &c) { return c.approve(c.ownerRequests().item(0)); },
         BetaAdminText::approveFailedNote(QStringLiteral("ann@example.com")),
         QStringLiteral("beta_config/owner_requests/ann_example_com"),
         QStringLiteral("beta_config/allowed_owners/ann_example_com"), QJsonValue()},
        {"the request's removal refused after the allow-list took it",
         QStringLiteral("/beta_config/owner_requests/ann_example_com.json"),
         [](BetaAdminController &c) { return c.approve(c.ownerRequests().item(0)); },
         BetaAdminText::approvedStillListedNote(QStringLiteral("ann@example.com")),
         QStringLiteral("beta_config/owner_requests/ann_example_com"), QString(), QJsonValue()},
        {"the cap write refused", QStringLiteral("/archive_config/folder-open/contributorCap.json"),
         [](BetaAdminController &c) { return c.raiseCap(c.seatRequests().item(0), 10); },
         BetaAdminText::capFailedNote(QStringLiteral("Open Air")), QStringLiteral("beta_config/seat_requests/folder-open"),
         QStringLiteral("archive_config/folder-open/contributorCap"), QJsonValue(10)},
        {"a seat request's dismissal refused", QStringLiteral("/beta_config/seat_requests/folder-open.json"),
         [](BetaAdminController &c) { return c.dismissSeatRequest(c.seatRequests().item(0)); },
         BetaAdminText::dismissFailedNote(), QStringLiteral("beta_config/seat_requests/folder-open"), QString(),
         QJsonValue()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree and a new controller for each row, as the approval in the second row does
        // write to the allow-list.
        cloud->seed(json(kBetaTree));
        BetaAdminController controller(services);
        runTask(controller.load());
        Fault refused = Fault::reply(c.faultPath, 503);
        // Narrows the fault to the write in question: a request is removed with DELETE, while an
        // allow-list entry or a cap is written with PUT. Without a method, a read of the same path
        // could meet the fault instead.
        refused.method = c.faultPath.contains(u"owner_requests") || c.faultPath.contains(u"seat_requests")
            ? QStringLiteral("DELETE")
            : QStringLiteral("PUT");
        // Injected after the load, so the lists are filled normally and the action has an item to
        // work on.
        cloud->injectFault(refused);
        runTask(c.act(controller));
        // The second member marks the note as a failure; the text alone would not prove that it is
        // shown as one.
        EXPECT_EQ(controller.note(), (BetaAdminController::Note{c.note, true}));
        EXPECT_TRUE(at(c.stillThere).isObject());
        if (!c.unchanged.isEmpty()) {
            EXPECT_EQ(at(c.unchanged), c.unchangedValue);
        }
        // Keeps a fault from reaching into the next row.
        cloud->clearFaults();
    }
}

// The refusal is the database's. The controller is driven directly, with no button hidden or
// disabled in the way, and still neither a list is read nor a record changed.
TEST_F(BetaScreensTest, SomeoneWhoIsntAnAdministratorReadsAndWritesNothing)
{
    signIn(QStringLiteral("olga"), QStringLiteral("olga@loomvale.test"));
    BetaAdminController controller(services);
    runTask(controller.load());
    using Section = BetaAdminController::Section;
    EXPECT_EQ(controller.ownerRequestsSection(), Section::failed);
    EXPECT_EQ(controller.seatRequestsSection(), Section::failed);
    EXPECT_EQ(controller.allowListSection(), Section::failed);
    EXPECT_EQ(controller.ownerRequests().rowCount(), 0);
    EXPECT_EQ(controller.switchSection(), Section::loaded) << "everyone reads the switch";

    // The lists are empty for this account, so the requests are made by hand to get past them and
    // try the writes themselves.
    const BetaGate::AccessRequest ann{QStringLiteral("ann@example.com")};
    runTask(controller.approve(ann));
    EXPECT_TRUE(controller.note().failure);
    runTask(controller.raiseCap(SeatRequests::Request{QStringLiteral("folder-open"), {}}, 50));
    EXPECT_TRUE(controller.note().failure);
    runTask(controller.flipSwitch(false));
    EXPECT_TRUE(controller.appEnabled()) << "a refused flip shows the switch as it is";
    // Compares the whole tree, which also catches a write to a record that no check above thought
    // of.
    EXPECT_EQ(cloud->database(), json(kBetaTree));
}

// Showing the stored value moves the toggle, and a toggle that moves can look like one the user
// clicked. This guards against the screen writing back what it has just read.
TEST_F(BetaScreensTest, AReloadNeverWritesTheSwitch)
{
    struct Case {
        const char *name;
        const char *stored;
        bool dropped;
        bool checked;
        bool enabled;
    };
    // In the last row the stored value is false but can't be read. The toggle then stays on and is
    // disabled, so an unknown state neither looks like a pause nor can be flipped.
    const Case cases[] = {
        {"paused", "false", false, false, true},
        {"live", "true", false, true, true},
        {"unread", "false", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The JSON objects are values: `config` is a copy, and the change reaches the tree only
        // once it is inserted again.
        QJsonObject tree = json(kBetaTree).toObject();
        QJsonObject config = tree[u"beta_config"].toObject();
        config.insert(QStringLiteral("appEnabled"), json(c.stored));
        tree.insert(QStringLiteral("beta_config"), config);
        cloud->seed(tree);
        // Cleared before the view exists, because the view starts its first load by itself and any
        // write of that load must count.
        cloud->clearRequests();
        if (c.dropped) {
            Fault dropped;
            dropped.pathPattern = QStringLiteral("/beta_config/appEnabled.json");
            dropped.action = Fault::Action::Drop;
            cloud->injectFault(dropped);
        }
        BetaAdminView view(services);
        settle([&] { return loaded(view.controller()); });
        auto *toggle = view.findChild<QAbstractButton *>(QStringLiteral("killSwitch"));
        EXPECT_EQ(toggle->isChecked(), c.checked);
        EXPECT_EQ(toggle->isEnabled(), c.enabled);
        EXPECT_EQ(writes(), 0);
        // Loads once more with the toggle already set, the case where a value read from the
        // database meets an existing state of the button.
        runTask(view.controller().load());
        EXPECT_EQ(writes(), 0);
        cloud->clearFaults();
    }

    // The administrator's own flip is written.
    cloud->seed(json(kBetaTree));
    BetaAdminView view(services);
    settle([&] { return loaded(view.controller()); });
    // The question is looked up directly after the click returns, so it has to be open without a
    // loop of its own that blocks here.
    view.findChild<QAbstractButton *>(QStringLiteral("killSwitch"))->click();
    view.findChild<QPushButton *>(QStringLiteral("pauseConfirm"))->click();
    settle([&] { return at(QStringLiteral("beta_config/appEnabled")) == QJsonValue(false); });
    EXPECT_EQ(at(QStringLiteral("beta_config/appEnabled")), QJsonValue(false));
    EXPECT_EQ(view.findChild<QAbstractButton *>(QStringLiteral("killSwitch"))->text(),
              BetaAdminText::switchLabel(false));
}

// Presses the buttons where the user sees them. They are drawn by the delegates and are no
// widgets, so the test asks a delegate for their rectangles and clicks in the list's viewport.
TEST_F(BetaScreensTest, TheScreensButtonsAnswerTheirRows)
{
    BetaAdminView view(services);
    // The size and show() give the lists a layout; the rectangles below are computed from the
    // rows' places on the screen.
    view.resize(900, 1400);
    view.show();
    settle([&] { return loaded(view.controller()); });
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("ownerRequestsHeader"))->text(), QStringLiteral("Pending Requests (2)"));

    QListView *owners = view.ownerRequestList();
    auto *delegate = static_cast<BetaRowDelegate *>(owners->itemDelegate());
    const QModelIndex first = owners->model()->index(0, 0);
    const QRect approve = delegate->buttons(owners->visualRect(first), first).at(OwnerRequestDelegate::approveButton);
    QTest::mouseClick(owners->viewport(), Qt::LeftButton, {}, approve.center());
    // No note is shown before the first action, so any text means that the approval has ended.
    settle([&] { return !view.controller().note().text.isEmpty(); });
    EXPECT_EQ(at(QStringLiteral("beta_config/allowed_owners/ann_example_com")), QJsonValue(QStringLiteral("ann@example.com")));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("betaAdminNote"))->text(),
              BetaAdminText::approvedNote(QStringLiteral("ann@example.com")));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("ownerRequestsHeader"))->text(), QStringLiteral("Pending Requests (1)"));
    // Lets the layout take up the removed row before the heights are compared.
    QCoreApplication::processEvents();
    auto *ownerCard = view.findChild<QWidget *>(QStringLiteral("ownerRequestsCard"));
    EXPECT_EQ(ownerCard->height(), ownerCard->layout()->totalHeightForWidth(ownerCard->width()))
        << "the card shrinks to its rows, leaving no empty bands";

    QListView *seatsList = view.seatRequestList();
    const QModelIndex seat = seatsList->model()->index(0, 0);
    // The third button adds 50, which makes 60 of the stored 10.
    const QRect plusFifty = static_cast<BetaRowDelegate *>(seatsList->itemDelegate())->buttons(seatsList->visualRect(seat), seat).at(2);
    QTest::mouseClick(seatsList->viewport(), Qt::LeftButton, {}, plusFifty.center());
    // The approval's note is still on show, so waiting for any text would end at once; only the
    // cap's note has this word.
    settle([&] { return view.controller().note().text.contains(u"Cap"); });
    EXPECT_EQ(at(QStringLiteral("archive_config/folder-open/contributorCap")), QJsonValue(60));
    // With its last request answered, the card is hidden and not left standing empty.
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("seatRequestsCard"))->isVisible());

    // "Add" runs only with an at sign; the field empties once the address is listed.
    auto *entry = view.findChild<QLineEdit *>(QStringLiteral("allowListEntry"));
    auto *add = view.findChild<QAbstractButton *>(QStringLiteral("allowListAdd"));
    // The leading space and the capitals are there on purpose: the stored address further down is
    // trimmed and in lower case.
    QTest::keyClicks(entry, QStringLiteral(" Cy"));
    EXPECT_FALSE(add->isEnabled());
    cloud->clearRequests();
    QTest::keyClick(entry, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(writes(), 0) << "Return adds only what \"Add\" would";
    QTest::keyClicks(entry, QStringLiteral("@Example.com"));
    EXPECT_TRUE(add->isEnabled());
    QTest::keyClick(entry, Qt::Key_Return);
    // The field is emptied at the end of a successful addition, which makes it the sign to wait
    // for.
    settle([&] { return entry->text().isEmpty(); });
    EXPECT_EQ(at(QStringLiteral("beta_config/allowed_owners/cy_example_com")), QJsonValue(QStringLiteral("cy@example.com")));
    EXPECT_EQ(view.controller().note().text, QStringLiteral("✅  cy@example.com can now create archives"));
}

// The buttons in a row can't take the keyboard focus themselves, so the list keeps track of the
// focused one. This test walks through the whole path with keys alone.
TEST_F(BetaScreensTest, TheKeyboardReachesAndPressesEveryRowButton)
{
    BetaAdminView view(services);
    view.resize(900, 1400);
    view.show();
    view.activateWindow();
    // Focus works only in an active window, so without this every key below would go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    settle([&] { return loaded(view.controller()); });

    // Tab comes into a row at its first button; the arrows move between the
    // buttons and the rows; Return and Space press the focused one.
    ButtonRowList *owners = view.ownerRequestList();
    // Starts from the switch, which has to stand right before the owner requests in the tab order.
    view.findChild<QAbstractButton *>(QStringLiteral("killSwitch"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), owners);
    const QModelIndex ann = owners->model()->index(0, 0);
    EXPECT_EQ(owners->focusedButton(ann), OwnerRequestDelegate::approveButton);
    QTest::keyClick(owners, Qt::Key_Right);
    EXPECT_EQ(owners->focusedButton(ann), OwnerRequestDelegate::dismissButton);
    // Back to the first button, then down a row; the focus moves with the current row and leaves
    // the old one, which now reports -1.
    QTest::keyClick(owners, Qt::Key_Left);
    QTest::keyClick(owners, Qt::Key_Down);
    EXPECT_EQ(owners->focusedButton(ann), -1) << "only the current row shows the focus";
    const QModelIndex bob = owners->model()->index(1, 0);
    EXPECT_EQ(owners->focusedButton(bob), OwnerRequestDelegate::approveButton);
    // Within a row Tab goes to the next button and doesn't leave the list yet.
    QTest::keyClick(owners, Qt::Key_Tab);
    EXPECT_EQ(owners->focusedButton(bob), OwnerRequestDelegate::dismissButton);
    QTest::keyClick(owners, Qt::Key_Return);
    settle([&] { return !at(QStringLiteral("beta_config/owner_requests/bob_example_com")).isObject(); });
    EXPECT_TRUE(at(QStringLiteral("beta_config/owner_requests/bob_example_com")).isNull());
    EXPECT_TRUE(at(QStringLiteral("beta_config/allowed_owners/bob_example_com")).isNull()) << "dismissed, not approved";
    // Waits for the list itself, not just the database, to lose the row, as the next keys go to
    // the row that remains.
    settle([&] { return owners->model()->rowCount() == 1; });

    // Past a row's last button, Tab leaves the list for the seat requests.
    ASSERT_EQ(QApplication::focusWidget(), owners);
    QTest::keyClick(owners, Qt::Key_Right);
    QTest::keyClick(owners, Qt::Key_Tab);
    ButtonRowList *seatsList = view.seatRequestList();
    ASSERT_EQ(QApplication::focusWidget(), seatsList);
    // One step to the right is the second button, so Space raises the cap from 10 to 35.
    QTest::keyClick(seatsList, Qt::Key_Right);
    QTest::keyClick(seatsList, Qt::Key_Space);
    settle([&] { return at(QStringLiteral("archive_config/folder-open/contributorCap")) == QJsonValue(35); });
    EXPECT_EQ(at(QStringLiteral("archive_config/folder-open/contributorCap")), QJsonValue(35)) << "\"+25\"";
}

// A click needs both halves on the same button, as with an ordinary push button, so that a press
// can still be taken back by dragging away.
TEST_F(BetaScreensTest, AButtonIsPressedOnlyByAPressAndAReleaseOnIt)
{
    BetaAdminView view(services);
    view.resize(900, 1400);
    view.show();
    settle([&] { return loaded(view.controller()); });
    ButtonRowList *owners = view.ownerRequestList();
    const QModelIndex ann = owners->model()->index(0, 0);
    const QList<QRect> boxes =
        static_cast<BetaRowDelegate *>(owners->itemDelegate())->buttons(owners->visualRect(ann), ann);
    const QPoint approve = boxes.at(OwnerRequestDelegate::approveButton).center();
    const QPoint dismiss = boxes.at(OwnerRequestDelegate::dismissButton).center();
    QSignalSpy pressed(owners, &ButtonRowList::buttonPressed);

    // Three ways that must not count: a press dragged to the neighbour, a release with no press
    // before it, and a press that starts beside the button and ends on it. The point 40 pixels to
    // the left has to lie outside the button for the last one.
    QTest::mousePress(owners->viewport(), Qt::LeftButton, {}, approve);
    QTest::mouseRelease(owners->viewport(), Qt::LeftButton, {}, dismiss);
    QTest::mouseRelease(owners->viewport(), Qt::LeftButton, {}, approve);
    QTest::mousePress(owners->viewport(), Qt::LeftButton, {}, approve - QPoint(40, 0));
    QTest::mouseRelease(owners->viewport(), Qt::LeftButton, {}, approve);
    EXPECT_EQ(pressed.size(), 0) << "a release that ends a press elsewhere presses nothing";

    QTest::mousePress(owners->viewport(), Qt::LeftButton, {}, dismiss);
    QTest::mouseRelease(owners->viewport(), Qt::LeftButton, {}, dismiss);
    ASSERT_EQ(pressed.size(), 1);
    // The signal carries the row and the number of the button within it, which is all that the
    // receiver has to tell the actions apart by.
    EXPECT_EQ(pressed.at(0).at(0).value<QModelIndex>(), ann);
    EXPECT_EQ(pressed.at(0).at(1), int(OwnerRequestDelegate::dismissButton));
}

// Pausing shuts out everyone, so it takes a confirmation; switching on again doesn't.
TEST_F(BetaScreensTest, PausingAsksFirstAndCancelWritesNothing)
{
    BetaAdminView view(services);
    view.show();
    settle([&] { return loaded(view.controller()); });
    auto *toggle = view.findChild<QAbstractButton *>(QStringLiteral("killSwitch"));
    cloud->clearRequests();
    const auto askToPause = [&] {
        // A closed question is deleted later, from the event loop. Deleting it now keeps
        // findChild() from returning the old box in place of a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        toggle->click();
        return view.findChild<QMessageBox *>(QStringLiteral("pauseQuestion"));
    };

    QMessageBox *question = askToPause();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), QStringLiteral("Pause Loomvale for everyone?"));
    auto *cancel = question->findChild<QPushButton *>(QStringLiteral("pauseCancel"));
    // With Cancel as the default, a Return pressed without reading doesn't pause the app.
    EXPECT_EQ(question->defaultButton(), cancel);
    EXPECT_TRUE(toggle->isChecked()) << "the switch stays on while the question is open";
    cancel->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), BetaAdminText::switchLabel(true));
    EXPECT_EQ(writes(), 0);

    question = askToPause();
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton *>(QStringLiteral("pauseConfirm"))->click();
    settle([&] { return at(QStringLiteral("beta_config/appEnabled")) == QJsonValue(false); });
    EXPECT_EQ(at(QStringLiteral("beta_config/appEnabled")), QJsonValue(false));
    // The toggle moves only after the confirmation, unlike an ordinary toggle that moves with the
    // click.
    EXPECT_FALSE(toggle->isChecked());

    // Switching back on needs no question.
    EXPECT_EQ(askToPause(), nullptr);
    settle([&] { return at(QStringLiteral("beta_config/appEnabled")) == QJsonValue(true); });
    EXPECT_EQ(at(QStringLiteral("beta_config/appEnabled")), QJsonValue(true));
}

// An addition that is overtaken by a new session must end without a note, yet must not leave the
// form locked.
TEST_F(BetaScreensTest, AChangeOfSessionDuringAnAdditionGivesAddBack)
{
    BetaAdminController controller(services);
    runTask(controller.load());
    controller.setNewEmail(QStringLiteral("cy@example.com"));
    // The coroutine runs up to its first wait before it returns here, so the controller is already
    // at work and "Add" is off.
    QCoro::Task<> adding = controller.addEmail();
    ASSERT_TRUE(controller.isWorking());
    EXPECT_FALSE(controller.canAdd());
    // The same account signs in again. It still counts as another session, so the check can't rest
    // on the address alone.
    signIn(QStringLiteral("ada"), kAdmin);
    // A task can be moved but not copied; this runs the interrupted addition to its end.
    runTask(std::move(adding));
    EXPECT_FALSE(controller.isWorking());
    // The typed address must have survived too, since "Add" needs an at sign in the field.
    EXPECT_TRUE(controller.canAdd());
    EXPECT_TRUE(controller.note().text.isEmpty()) << "nothing of the old session is shown";
}

// The same paused beta seen twice, first signed out and then as the administrator, with one gate
// and one cover for both.
TEST_F(BetaScreensTest, ThePausedScreenCoversTheContentForAllButAdministrators)
{
    cloud->seed(json(R"({"beta_config": {"appEnabled": false}})"));
    session.signOut();
    PauseGate pause(PauseGate::Dependencies{session, gate, {kAdmin}});
    auto *content = new QLabel(QStringLiteral("The shell"));
    LVPauseGate cover(pause, content);
    cover.show();
    runTask(pause.check());
    // The content is disabled as well as covered, so the keyboard can't reach what lies behind the
    // paused screen.
    EXPECT_FALSE(content->isEnabled());
    EXPECT_TRUE(cover.pausedView()->isVisible());
    EXPECT_EQ(cover.pausedView()->findChild<QLabel *>(QStringLiteral("pausedMessage"))->text(),
              QStringLiteral("The beta is paused for maintenance.\nBack soon — your archives and uploads are safe."));

    signIn(QStringLiteral("ada"), kAdmin);
    // Checks again for the new session; the first answer was for someone signed out.
    runTask(pause.check());
    EXPECT_TRUE(content->isEnabled());
    EXPECT_FALSE(cover.pausedView()->isVisible());
}
