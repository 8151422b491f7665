#pragma once

#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// The account services' common ground: the stand-in cloud, a database client
// carrying the test session's token, a manual clock and local stores of
// their own. Alice is signed in at the start of every test.
class AccountFixture : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        signIn(QStringLiteral("uid-alice"), QStringLiteral("Alice@Example.com"));
    }

    // Sends nobody awaits (notices, counters, telemetry) end before the
    // services and the client go, so none is cut off half-way.
    void TearDown() override { EXPECT_TRUE(settle()) << "requests were still under way"; }

    // Waits until every request sent has been answered.
    bool settle()
    {
        return QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000);
    }

    void signIn(const QString &uid, const QString &email)
    {
        session.signIn(uid, email, cloud->mintToken(uid, email.toLower()));
    }

    // Requests the stand-in served with this method, on paths starting with the prefix.
    static int requestCount(const QString &method, const QString &pathPrefix = QStringLiteral("/"))
    {
        int count = 0;
        for (const QJsonValue &entry : cloud->requests()) {
            const QJsonObject request = entry.toObject();
            count += request.value(QStringLiteral("method")).toString() == method
                && request.value(QStringLiteral("path")).toString().startsWith(pathPrefix);
        }
        return count;
    }

    // Waits until the stand-in's value at the path satisfies the test.
    template <typename Test>
    static bool waitForCloud(const QString &path, Test test)
    {
        return QTest::qWaitFor([&] { return test(cloud->databaseAt(path)); }, 10000);
    }

    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    ManualClock clock;
    IsolatedDefaults local;
    FirebaseInviteService invites{database};
    ArchiveManager archives{local.defaults(), invites};
    UploadHistory history{local.defaults()};
    EventStore events{local.defaults()};
};
