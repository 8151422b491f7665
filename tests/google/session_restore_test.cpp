#include "google_auth_fixture.h"

#include "google/session_storage.h"

#include <QTest>

namespace {
QCoro::Task<> signInOrOut(GoogleAuthService &auth, bool signIn)
{
    if (signIn)
        co_await auth.signInAndWait(false);
    else
        co_await auth.signOut();
}

struct Expected {
    bool signedIn;
    bool appleMode;
    bool identityMode;
    std::optional<QString> email;
};
} // namespace

class SessionRestoreTest : public GoogleAuthFixture {
protected:
    void store(const StoredSession &session)
    {
        SessionStorage storage(keychain, defaults.defaults());
        runTask(storage.save(session, SessionStorage::AbsentValues::remove));
    }

    StoredSession googleSession(std::optional<QDateTime> expiry)
    {
        StoredSession session;
        session.accessToken = QStringLiteral("stored-access");
        session.tokenExpiry = expiry;
        session.userEmail = QStringLiteral("alice@example.com");
        session.userId = QStringLiteral("uid-alice");
        session.displayName = QStringLiteral("Alice Archer");
        return session;
    }

    StoredSession appleSession(std::optional<QString> pass)
    {
        StoredSession session;
        session.appleMode = true;
        session.identityMode = true;
        session.applePass = pass;
        session.applePassExpiry = clock.now().addSecs(3600);
        session.userEmail = QStringLiteral("apple@example.com");
        return session;
    }

    // Signs in for real, then starts a new service over the same storage
    // `secondsLater`, as at the next launch.
    std::unique_ptr<GoogleAuthService> relaunchAfter(qint64 secondsLater)
    {
        EXPECT_TRUE(signIn());
        cloud->clearRequests();
        clock.advance(secondsLater);
        auto relaunched = makeService(defaults.defaults());
        runTask(relaunched->restoreSession());
        return relaunched;
    }
};

TEST_F(SessionRestoreTest, RestoresTheKindOfSessionThatWasStored)
{
    struct Case {
        const char *name;
        std::optional<StoredSession> stored;
        Expected expected;
    };
    StoredSession identityOnly = googleSession(clock.now().addSecs(-60));
    identityOnly.identityMode = true;
    StoredSession googleAndAppleFlag = googleSession(clock.now().addSecs(600));
    googleAndAppleFlag.appleMode = true;
    googleAndAppleFlag.applePass = QStringLiteral("pass");
    googleAndAppleFlag.applePassExpiry = clock.now().addSecs(600);

    const Case cases[] = {
        {"nothing stored", std::nullopt, {false, false, false, std::nullopt}},
        {"Google session, expired, no refresh token", identityOnly, {true, false, true, QStringLiteral("alice@example.com")}},
        {"Google session without an expiry", googleSession(std::nullopt), {true, false, false, QStringLiteral("alice@example.com")}},
        {"a Google token wins over the Apple flag", googleAndAppleFlag, {true, false, false, QStringLiteral("alice@example.com")}},
        {"Apple flag without a pass", appleSession(std::nullopt), {false, false, false, std::nullopt}},
        {"Apple pass", appleSession(QStringLiteral("pass")), {true, true, true, QStringLiteral("apple@example.com")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(SessionStorage(keychain, defaults.defaults()).clear());
        if (c.stored)
            store(*c.stored);
        auto restored = makeService(defaults.defaults());
        runTask(restored->restoreSession());
        EXPECT_EQ(restored->isSignedIn(), c.expected.signedIn);
        EXPECT_EQ(restored->appleMode(), c.expected.appleMode);
        EXPECT_EQ(restored->identityMode(), c.expected.identityMode);
        EXPECT_EQ(restored->userEmail(), c.expected.email);
    }
}

// A token stored without its account (the settings lost, or written by half)
// is no session: the window asks for a sign-in and the stale secrets go.
TEST_F(SessionRestoreTest, ATokenWithoutItsAccountIsNoSessionAndIsRemoved)
{
    struct Case {
        const char *name;
        std::optional<QString> userId;
        std::optional<QString> email;
    };
    const Case cases[] = {
        {"no user id", std::nullopt, QStringLiteral("alice@example.com")},
        {"an empty user id", QString(), QStringLiteral("alice@example.com")},
        {"no e-mail", QStringLiteral("uid-alice"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoredSession half = googleSession(clock.now().addSecs(600));
        half.refreshToken = QStringLiteral("stored-refresh");
        half.userId = c.userId;
        half.userEmail = c.email;
        store(half);
        auto restored = makeService(defaults.defaults());
        runTask(restored->restoreSession());
        EXPECT_FALSE(restored->isSignedIn());
        EXPECT_EQ(restored->userId(), std::nullopt);
        const StoredSession left = runTask(SessionStorage(keychain, defaults.defaults()).load());
        EXPECT_EQ(left.accessToken, std::nullopt);
        EXPECT_EQ(left.refreshToken, std::nullopt);
    }
}

TEST_F(SessionRestoreTest, ASignInOrSignOutWhileTheStorageIsReadIsNotUndoneByTheRestore)
{
    struct Case {
        const char *name;
        bool signInAsBob; // else sign out
        std::optional<QString> userId;
    };
    const Case cases[] = {
        {"signed out meanwhile", false, std::nullopt},
        {"signed in as another account meanwhile", true, QStringLiteral("uid-bob")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->setOAuth(QJsonObject{{QStringLiteral("account"), alice}});
        ASSERT_TRUE(signIn());

        HeldKeychain held(keychain);
        GoogleAuthService relaunched(http, held, defaults.defaults(), config, clock);
        relaunched.setBrowser(browser.opener());
        QCoro::Task<> restore = relaunched.restoreSession();
        cloud->setOAuth(QJsonObject{{QStringLiteral("account"), bob}});
        QCoro::Task<> action = signInOrOut(relaunched, c.signInAsBob);
        ASSERT_TRUE(QTest::qWaitFor([&] { return relaunched.isSignedIn() == c.signInAsBob; }, 10000));
        held.release();
        runTask(std::move(restore));
        runTask(std::move(action));

        EXPECT_EQ(relaunched.isSignedIn(), c.signInAsBob);
        EXPECT_EQ(relaunched.userId(), c.userId);
        auto next = makeService(defaults.defaults());
        runTask(next->restoreSession());
        EXPECT_EQ(next->userId(), c.userId);
    }
}

TEST_F(SessionRestoreTest, ATokenWithoutExpiryOrRefreshTokenGivesNothingButStaysSignedIn)
{
    store(googleSession(std::nullopt));
    runTask(auth->restoreSession());
    EXPECT_FALSE(runTask(auth->validAccessToken()));
    EXPECT_TRUE(auth->isSignedIn());
}

TEST_F(SessionRestoreTest, AnExpiredTokenIsRenewedOnceAtLaunch)
{
    auto relaunched = relaunchAfter(3601);
    const std::optional<QString> stale = auth->accessToken();
    EXPECT_TRUE(relaunched->isSignedIn());
    // The renewal ends by storing the new token.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return relaunched->accessToken() != stale && relaunched->accessToken() == secret(SessionStorage::accessTokenKey);
    }, 10000));
    // The first request takes the renewed token as it is.
    EXPECT_EQ(runTask(relaunched->validAccessToken()), relaunched->accessToken());
    EXPECT_EQ(tokenGrants(QStringLiteral("refresh_token")), 1);
    EXPECT_TRUE(relaunched->isSignedIn());
}

TEST_F(SessionRestoreTest, ATokenStillValidAtLaunchWaitsForTheFirstRequest)
{
    EXPECT_TRUE(signIn());
    cloud->clearRequests();
    clock.advance(3590); // ten seconds left
    // A renewal started by the launch itself would go to an address that
    // answers no token and fail; the first request is made after it is mended.
    const QUrl tokenUrl = config.googleOAuth2Url;
    config.googleOAuth2Url = cloud->baseUrl().resolved(QUrl(QStringLiteral("/not-the-token-endpoint")));
    auto relaunched = makeService(defaults.defaults());
    runTask(relaunched->restoreSession());
    config.googleOAuth2Url = tokenUrl;

    EXPECT_TRUE(runTask(relaunched->validAccessToken()));
    EXPECT_EQ(tokenGrants(QStringLiteral("refresh_token")), 1);
    EXPECT_TRUE(relaunched->isSignedIn());
    EXPECT_FALSE(relaunched->error());
}

TEST_F(SessionRestoreTest, AnApplePassServesUntilTheMarginAndNeverForDrive)
{
    store(appleSession(QStringLiteral("apple-pass")));
    runTask(auth->restoreSession());

    EXPECT_FALSE(runTask(auth->driveAccessToken()));
    EXPECT_EQ(auth->error(), GoogleAuthService::appleModeDriveMessage());
    EXPECT_TRUE(auth->isSignedIn());

    clock.advance(3600 - 301);
    EXPECT_EQ(runTask(auth->validAccessToken()), u"apple-pass");
    clock.advance(2);
    EXPECT_FALSE(runTask(auth->validAccessToken()));
    EXPECT_EQ(auth->error(), GoogleAuthService::appleSignInExpiredMessage());
    EXPECT_FALSE(auth->isSignedIn());
    EXPECT_EQ(secret(SessionStorage::applePassKey), u"apple-pass");
}

TEST_F(SessionRestoreTest, ARevokedAppleCredentialSignsOut)
{
    struct Case {
        const char *name;
        std::optional<QString> appleUser;
        AppleIdCredentialState state;
        bool signedIn;
    };
    const Case cases[] = {
        {"revoked", QStringLiteral("apple-user"), AppleIdCredentialState::revoked, false},
        {"not found", QStringLiteral("apple-user"), AppleIdCredentialState::notFound, false},
        {"authorized", QStringLiteral("apple-user"), AppleIdCredentialState::authorized, true},
        {"transferred", QStringLiteral("apple-user"), AppleIdCredentialState::transferred, true},
        {"no Apple user stored", std::nullopt, AppleIdCredentialState::revoked, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(appleSession(QStringLiteral("apple-pass")));
        if (c.appleUser)
            defaults.defaults().setString(SessionStorage::appleUserKey, *c.appleUser);
        else
            defaults.defaults().remove(SessionStorage::appleUserKey);
        QStringList asked;
        auto restored = makeService(defaults.defaults());
        restored->setAppleIdCredentialCheck([&](const QString &user) {
            asked.append(user);
            return c.state;
        });
        runTask(restored->restoreSession());
        EXPECT_EQ(asked, c.appleUser ? QStringList{*c.appleUser} : QStringList{});
        EXPECT_EQ(restored->isSignedIn(), c.signedIn);
        EXPECT_EQ(secret(SessionStorage::applePassKey).has_value(), c.signedIn);
    }
}

TEST_F(SessionRestoreTest, OnTheDesktopAStoredAppleUserCountsAsAuthorized)
{
    store(appleSession(QStringLiteral("apple-pass")));
    defaults.defaults().setString(SessionStorage::appleUserKey, QStringLiteral("apple-user"));
    runTask(auth->restoreSession());
    EXPECT_TRUE(auth->appleMode());
    EXPECT_TRUE(auth->isSignedIn());
}

TEST_F(SessionRestoreTest, AGoogleSignInReplacesAStoredApplePass)
{
    store(appleSession(QStringLiteral("apple-pass")));
    runTask(auth->restoreSession());
    ASSERT_TRUE(signIn());
    EXPECT_FALSE(auth->appleMode());
    EXPECT_FALSE(secret(SessionStorage::applePassKey));
    EXPECT_FALSE(defaults.defaults().contains(SessionStorage::applePassExpiryKey));
    EXPECT_EQ(defaults.defaults().boolean(SessionStorage::appleModeKey), false);
}
