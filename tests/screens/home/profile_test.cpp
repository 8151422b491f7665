// The profile sheet against the stand-in cloud: the phone number belongs to
// the user who typed it, and deleting the account changes nothing on this
// computer until the backend confirmed it; then the sheet closes and the
// usual sign-out clears what the computer kept of the account.
#include "app/root_fixture.h"

#include "kit/elided_label.h"
#include "model/archive_manager.h"
#include "screens/home/home_controller.h"
#include "screens/home/profile_text.h"
#include "screens/home/profile_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kDemoUid = QStringLiteral("100000000000000000001");
const QString kDeletePath = QStringLiteral("/functions/deleteAccount");

bool showsIn(QWidget &view, const char *name)
{
    auto *widget = view.findChild<QWidget *>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(&view);
}

} // namespace

// Only a 200 whose body is an object with "ok" the Boolean true confirms.
TEST(ProfileText, OnlyA200WithOkTrueConfirmsTheDeletion)
{
    struct Case {
        int status;
        const char *body;
        bool confirmed;
    } const cases[] = {
        {200, R"({"ok": true})", true},
        {200, R"({"ok": true, "note": "bye"})", true},
        {200, R"({"ok": false})", false},
        {200, R"({"ok": "true"})", false},
        {200, R"({"ok": 1})", false},
        {200, R"({})", false},
        {200, R"([{"ok": true}])", false},
        {200, "not json", false},
        {201, R"({"ok": true})", false},
        {204, "", false},
        {500, R"({"ok": true})", false},
        {0, "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProfileText::deletionConfirmed(c.status, c.body), c.confirmed) << c.status << " " << c.body;
}

class ProfileTest : public RootFixture {
protected:
    void TearDown() override
    {
        delete sheet;
        RootFixture::TearDown();
    }

    // The sheet as the home screen opens it, through the root's factory.
    ProfileView &openSheet()
    {
        delete sheet;
        sheet = root->sheetFactories().at(HomeSheet::Profile)(&window, {});
        return *sheet->findChild<ProfileView *>();
    }

    // "Delete my account", then the confirmation's destructive answer.
    static void deleteAndConfirm(ProfileView &view)
    {
        QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("profileDelete")), Qt::LeftButton);
        auto *box = view.findChild<QMessageBox *>(QStringLiteral("profileDeleteConfirmation"));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->defaultButton(), box->findChild<QPushButton *>(QStringLiteral("profileCancelDelete")));
        box->findChild<QPushButton *>(QStringLiteral("profileConfirmDelete"))->click();
    }

    static int deletionRequests()
    {
        int count = 0;
        for (const QJsonValue &request : cloud->requests())
            count += request.toObject().value(QStringLiteral("path")).toString() == kDeletePath;
        return count;
    }

    // The demo user with a username, an owner connection and an archive on
    // this computer; another user's records beside them.
    void seedTwoUsers()
    {
        cloud->seed(json(R"({
          "users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test", "username": "demo"}},
                    "200000000000000000002": {"profile": {"email": "olga@loomvale.test", "username": "olga"},
                                              "friends": {"100000000000000000001": true}}},
          "usernames": {"demo": {"uid": "100000000000000000001"}, "olga": {"uid": "200000000000000000002"}},
          "backend": {"owners": {"demo_loomvale_test": {"drive": true, "uid": "100000000000000000001"},
                                 "olga_loomvale_test": {"drive": true, "uid": "200000000000000000002"}}}
        })"));
    }

    QWidget window;
    QPointer<LVSheetFrame> sheet;
};

// The number is stored trimmed for the user who saved it (the field keeps
// what was typed); another account on this computer starts with an empty
// field and keeps its own.
TEST_F(ProfileTest, ThePhoneNumberBelongsToTheUserWhoSavedIt)
{
    LVAppRoot &r = makeRoot();
    ASSERT_TRUE(startSignedIn());
    ProfileView &view = openSheet();
    auto *field = view.findChild<QLineEdit *>(QStringLiteral("profilePhoneField"));
    EXPECT_FALSE(showsIn(view, "profilePhoneSave"));
    QTest::keyClicks(field, QStringLiteral("+1 555 0100 "));
    // Return saves nothing and leaves the sheet open.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(r.defaults().string(ProfileText::phoneNumberKey(kDemoUid)).has_value());
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(showsIn(view, "profilePhoneSave"));
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("profilePhoneSave")), Qt::LeftButton);
    EXPECT_EQ(r.defaults().string(ProfileText::phoneNumberKey(kDemoUid)), QStringLiteral("+1 555 0100"));
    EXPECT_EQ(field->text(), u"+1 555 0100 ");
    EXPECT_TRUE(showsIn(view, "profilePhoneSaved"));

    r.commands().post(QStringLiteral("signout"));
    ASSERT_TRUE(waitUntil([&] { return !r.auth().isSignedIn(); }));
    const QJsonObject olga{{QStringLiteral("uid"), QStringLiteral("200000000000000000002")},
                           {QStringLiteral("email"), QStringLiteral("olga@loomvale.test")},
                           {QStringLiteral("name"), QStringLiteral("Olga")}};
    signInAs(olga);
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(openSheet().findChild<QLineEdit *>(QStringLiteral("profilePhoneField"))->text().isEmpty());
    EXPECT_EQ(r.defaults().string(ProfileText::phoneNumberKey(kDemoUid)), QStringLiteral("+1 555 0100"));

    // Escape closes the sheet.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !sheet; }));
}

// A failed or refused deletion keeps the sign-in, the local stores and the
// stand-in's records, and says so under the button, which comes back.
TEST_F(ProfileTest, ADeletionTheBackendDidNotConfirmClearsNothing)
{
    LVAppRoot &r = makeRoot();
    seedTwoUsers();
    ASSERT_TRUE(startSignedIn());
    Archive kept;
    kept.id = QUuid::createUuid();
    kept.name = QStringLiteral("Kept");
    r.archives().setMyArchives({kept});
    r.defaults().setString(ProfileText::phoneNumberKey(kDemoUid), QStringLiteral("+1 555 0100"));

    Fault dropped;
    dropped.pathPattern = kDeletePath;
    dropped.action = Fault::Action::Drop;
    dropped.remaining = 3; // a resent request must meet it too
    struct Case {
        const char *name;
        Fault fault;
    } const cases[] = {
        {"server error", Fault::reply(kDeletePath, 503, R"({"ok": true})")},
        {"ok false", Fault::reply(kDeletePath, 200, R"({"ok": false})")},
        {"ok as text", Fault::reply(kDeletePath, 200, R"({"ok": "true"})")},
        {"connection dropped", dropped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->injectFault(c.fault);
        ProfileView &view = openSheet();
        deleteAndConfirm(view);
        ASSERT_TRUE(waitUntil([&] { return showsIn(view, "profileDeleteError"); }));
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("profileDeleteError"))->text(), ProfileText::checkConnection);
        EXPECT_TRUE(showsIn(view, "profileDelete"));
        EXPECT_FALSE(showsIn(view, "profileDeleting"));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(r.auth().isSignedIn());
        EXPECT_EQ(r.archives().myArchives().size(), 1);
        EXPECT_EQ(r.defaults().string(SessionLifecycle::lastUidKey), kDemoUid);
        EXPECT_EQ(r.defaults().string(ProfileText::phoneNumberKey(kDemoUid)), QStringLiteral("+1 555 0100"));
        EXPECT_FALSE(cloud->databaseAt(QStringLiteral("users/") + kDemoUid).isNull());
    }
}

// Without a usable token nothing is sent, and the sheet asks to sign in again.
TEST_F(ProfileTest, WithoutASignInNothingIsSent)
{
    makeRoot();
    runTask(root->start());
    ProfileView &view = openSheet();
    EXPECT_EQ(view.findChild<ElidedLabel *>(QStringLiteral("profileEmailValue"))->fullText(), ProfileText::notSignedIn);
    deleteAndConfirm(view);
    ASSERT_TRUE(waitUntil([&] { return showsIn(view, "profileDeleteError"); }));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("profileDeleteError"))->text(), ProfileText::signInAgain);
    EXPECT_EQ(deletionRequests(), 0);
}

// A confirmed deletion removes the caller's records at the stand-in, and
// no one else's; the sheet closes, "account_deleted" is recorded without an
// address, and the sign-out clears the local stores.
TEST_F(ProfileTest, AConfirmedDeletionClosesTheSheetAndSignsOut)
{
    LVAppRoot &r = makeRoot();
    seedTwoUsers();
    ASSERT_TRUE(startSignedIn());
    Archive owned;
    owned.id = QUuid::createUuid();
    owned.name = QStringLiteral("Gone");
    r.archives().setMyArchives({owned});
    r.defaults().setString(ProfileText::phoneNumberKey(kDemoUid), QStringLiteral("+1 555 0100"));

    ProfileView &view = openSheet();
    deleteAndConfirm(view);
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    ASSERT_TRUE(waitUntil([&] { return !r.auth().isSignedIn(); }));
    EXPECT_TRUE(r.archives().myArchives().isEmpty());
    EXPECT_FALSE(r.defaults().string(SessionLifecycle::lastUidKey).has_value());
    EXPECT_FALSE(r.defaults().string(ProfileText::phoneNumberKey(kDemoUid)).has_value());

    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("users/") + kDemoUid).isNull());
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("usernames/demo")).isNull());
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("backend/owners/demo_loomvale_test")).isNull());
    EXPECT_FALSE(cloud->databaseAt(QStringLiteral("users/200000000000000000002/friends")).isNull());
    EXPECT_FALSE(cloud->databaseAt(QStringLiteral("usernames/olga")).isNull());
    EXPECT_FALSE(cloud->databaseAt(QStringLiteral("backend/owners/olga_loomvale_test")).isNull());

    bool recorded = false;
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject days = cloud->databaseAt(QStringLiteral("telemetry")).toObject();
        for (const QJsonValue &day : days)
            for (const QJsonValue &entry : day.toObject())
                recorded |= entry[u"action"].toString() == u"account_deleted" && entry[u"email"].toString() == u"unknown";
        return recorded;
    }));
}
