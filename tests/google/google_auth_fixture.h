#pragma once

#include "support/browser_player.h"
#include "google/google_auth_service.h"
#include "platform/app_config.h"
#include "platform/http_client.h"
#include "platform/keychain.h"
#include "platform/pending_result.h"
#include "support/dev_cloud_test.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

// Holds every read and write until released, as a Secret Service does while
// it waits for the user to unlock the keyring.
class HeldKeychain final : public Keychain {
public:
    explicit HeldKeychain(Keychain &stored)
        : m_stored(stored)
    {
    }
    void release() { m_released.resolve(true); }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await m_released.result();
        co_return co_await m_stored.read(key);
    }
    QCoro::Task<bool> write(QString key, QString secret) override
    {
        co_await m_released.result();
        co_return co_await m_stored.write(key, secret);
    }
    QCoro::Task<> remove(QString key) override { return m_stored.remove(key); }
    bool isPersistent() const override { return true; }

private:
    Keychain &m_stored;
    PendingResult m_released;
};

// One stand-in cloud per suite; each test gets a fresh account service with
// an in-memory keychain, its own user defaults, a manual clock and a browser
// player, and the stand-in emptied (DevCloudTest) with its sign-in knobs reset.
class GoogleAuthFixture : public DevCloudTest {
protected:
    static inline const QJsonObject alice{{QStringLiteral("uid"), QStringLiteral("uid-alice")},
                                          {QStringLiteral("email"), QStringLiteral("alice@example.com")},
                                          {QStringLiteral("name"), QStringLiteral("Alice Archer")}};
    static inline const QJsonObject bob{{QStringLiteral("uid"), QStringLiteral("uid-bob")},
                                        {QStringLiteral("email"), QStringLiteral("bob@example.com")},
                                        {QStringLiteral("name"), QStringLiteral("Bob Baker")}};

    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->setOAuth(QJsonObject{{QStringLiteral("deny"), false},
                                     {QStringLiteral("withoutDriveScope"), false},
                                     {QStringLiteral("withoutRefreshToken"), false},
                                     {QStringLiteral("expiresIn"), 3600},
                                     {QStringLiteral("account"), alice}});
        config.googleAccountsUrl = cloud->googleAccountsUrl();
        config.googleOAuth2Url = cloud->googleOAuth2Url();
        config.googleApisUrl = cloud->googleApisUrl();
        config.functionsUrl = cloud->functionsUrl();
        config.oauthClientId = QStringLiteral("1234-loomvale.apps.example.com");
        auth = makeService(defaults.defaults());
    }

    std::unique_ptr<GoogleAuthService> makeService(UserDefaults &store)
    {
        auto service = std::make_unique<GoogleAuthService>(http, keychain, store, config, clock);
        service->setBrowser(browser.opener());
        return service;
    }

    bool signIn(bool identityOnly = false) { return runTask(auth->signInAndWait(identityOnly)); }

    std::optional<QString> secret(const QString &key) { return runTask(keychain.read(key)); }

    // Requests the stand-in served on a path, oldest first.
    static QJsonArray requestsTo(const QString &path)
    {
        QJsonArray matching;
        for (const QJsonValue &entry : cloud->requests()) {
            if (entry[QStringLiteral("path")].toString() == path)
                matching.append(entry);
        }
        return matching;
    }

    static int tokenGrants(const QString &grantType)
    {
        int count = 0;
        for (const QJsonValue &entry : requestsTo(QStringLiteral("/token"))) {
            const QUrlQuery form(entry[QStringLiteral("body")].toString());
            count += form.queryItemValue(QStringLiteral("grant_type")) == grantType;
        }
        return count;
    }

    static QUrlQuery queryOf(const QUrl &url) { return QUrlQuery(url); }

    AppConfig config;
    HttpClient http;
    MemoryKeychain keychain;
    IsolatedDefaults defaults;
    ManualClock clock;
    BrowserPlayer browser;
    std::unique_ptr<GoogleAuthService> auth;
};
