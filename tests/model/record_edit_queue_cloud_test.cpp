// The edit queue writing through the real invite service to the stand-in cloud.
#include "invites/firebase_invite_service.h"
#include "model/archive_manager.h"
#include "model/record_edit_queue.h"

#include "model_fixtures.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

using Fixtures::archive;
using Fixtures::event;
using Fixtures::uuid;

namespace {
const QString kCode = QStringLiteral("TAVR-ONEA-0001");
const QString kEventsPath = QStringLiteral("/invites/") + kCode + QStringLiteral("/events.json");

class RecordEditQueueCloudTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        const Archive owned = archive(1, true, kCode.toUtf8().constData());
        cloud->seed(QJsonObject{{QStringLiteral("invites"),
                                 QJsonObject{{kCode, QJsonObject{{QStringLiteral("code"), kCode},
                                                                 {QStringLiteral("ownerEmail"), owned.ownerEmail}}}}}});
        cloud->clearRequests();
        const QString token = cloud->mintToken(QStringLiteral("owner-uid"), owned.ownerEmail);
        database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
        manager.setMyArchives({owned});
    }

    QStringList storedEventNames() const
    {
        QStringList names;
        for (const QJsonValue &stored : cloud->databaseAt(QStringLiteral("invites/") + kCode + QStringLiteral("/events")).toArray())
            names.append(stored.toObject().value(QStringLiteral("name")).toString());
        return names;
    }

    int eventWrites() const
    {
        int writes = 0;
        for (const QJsonValue &entry : cloud->requests()) {
            const QJsonObject request = entry.toObject();
            if (request.value(QStringLiteral("method")).toString() == u"PUT" && request.value(QStringLiteral("path")).toString() == kEventsPath)
                ++writes;
        }
        return writes;
    }

    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    FirebaseInviteService invites{database};
    IsolatedDefaults store;
    ArchiveManager manager{store.defaults(), invites};
};
} // namespace

TEST_F(RecordEditQueueCloudTest, EditsQueuedInOneTurnGoOutAsOneWrite)
{
    manager.recordEdits().add(uuid(1), {event(1, "Night One", "Hall")}, {});
    manager.recordEdits().add(uuid(1), {event(2, "Night Two", "Hall")}, {});

    ASSERT_TRUE(QTest::qWaitFor([&] { return storedEventNames().size() == 2; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.recordEdits().writesInFlight().isEmpty(); }));
    EXPECT_EQ(storedEventNames(), (QStringList{QStringLiteral("Night One"), QStringLiteral("Night Two")}));
    EXPECT_EQ(eventWrites(), 1);
    EXPECT_TRUE(manager.recordEdits().pending().isEmpty());
    EXPECT_TRUE(manager.recordEdits().writeProblem().isEmpty());
}
