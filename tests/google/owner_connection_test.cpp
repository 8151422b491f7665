#include "google_auth_fixture.h"

#include "google/session_storage.h"

namespace {
const QString connectDrivePath = QStringLiteral("/functions/connectOwnerDrive");
const QString scaffoldPath = QStringLiteral("/functions/ownerScaffold");

QJsonObject lastBodyTo(const QJsonArray &requests)
{
    return requests.last()[QStringLiteral("body")].toObject();
}
} // namespace

class OwnerConnectionTest : public GoogleAuthFixture {
protected:
    void SetUp() override
    {
        GoogleAuthFixture::SetUp();
        ASSERT_TRUE(signIn());
        cloud->clearRequests();
    }
};

TEST_F(OwnerConnectionTest, TheBackendRedeemsTheCodeOfADriveAuthorization)
{
    EXPECT_TRUE(runTask(auth->connectDrive()));

    const QUrlQuery request = queryOf(browser.lastOpened());
    const QString apis = cloud->googleApisUrl().toString();
    EXPECT_EQ(request.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("openid %1/auth/userinfo.email %1/auth/drive.file").arg(apis));
    EXPECT_EQ(request.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded), u"alice@example.com");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("access_type")), u"offline");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("prompt")), u"consent");
    EXPECT_FALSE(request.hasQueryItem(QStringLiteral("code_challenge")));
    EXPECT_FALSE(request.queryItemValue(QStringLiteral("state")).isEmpty());

    const QJsonObject body = lastBodyTo(requestsTo(connectDrivePath));
    EXPECT_TRUE(body.contains(QStringLiteral("code")));
    EXPECT_EQ(body.value(QStringLiteral("platform")).toString(), u"ios");
    EXPECT_FALSE(body.contains(QStringLiteral("token")));
    // The user's own session is untouched.
    EXPECT_TRUE(auth->isSignedIn());
    EXPECT_EQ(tokenGrants(QStringLiteral("authorization_code")), 0);
}

TEST_F(OwnerConnectionTest, ThePhotosConnectionAsksForPhotosScopes)
{
    EXPECT_TRUE(runTask(auth->connectPhotos()));
    const QString apis = cloud->googleApisUrl().toString();
    EXPECT_EQ(queryOf(browser.lastOpened()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("openid %1/auth/userinfo.email %1/auth/photoslibrary.appendonly "
                             "%1/auth/photoslibrary.edit.appcreateddata")
                  .arg(apis));
    EXPECT_EQ(requestsTo(QStringLiteral("/functions/connectOwnerPhotos")).size(), 1);
}

TEST_F(OwnerConnectionTest, OnlyAnOkTrueWithASuccessStatusConnects)
{
    struct Case {
        int status;
        QString body;
        bool connected;
    };
    const Case cases[] = {
        {200, QStringLiteral(R"({"ok":true})"), true},
        {500, QStringLiteral(R"({"ok":true})"), false},
        {200, QStringLiteral(R"({"ok":"true"})"), false},
        {200, QStringLiteral(R"({"connected":true})"), false},
        {200, QStringLiteral(R"({"ok":false})"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString() + " " + std::to_string(c.status));
        cloud->injectFault(Fault::reply(connectDrivePath, c.status, c.body));
        EXPECT_EQ(runTask(auth->connectDrive()), c.connected);
    }
}

TEST_F(OwnerConnectionTest, ACancelledOrRefusedAuthorizationAnswersFalseAndLeavesTheErrorAlone)
{
    browser.setBehaviour(BrowserPlayer::Behaviour::refuse);
    EXPECT_FALSE(runTask(auth->connectDrive()));
    EXPECT_FALSE(auth->error());

    browser.setBehaviour(BrowserPlayer::Behaviour::approve);
    cloud->setOAuth(QJsonObject{{QStringLiteral("deny"), true}});
    EXPECT_FALSE(runTask(auth->connectDrive()));
    EXPECT_FALSE(auth->error());
    EXPECT_TRUE(requestsTo(connectDrivePath).isEmpty());
}

TEST_F(OwnerConnectionTest, ANewerConnectionEndsTheWaitingOneWithFalse)
{
    browser.setBehaviour(BrowserPlayer::Behaviour::idle);
    QCoro::Task<bool> drive = auth->connectDrive();
    browser.setBehaviour(BrowserPlayer::Behaviour::approve);
    QCoro::Task<bool> photos = auth->connectPhotos();
    EXPECT_FALSE(runTask(std::move(drive)));
    EXPECT_TRUE(runTask(std::move(photos)));
    EXPECT_TRUE(requestsTo(connectDrivePath).isEmpty());
}

TEST_F(OwnerConnectionTest, WithoutAKnownEmailThereIsNoLoginHint)
{
    runTask(auth->signOut());
    EXPECT_TRUE(runTask(auth->connectDrive()));
    EXPECT_FALSE(queryOf(browser.lastOpened()).hasQueryItem(QStringLiteral("login_hint")));
}

TEST_F(OwnerConnectionTest, InAppleModeTheConnectionCarriesThePass)
{
    runTask(auth->signOut());
    StoredSession apple;
    apple.appleMode = true;
    apple.applePass = QStringLiteral("apple-pass");
    apple.applePassExpiry = clock.now().addSecs(3600);
    runTask(SessionStorage(keychain, defaults.defaults()).save(apple, SessionStorage::AbsentValues::remove));
    runTask(auth->restoreSession());
    ASSERT_TRUE(auth->appleMode());

    EXPECT_TRUE(runTask(auth->connectDrive()));
    // The stand-in's log shows secrets as "<redacted>": present, but not in the clear.
    EXPECT_TRUE(lastBodyTo(requestsTo(connectDrivePath)).contains(QStringLiteral("token")));

    // The stand-in knows no Apple passes and refuses; what counts is that the pass went along.
    runTask(auth->ownerScaffold(QStringLiteral("Tour"), std::nullopt));
    EXPECT_TRUE(lastBodyTo(requestsTo(scaffoldPath)).contains(QStringLiteral("token")));
}

TEST_F(OwnerConnectionTest, TheScaffoldAnswersTheFolderTheBackendMade)
{
    // The backend makes folders only for an owner whose Drive is connected.
    ASSERT_TRUE(runTask(auth->connectDrive()));
    const std::optional<QString> folderId = runTask(auth->ownerScaffold(QStringLiteral("Summer Tour"), QString()));
    ASSERT_TRUE(folderId);
    EXPECT_FALSE(folderId->isEmpty());
    const QJsonObject body = lastBodyTo(requestsTo(scaffoldPath));
    EXPECT_EQ(body.value(QStringLiteral("archiveName")).toString(), u"Summer Tour");
    EXPECT_FALSE(body.contains(QStringLiteral("festivalName")));
    EXPECT_TRUE(body.contains(QStringLiteral("token")));

    runTask(auth->ownerScaffold(QStringLiteral("Summer Tour"), QStringLiteral("Fest")));
    EXPECT_EQ(lastBodyTo(requestsTo(scaffoldPath)).value(QStringLiteral("festivalName")).toString(), u"Fest");
}

TEST_F(OwnerConnectionTest, TheScaffoldReadsTheReplyWhateverItsStatus)
{
    struct Case {
        int status;
        QString body;
        std::optional<QString> folderId;
    };
    const Case cases[] = {
        {500, QStringLiteral(R"({"ok":true,"archiveFolderId":"folder-9"})"), QStringLiteral("folder-9")},
        {200, QStringLiteral(R"({"ok":false,"archiveFolderId":"folder-9"})"), std::nullopt},
        {200, QStringLiteral(R"({"ok":true,"archiveFolderId":9})"), std::nullopt},
        {200, QStringLiteral("not json"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        cloud->injectFault(Fault::reply(scaffoldPath, c.status, c.body));
        EXPECT_EQ(runTask(auth->ownerScaffold(QStringLiteral("Tour"), std::nullopt)), c.folderId);
    }
}
