// The signed-out landing over a real root and the stand-in cloud: which
// sign-in the pending codes lead to, the typed-code entry, the sign-in's
// failure at the foot and the update banner.
#include "root_fixture.h"

#include "devcloud/fault.h"
#include "kit/brand_color.h"
#include "kit/fill_button.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The entries differ in one field, privateUploads: the boolean true twice, the boolean false, the
// word "true" as text, and no field at all. Only the boolean true may lead to the identity-only
// sign-in, so the last three must all come out as no.
const char *kInvitations = R"({"invites": {
  "TAVR-PRIV-0001": {"code": "TAVR-PRIV-0001", "archiveName": "Quiet One", "ownerEmail": "olga@loomvale.test",
                     "privateUploads": true},
  "TAVR-PRIV-0002": {"code": "TAVR-PRIV-0002", "archiveName": "Quiet Two", "ownerEmail": "olga@loomvale.test",
                     "privateUploads": true},
  "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                     "privateUploads": false},
  "TAVR-TEXT-0001": {"code": "TAVR-TEXT-0001", "archiveName": "Wordy", "ownerEmail": "olga@loomvale.test",
                     "privateUploads": "true"},
  "TAVR-NONE-0001": {"code": "TAVR-NONE-0001", "archiveName": "Plain", "ownerEmail": "olga@loomvale.test"}
}})";

// Whether the browser was sent to ask for Drive access too.
bool asksForDrive(const QUrl &authorization)
{
    // The scope value is percent-encoded inside the address, so it is decoded fully before the
    // search. A substring match is enough, because the value may list several scopes and each may
    // be written as a full address.
    return QUrlQuery(authorization).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).contains(u"drive.file");
}

} // namespace

// Fixture for the landing tests. It prepares the configuration and the invitations before a test
// makes its root, and reads results back in two ways: from the cloud's request log and from the
// widgets a user could see.
class LandingTest : public RootFixture {
protected:
    void SetUp() override
    {
        // The base goes first, and the settings below are then laid over what it prepared. Each
        // test calls makeRoot afterwards, so the root starts with this invite address and these
        // invitations in place.
        RootFixture::SetUp();
        config.betaInviteUrl = QUrl(QStringLiteral("https://loomvale.test/beta"));
        cloud->seed(json(kInvitations));
    }

    // The codes whose private-uploads flag was asked, in order.
    static QStringList askedCodes()
    {
        // A path such as /invites/TAVR-PRIV-0001/privateUploads.json begins with a slash, so
        // section 0 is empty, section 1 is "invites" and section 2 is the code. Repeated requests
        // stay in the list, so a code asked twice fails the comparisons. Every match is also
        // checked to have gone out without authorization, so the helper suits only signed-out
        // steps.
        QStringList codes;
        for (const QJsonValue &request : cloud->requests()) {
            const QString path = request[u"path"].toString();
            if (path.startsWith(u"/invites/") && path.endsWith(u"/privateUploads.json")) {
                EXPECT_FALSE(request[u"authorized"].toBool()) << "asked signed out";
                codes << path.section(u'/', 2, 2);
            }
        }
        return codes;
    }

    // Finds the first visible widget of that name, or null. Names can repeat within a view, as
    // with the update banner, so hidden namesakes are passed over. Visibility in Qt includes the
    // parents: before the view itself is shown, nothing inside it is found.
    template<typename T = QAbstractButton>
    static T *shown(QWidget &in, const QString &name)
    {
        for (T *widget : in.findChildren<T *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
};

// All cases share one root, and the same code is expected in the log again in later cases. An
// answer remembered from an earlier call would therefore fail the test.
TEST_F(LandingTest, TheIdentityAloneOnlyWhenEveryPendingCodesArchiveTakesPrivateUploads)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    ASSERT_FALSE(r.auth().isSignedIn());
    struct Case {
        const char *what;
        std::optional<QString> code;
        QStringList also;
        bool identityOnly;
        QStringList asked;
    };
    // The log is compared in order and in full, which pins where the checks stop. With
    // TAVR-PRIV-0001 as main code and TAVR-OPEN-0001, TAVR-PRIV-0002 as further ones, the first
    // says yes, the second says no, and the third must not appear among the requests.
    const Case cases[] = {
        {"nothing pending asks nobody", std::nullopt, {}, false, {}},
        {"one private archive", "TAVR-PRIV-0001", {}, true, {"TAVR-PRIV-0001"}},
        {"every archive private", "TAVR-PRIV-0001", {"TAVR-PRIV-0002"}, true, {"TAVR-PRIV-0001", "TAVR-PRIV-0002"}},
        {"the first open further code ends the checks", "TAVR-PRIV-0001", {"TAVR-OPEN-0001", "TAVR-PRIV-0002"},
         false, {"TAVR-PRIV-0001", "TAVR-OPEN-0001"}},
        {"an open main code asks no further code", "TAVR-OPEN-0001", {"TAVR-PRIV-0001"}, false, {"TAVR-OPEN-0001"}},
        {"the word true is not true", "TAVR-TEXT-0001", {}, false, {"TAVR-TEXT-0001"}},
        {"no flag", "TAVR-NONE-0001", {}, false, {"TAVR-NONE-0001"}},
        {"a code nobody holds", "TAVR-GONE-0001", {}, false, {"TAVR-GONE-0001"}},
        {"an empty code is not asked", "", {}, false, {}},
        {"text that is no code is not asked", "TAVR PRIV 0001", {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the requests of earlier cases would be counted again.
        cloud->clearRequests();
        EXPECT_EQ(runTask(r.home().identityOnlySignIn(c.code, c.also)), c.identityOnly);
        EXPECT_EQ(askedCodes(), c.asked);
    }

    // A check that fails counts as no.
    cloud->clearRequests();
    // This archive does take private uploads, so the expected no can come only from the 503 reply.
    // The failed request is still logged, which is why both codes are listed below.
    cloud->injectFault(Fault::reply(QStringLiteral("/invites/TAVR-PRIV-0002/*"), 503));
    EXPECT_FALSE(runTask(r.home().identityOnlySignIn(QStringLiteral("TAVR-PRIV-0001"), {"TAVR-PRIV-0002"})));
    EXPECT_EQ(askedCodes(), (QStringList{"TAVR-PRIV-0001", "TAVR-PRIV-0002"}));
}

TEST_F(LandingTest, ATypedCodeBecomesTheInvitationAndItsSignIn)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    // The test needs only the address the sign-in opens, not a completed sign-in.
    browser.setBehaviour(BrowserPlayer::Behaviour::idle);
    HomeView view(r.home());
    view.resize(1100, 900);
    view.show();
    auto *field = shown<QLineEdit>(view, QStringLiteral("landingCodeField"));
    auto *proceed = shown<FillButton>(view, QStringLiteral("landingContinue"));
    ASSERT_TRUE(field && proceed);
    EXPECT_EQ(shown(view, QStringLiteral("signInButton"))->text(), u"Sign in with Google");
    EXPECT_FALSE(shown<QWidget>(view, QStringLiteral("invitationCard")));

    struct Typing {
        const char *typed;
        bool enabled;
    };
    // Outer spaces count towards the length that enables the button: "tavr-priv" has nine
    // characters and leaves it off, a leading space makes ten and turns it on. Spaces alone keep
    // it off at any rate. The fill colour must follow the enabled state.
    for (const Typing &t : {Typing{"tavr-priv", false}, Typing{" tavr-priv", true}, Typing{"          ", false}}) {
        field->setText(QString::fromLatin1(t.typed));
        EXPECT_EQ(proceed->isEnabled(), t.enabled) << t.typed;
        EXPECT_EQ(proceed->fillColor(), t.enabled ? BrandColor::brandBlue() : BrandColor::night()) << t.typed;
    }
    // Spaces alone are no code: Return leaves nothing pending and starts nothing.
    QTest::keyClick(field, Qt::Key_Return);
    // Return goes through the field, which still holds the spaces from the last round. This call
    // goes straight to the controller, which must refuse blank text without the button's help.
    r.home().continueWithCode(QStringLiteral("          "));
    EXPECT_FALSE(r.home().pendingInviteCode());
    EXPECT_TRUE(browser.openedUrls().isEmpty());

    field->clear();
    QTest::keyClicks(field, QStringLiteral("  tavr-priv-0001 "));
    proceed->click();
    // The typed text is trimmed and put in capitals before it becomes the pending code.
    EXPECT_EQ(r.home().pendingInviteCode(), u"TAVR-PRIV-0001");
    EXPECT_TRUE(r.home().pendingAlsoCodes().isEmpty());
    ASSERT_TRUE(shown<QLabel>(view, QStringLiteral("invitationCode")));
    EXPECT_EQ(shown<QLabel>(view, QStringLiteral("invitationCode"))->text(), u"TAVR-PRIV-0001");
    EXPECT_EQ(shown(view, QStringLiteral("signInButton"))->text(), u"Sign in & Join");
    EXPECT_FALSE(shown<QWidget>(view, QStringLiteral("landingCodeEntry")));
    // The entry is hidden but its field lives on, still holding the text as typed; only the
    // pending code is tidied.
    EXPECT_EQ(field->text(), u"  tavr-priv-0001 ");
    // The archive takes private uploads: the sign-in asks for the identity alone.
    ASSERT_TRUE(waitUntil([&] { return browser.openedUrls().size() == 1; }));
    EXPECT_FALSE(asksForDrive(browser.lastOpened()));
    // The log is not cleared in this test, so a single entry also shows that the blank attempts
    // asked about no code.
    EXPECT_EQ(askedCodes(), QStringList{"TAVR-PRIV-0001"});
}

TEST_F(LandingTest, SignInWithNothingPendingAsksForDriveWithoutAskingTheBackend)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    browser.setBehaviour(BrowserPlayer::Behaviour::idle);
    HomeView view(r.home());
    view.resize(1100, 900);
    view.show();
    // Cleared after the view is up, so that the log below covers the click alone.
    cloud->clearRequests();
    shown(view, QStringLiteral("signInButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return browser.openedUrls().size() == 1; }));
    EXPECT_TRUE(asksForDrive(browser.lastOpened()));
    EXPECT_TRUE(askedCodes().isEmpty());
}

TEST_F(LandingTest, AFailedSignInShowsAtTheFootAndTheInvitationStays)
{
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    browser.setBehaviour(BrowserPlayer::Behaviour::refuse);
    HomeView view(r.home());
    view.resize(1100, 900);
    view.show();
    EXPECT_FALSE(shown<QLabel>(view, QStringLiteral("signInError")));
    // Started through the controller, without typing. The lower-case code again becomes the
    // capital form, as checked below.
    r.home().continueWithCode(QStringLiteral("tavr-open-0001"));
    ASSERT_TRUE(waitUntil([&] { return r.auth().error().has_value(); }));
    QLabel *error = shown<QLabel>(view, QStringLiteral("signInError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), *r.auth().error());
    EXPECT_EQ(error->palette().color(QPalette::WindowText), BrandColor::brandGold());
    // A failure must not clear the invitation: the code stays pending and its card stays up beside
    // the error.
    EXPECT_EQ(r.home().pendingInviteCode(), u"TAVR-OPEN-0001");
    EXPECT_TRUE(shown<QWidget>(view, QStringLiteral("invitationCard")));
}

TEST_F(LandingTest, TheUpdateBannerLeadsTheLandingAndThePageAndAsksBeforeLeaving)
{
    // Seeded before the view is first shown, since that is when the build number is looked up.
    cloud->seed(json(R"({"beta_config": {"latestBuild": 42}})"));
    LVAppRoot &r = makeRoot();
    runTask(r.start());
    HomeView view(r.home());
    view.resize(1100, 900);
    EXPECT_FALSE(shown(view, QStringLiteral("homeUpdateBanner")));
    view.show(); // the first showing runs the start-up checks
    ASSERT_TRUE(waitUntil([&] { return shown(view, QStringLiteral("homeUpdateBanner")); }));
    QSignalSpy leaving(&view, &HomeView::leaving);
    shown(view, QStringLiteral("homeUpdateBanner"))->click();
    // No wait here: the click has to emit the signal before it returns. Its second argument
    // carries the address set in SetUp.
    ASSERT_EQ(leaving.size(), 1);
    EXPECT_EQ(leaving.first().at(1).toUrl(), config.betaInviteUrl);

    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(view, QStringLiteral("homePage")); }));
    // Looked up afresh, because the landing and the page use the same name for their banners. The
    // ancestor check below proves that the visible one belongs to the page.
    QAbstractButton *banner = shown(view, QStringLiteral("homeUpdateBanner"));
    ASSERT_TRUE(banner);
    EXPECT_TRUE(shown<QWidget>(view, QStringLiteral("homePage"))->isAncestorOf(banner));
}
