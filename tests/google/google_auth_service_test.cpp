#include "google_auth_fixture.h"

#include "google/session_storage.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTest>

namespace {
const QString fullScopes = QStringLiteral("%1/auth/drive.file %1/auth/userinfo.email");
const QString identityScopes = QStringLiteral("openid %1/auth/userinfo.email");
} // namespace

using GoogleAuthServiceTest = GoogleAuthFixture;

TEST_F(GoogleAuthServiceTest, FullSignInAsksForDriveWithPkceAndKeepsTokensInTheKeychainOnly)
{
    ASSERT_TRUE(signIn());

    const QUrlQuery request = queryOf(browser.lastOpened());
    const QString apis = cloud->googleApisUrl().toString();
    EXPECT_EQ(browser.lastOpened().path(), u"/o/oauth2/v2/auth");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("client_id")), config.oauthClientId);
    EXPECT_EQ(request.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), fullScopes.arg(apis));
    EXPECT_EQ(request.queryItemValue(QStringLiteral("response_type")), u"code");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("access_type")), u"offline");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("prompt")), u"consent");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("code_challenge_method")), u"S256");
    EXPECT_EQ(request.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
    EXPECT_FALSE(request.queryItemValue(QStringLiteral("state")).isEmpty());
    EXPECT_TRUE(request.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)
                    .startsWith(u"http://127.0.0.1:"));
    EXPECT_EQ(browser.lastPageStatus(), 200);

    // The stand-in redeems the code only with the verifier of this challenge.
    const QUrlQuery exchange(requestsTo(QStringLiteral("/token"))[0][QStringLiteral("body")].toString());
    EXPECT_TRUE(exchange.hasQueryItem(QStringLiteral("code_verifier")));
    EXPECT_FALSE(exchange.hasQueryItem(QStringLiteral("client_secret")));

    EXPECT_TRUE(auth->isSignedIn());
    EXPECT_FALSE(auth->identityMode());
    EXPECT_FALSE(auth->appleMode());
    EXPECT_EQ(auth->userEmail(), u"alice@example.com");
    EXPECT_EQ(auth->userId(), u"uid-alice");
    EXPECT_EQ(auth->displayName(), u"Alice Archer");
    EXPECT_FALSE(auth->error());

    EXPECT_EQ(secret(SessionStorage::accessTokenKey), auth->accessToken());
    EXPECT_TRUE(secret(SessionStorage::refreshTokenKey));
    UserDefaults &stored = defaults.defaults();
    EXPECT_EQ(stored.number(SessionStorage::expiryKey),
              double(clock.now().addSecs(3600).toMSecsSinceEpoch()) / 1000.0);
    EXPECT_EQ(stored.string(SessionStorage::userEmailKey), u"alice@example.com");
    EXPECT_EQ(stored.string(SessionStorage::userIdKey), u"uid-alice");
    EXPECT_EQ(stored.string(SessionStorage::displayNameKey), u"Alice Archer");
    EXPECT_EQ(stored.boolean(SessionStorage::identityModeKey), false);
    EXPECT_EQ(stored.boolean(SessionStorage::appleModeKey), false);
}

TEST_F(GoogleAuthServiceTest, IdentityOnlySignInIsUpgradedWhenDriveIsNeeded)
{
    ASSERT_TRUE(signIn(true));
    const QString apis = cloud->googleApisUrl().toString();
    EXPECT_EQ(queryOf(browser.lastOpened()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              identityScopes.arg(apis));
    EXPECT_TRUE(auth->identityMode());
    EXPECT_EQ(defaults.defaults().boolean(SessionStorage::identityModeKey), true);
    const std::optional<QString> identityToken = runTask(auth->validAccessToken());
    ASSERT_TRUE(identityToken);

    const std::optional<QString> driveToken = runTask(auth->driveAccessToken());
    ASSERT_TRUE(driveToken);
    EXPECT_NE(driveToken, identityToken);
    EXPECT_FALSE(auth->identityMode());
    EXPECT_EQ(queryOf(browser.lastOpened()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              fullScopes.arg(apis));
    EXPECT_EQ(browser.openedUrls().size(), 2);
}

TEST_F(GoogleAuthServiceTest, AnUpgradeThatFailsGivesNoDriveToken)
{
    struct Case {
        const char *name;
        bool withoutDriveScope;
        BrowserPlayer::Behaviour browserBehaviour;
        bool signedInAfter;
        QString error;
    };
    const Case cases[] = {
        {"Drive left unticked again", true, BrowserPlayer::Behaviour::approve, false,
         GoogleAuthService::driveScopeMissingMessage()},
        {"no browser", false, BrowserPlayer::Behaviour::refuse, true,
         WebAuthError(WebAuthError::Code::browserUnavailable).description()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->setOAuth(QJsonObject{{QStringLiteral("withoutDriveScope"), false}});
        browser.setBehaviour(BrowserPlayer::Behaviour::approve);
        ASSERT_TRUE(signIn(true));

        cloud->setOAuth(QJsonObject{{QStringLiteral("withoutDriveScope"), c.withoutDriveScope}});
        browser.setBehaviour(c.browserBehaviour);
        EXPECT_FALSE(runTask(auth->driveAccessToken()));
        EXPECT_EQ(auth->isSignedIn(), c.signedInAfter);
        EXPECT_TRUE(auth->identityMode());
        EXPECT_EQ(auth->error(), c.error);
    }
}

TEST_F(GoogleAuthServiceTest, AFailedSignInSaysWhyAndSignsNobodyIn)
{
    struct Case {
        const char *name;
        QJsonObject knobs;
        std::optional<Fault> fault;
        bool identityOnly;
        QString error;
    };
    const QString failed = QStringLiteral("Sign-in failed: ");
    const Case cases[] = {
        {"consent refused", {{QStringLiteral("deny"), true}}, std::nullopt, false,
         QStringLiteral("No authorization code received")},
        {"Drive unticked", {{QStringLiteral("withoutDriveScope"), true}}, std::nullopt, false,
         GoogleAuthService::driveScopeMissingMessage()},
        {"token endpoint down", {}, Fault::reply(QStringLiteral("/token"), 503, QStringLiteral("<html>busy</html>")), false,
         failed + QStringLiteral("Google's answer could not be used.")},
        {"user info refused", {}, Fault::reply(QStringLiteral("/oauth2/v2/userinfo"), 401, QStringLiteral("{}")), false,
         failed + QStringLiteral("Google didn't say which account signed in.")},
        {"user info without an account", {}, Fault::reply(QStringLiteral("/oauth2/v2/userinfo"), 200, QStringLiteral("{}")),
         true, failed + QStringLiteral("Google didn't say which account signed in.")},
        {"user info not JSON", {}, Fault::reply(QStringLiteral("/oauth2/v2/userinfo"), 200, QStringLiteral("oops")), true,
         failed + QStringLiteral("Google's answer could not be used.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        cloud->setOAuth(QJsonObject{{QStringLiteral("deny"), false}, {QStringLiteral("withoutDriveScope"), false}});
        cloud->setOAuth(c.knobs);
        if (c.fault)
            cloud->injectFault(*c.fault);
        auth = makeService(defaults.defaults());

        EXPECT_FALSE(signIn(c.identityOnly));
        EXPECT_EQ(auth->error(), c.error);
        EXPECT_FALSE(auth->isSignedIn());
        EXPECT_FALSE(auth->userId());
        EXPECT_FALSE(secret(SessionStorage::accessTokenKey));
    }
}

TEST_F(GoogleAuthServiceTest, AnIdentityOnlySignInIsNeverCheckedForDrive)
{
    cloud->setOAuth(QJsonObject{{QStringLiteral("withoutDriveScope"), true}});
    EXPECT_TRUE(signIn(true));
    EXPECT_TRUE(auth->isSignedIn());
}

TEST_F(GoogleAuthServiceTest, ANewerWaitingSignInEndsTheEarlierWithFalse)
{
    browser.setBehaviour(BrowserPlayer::Behaviour::idle);
    QCoro::Task<bool> first = auth->signInAndWait(false);
    browser.setBehaviour(BrowserPlayer::Behaviour::approve);
    QCoro::Task<bool> second = auth->signInAndWait(false);
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_TRUE(auth->isSignedIn());
    // The abandoned attempt leaves no error behind.
    EXPECT_FALSE(auth->error());
}

TEST_F(GoogleAuthServiceTest, AnEarlierSignInStillSavingDoesNotAnswerTheNewerOne)
{
    HeldKeychain held(keychain);
    GoogleAuthService service(http, held, defaults.defaults(), config, clock);
    service.setBrowser(browser.opener());
    QCoro::Task<bool> first = service.signInAndWait(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isSignedIn(); }, 10000));

    // The user walks away from the second sign-in's page.
    browser.setBehaviour(BrowserPlayer::Behaviour::idle);
    service.setWebAuthTimeout(std::chrono::milliseconds(300));
    QCoro::Task<bool> second = service.signInAndWait(false);
    held.release();
    EXPECT_FALSE(runTask(std::move(first)));
    EXPECT_FALSE(runTask(std::move(second)));
    EXPECT_EQ(service.error(), WebAuthError(WebAuthError::Code::timedOut).description());
}

TEST_F(GoogleAuthServiceTest, ValidAccessTokenRenewsOnlyWithinTheMargin)
{
    ASSERT_TRUE(signIn());
    const std::optional<QString> first = auth->accessToken();

    clock.advance(3600 - 301);
    EXPECT_EQ(runTask(auth->validAccessToken()), first);
    EXPECT_EQ(tokenGrants(QStringLiteral("refresh_token")), 0);

    clock.advance(2); // 299 seconds left
    const std::optional<QString> renewed = runTask(auth->validAccessToken());
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed, first);
    EXPECT_EQ(renewed, auth->accessToken());
    EXPECT_EQ(secret(SessionStorage::accessTokenKey), renewed);
    EXPECT_EQ(defaults.defaults().number(SessionStorage::expiryKey),
              double(clock.now().addSecs(3600).toMSecsSinceEpoch()) / 1000.0);
    EXPECT_EQ(tokenGrants(QStringLiteral("refresh_token")), 1);
}

TEST_F(GoogleAuthServiceTest, TwoCallersAtOnceShareOneRenewal)
{
    ASSERT_TRUE(signIn());
    const std::optional<QString> refreshToken = secret(SessionStorage::refreshTokenKey);
    clock.advance(3600);

    QCoro::Task<std::optional<QString>> first = auth->validAccessToken();
    QCoro::Task<std::optional<QString>> second = auth->validAccessToken();
    const std::optional<QString> a = runTask(std::move(first));
    const std::optional<QString> b = runTask(std::move(second));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(tokenGrants(QStringLiteral("refresh_token")), 1);
    // The stored refresh token is kept, even though a renewal could bring another.
    EXPECT_EQ(secret(SessionStorage::refreshTokenKey), refreshToken);
}

TEST_F(GoogleAuthServiceTest, AShortLivedTokenIsRenewedOnEveryRequest)
{
    cloud->setOAuth(QJsonObject{{QStringLiteral("expiresIn"), 120}});
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(runTask(auth->validAccessToken()));
    EXPECT_TRUE(runTask(auth->validAccessToken()));
    EXPECT_EQ(tokenGrants(QStringLiteral("refresh_token")), 2);
}

TEST_F(GoogleAuthServiceTest, AFailedRenewalSignsOutOnScreenButKeepsTheTokensForTheNextTry)
{
    ASSERT_TRUE(signIn());
    const std::optional<QString> refreshToken = secret(SessionStorage::refreshTokenKey);
    clock.advance(3600);
    cloud->injectFault(Fault::reply(QStringLiteral("/token"), 500, QStringLiteral("{\"error\":\"internal\"}")));

    EXPECT_FALSE(runTask(auth->validAccessToken()));
    EXPECT_EQ(auth->error(), GoogleAuthService::googleSessionExpiredMessage());
    EXPECT_FALSE(auth->isSignedIn());
    EXPECT_EQ(secret(SessionStorage::refreshTokenKey), refreshToken);

    EXPECT_TRUE(runTask(auth->validAccessToken()));
}

TEST_F(GoogleAuthServiceTest, WithoutARefreshTokenAStaleTokenChangesNothing)
{
    cloud->setOAuth(QJsonObject{{QStringLiteral("withoutRefreshToken"), true}});
    ASSERT_TRUE(signIn());
    clock.advance(3600);
    EXPECT_FALSE(runTask(auth->validAccessToken()));
    EXPECT_TRUE(auth->isSignedIn());
    EXPECT_FALSE(auth->error());
}

TEST_F(GoogleAuthServiceTest, SigningInAsAnotherAccountKeepsNothingOfThePrevious)
{
    ASSERT_TRUE(signIn());
    // Bob's reply has no refresh token, and his user info no name.
    cloud->setOAuth(QJsonObject{{QStringLiteral("account"), bob}, {QStringLiteral("withoutRefreshToken"), true}});
    cloud->injectFault(Fault::reply(QStringLiteral("/oauth2/v2/userinfo"), 200,
                                QStringLiteral(R"({"id":"uid-bob","email":"bob@example.com"})")));
    ASSERT_TRUE(signIn());
    EXPECT_EQ(auth->userId(), u"uid-bob");
    EXPECT_FALSE(auth->displayName());

    GoogleAuthService restarted(http, keychain, defaults.defaults(), config, clock);
    runTask(restarted.restoreSession());
    EXPECT_EQ(restarted.userEmail(), u"bob@example.com");
    EXPECT_FALSE(restarted.displayName());
    EXPECT_FALSE(secret(SessionStorage::refreshTokenKey));
}

TEST_F(GoogleAuthServiceTest, SigningInAgainAsTheSameAccountKeepsWhatTheReplyLeavesOut)
{
    ASSERT_TRUE(signIn());
    const std::optional<QString> refreshToken = secret(SessionStorage::refreshTokenKey);
    cloud->setOAuth(QJsonObject{{QStringLiteral("withoutRefreshToken"), true}});
    ASSERT_TRUE(signIn());

    // Held in memory no more, but the stored one still works at the next start.
    EXPECT_EQ(secret(SessionStorage::refreshTokenKey), refreshToken);
    EXPECT_EQ(defaults.defaults().string(SessionStorage::displayNameKey), u"Alice Archer");
}

TEST_F(GoogleAuthServiceTest, SignOutEndsTheSessionDeletesStorageAndLeavesTheError)
{
    cloud->setOAuth(QJsonObject{{QStringLiteral("deny"), true}});
    EXPECT_FALSE(signIn());
    cloud->setOAuth(QJsonObject{{QStringLiteral("deny"), false}});
    ASSERT_TRUE(signIn());
    // Only a successful sign-in clears the error: set one again.
    clock.advance(3600);
    cloud->injectFault(Fault::reply(QStringLiteral("/token"), 500, QStringLiteral("{}")));
    runTask(auth->validAccessToken());

    runTask(auth->signOut());
    EXPECT_FALSE(auth->isSignedIn());
    EXPECT_FALSE(auth->accessToken());
    EXPECT_FALSE(auth->userEmail());
    EXPECT_FALSE(auth->userId());
    EXPECT_FALSE(auth->displayName());
    EXPECT_EQ(auth->error(), GoogleAuthService::googleSessionExpiredMessage());
    for (const QString &key : {SessionStorage::accessTokenKey, SessionStorage::refreshTokenKey,
                               SessionStorage::applePassKey})
        EXPECT_FALSE(secret(key)) << key.toStdString();
    for (const QString &key : SessionStorage::defaultsKeys())
        EXPECT_FALSE(defaults.defaults().contains(key)) << key.toStdString();
}

namespace {
QStringList capturedMessages;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}
} // namespace

TEST_F(GoogleAuthServiceTest, TokensNeverReachSettingsLogsOrErrorTexts)
{
    QLoggingCategory::setFilterRules(QStringLiteral("loomvale.*=true"));
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

    EXPECT_TRUE(signIn());
    const QString refreshToken = secret(SessionStorage::refreshTokenKey).value_or(QString());
    QStringList secrets{*auth->accessToken(), refreshToken};
    clock.advance(3600);
    EXPECT_TRUE(runTask(auth->validAccessToken()));
    secrets.append(*auth->accessToken());
    clock.advance(3600);
    cloud->injectFault(Fault::reply(QStringLiteral("/token"), 400, QStringLiteral(R"({"error":"invalid_grant"})")));
    EXPECT_FALSE(runTask(auth->validAccessToken()));
    cloud->injectFault(Fault::reply(QStringLiteral("/token"), 400, QStringLiteral(R"({"error":"invalid_grant"})")));
    EXPECT_FALSE(signIn());

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    defaults.defaults().sync();
    QFile settings(defaults.defaults().filePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsText = settings.readAll();
    EXPECT_FALSE(capturedMessages.isEmpty());
    for (const QString &token : secrets) {
        ASSERT_FALSE(token.isEmpty());
        EXPECT_FALSE(settingsText.contains(token.toUtf8()));
        EXPECT_FALSE(auth->error().value_or(QString()).contains(token));
        for (const QString &message : capturedMessages)
            EXPECT_FALSE(message.contains(token)) << message.toStdString();
    }
}

TEST_F(GoogleAuthServiceTest, TheSessionNumberChangesAtEverySignInSignOutAndRestore)
{
    QList<quint64> announced;
    QObject::connect(auth.get(), &GoogleAuthService::sessionNumberChanged, [&] {
        // Announced once the new session's user is published.
        announced.append(auth->sessionNumber());
        EXPECT_EQ(auth->userId().has_value(), auth->isSignedIn());
    });
    const quint64 start = auth->sessionNumber();

    ASSERT_TRUE(signIn());
    const quint64 alicesSession = auth->sessionNumber();
    cloud->setOAuth(QJsonObject{{QStringLiteral("account"), bob}});
    ASSERT_TRUE(signIn());
    const quint64 bobsSession = auth->sessionNumber();
    // A renewal keeps the session.
    clock.advance(3600);
    ASSERT_TRUE(runTask(auth->validAccessToken()));
    EXPECT_EQ(auth->sessionNumber(), bobsSession);
    runTask(auth->signOut());
    const quint64 signedOut = auth->sessionNumber();

    GoogleAuthService restarted(http, keychain, defaults.defaults(), config, clock);
    ASSERT_TRUE(signIn());
    const quint64 beforeRestore = restarted.sessionNumber();
    runTask(restarted.restoreSession());
    ASSERT_TRUE(restarted.isSignedIn());

    const QList<quint64> numbers{start, alicesSession, bobsSession, signedOut};
    EXPECT_EQ(QSet<quint64>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_EQ(announced, (QList<quint64>{alicesSession, bobsSession, signedOut, auth->sessionNumber()}));
    EXPECT_NE(restarted.sessionNumber(), beforeRestore);
}
