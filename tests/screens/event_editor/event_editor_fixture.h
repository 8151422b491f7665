#pragma once

// The event editor's tests against the stand-in cloud: a signed-in owner
// with the archives a test seeds, the editor's services and the place search
// at a quick pace (`EditorCloudTest`); most tests use two owned archives with
// empty shared records (`EventEditorTest`).
#include "account/telemetry.h"
#include "invites/firebase_invite_service.h"
#include "invites/place_search.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/host_request_pacer.h"
#include "platform/http_client.h"
#include "screens/event_editor/event_editor_services.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/test_account_session.h"
#include "support/test_paths.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The codes, names and folder ids here must match `kGarden` and `kDiary` below: the tree is the
// server's half of each archive and the constants are the local half.
const char *kEditorTree = R"({
  "invites": {
    "TAVR-AAAA-0001": {"code": "TAVR-AAAA-0001", "archiveName": "Garden Nights", "ownerEmail": "olga@loomvale.test",
      "driveFolderId": "folder-a", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
      "events": []},
    "TAVR-BBBB-0002": {"code": "TAVR-BBBB-0002", "archiveName": "Tour Diary", "ownerEmail": "olga@loomvale.test",
      "driveFolderId": "folder-b", "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
      "events": []}
  }
})";

Archive ownedArchive(const char *id, const char *name, const char *code, const char *folder)
{
    Archive archive;
    archive.id = QUuid::fromString(QString::fromLatin1(id));
    archive.name = QString::fromLatin1(name);
    archive.ownerEmail = QStringLiteral("olga@loomvale.test");
    archive.driveFolderId = QString::fromLatin1(folder);
    archive.isOwner = true;
    archive.inviteCode = QString::fromLatin1(code);
    return archive;
}

const Archive kGarden =
    ownedArchive("{1A000000-0000-4000-8000-000000000001}", "Garden Nights", "TAVR-AAAA-0001", "folder-a");
const Archive kDiary = ownedArchive("{1A000000-0000-4000-8000-000000000002}", "Tour Diary", "TAVR-BBBB-0002", "folder-b");

AppConfig editorConfig(const DevCloud &cloud)
{
    AppConfig config;
    config.nominatimUrl = cloud.nominatimUrl();
    config.mapTilesUrl = QStringLiteral("http://127.0.0.1:1/tiles/{z}/{x}/{y}.png"); // no tiles: the plain map
    config.version = QStringLiteral("1.0");
    config.contactEmail = QStringLiteral("dev@loomvale.test");
    return config;
}

// The stand-in seeded with `tree` and `owned` set as the owner's archives.
class EditorCloudTest : public DevCloudTest {
protected:
    // Only stores the inputs. Nothing reaches the server until `SetUp`, so a derived fixture can
    // pick its own tree and archives.
    EditorCloudTest(QJsonValue tree, QList<Archive> owned)
        : m_tree(std::move(tree))
        , m_owned(std::move(owned))
    {
    }

    void SetUp() override
    {
        DevCloudTest::SetUp();
        // The session is asked each time the provider runs, so the token is not fixed here, before
        // the sign-in below. With no valid token the provider yields an empty string.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await session.validAccessToken()).value_or(QString());
        });
        cloud->seed(m_tree);
        session.signIn(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test"),
                       cloud->mintToken(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test")));
        archives.setMyArchives(m_owned);
    }
    // Waits up to 10 seconds for running requests to end, because the members they use are
    // destroyed after this returns. A request still open by then fails the test.
    void TearDown() override { EXPECT_TRUE(QTest::qWaitFor([&] { return http.requestsUnderWay() == 0; }, 10000)); }

    // Lets a test pass its own place search, for example one with another pace, while everything
    // else stays the fixture's.
    EventEditorServices services(PlaceSearch &search)
    {
        return {events, &archives, search, telemetry, session, config};
    }
    EventEditorServices services() { return services(places); }

    // The event ids in the archive's shared record.
    static QStringList recordEventIds(const QString &code)
    {
        // Ids are upper-cased so that a comparison does not depend on the case they were written
        // in. A record without an events array gives an empty list.
        QStringList ids;
        for (const QJsonValue &event : cloud->databaseAt(QStringLiteral("invites/") + code + QStringLiteral("/events")).toArray())
            ids.append(event[QStringLiteral("id")].toString().toUpper());
        return ids;
    }

    // Declaration order matters: members are initialised from top to bottom, and later ones take
    // earlier ones, as `invites` takes `database` and `clock`. The initialisers also read `cloud`,
    // so it must exist before the fixture is constructed, not just by `SetUp`.
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    TestAccountSession session;
    IsolatedDefaults local;
    ManualClock clock;
    AppConfig config = editorConfig(*cloud);
    FirebaseInviteService invites{database, clock};
    ArchiveManager archives{local.defaults(), invites};
    EventStore events{local.defaults()};
    Telemetry telemetry{database, QStringLiteral("7"), QStringLiteral("1.0"), clock};
    HostRequestPacer quickPacer{1ms};
    PlaceSearch places{http, config, quickPacer};

private:
    QJsonValue m_tree;
    QList<Archive> m_owned;
};

class EventEditorTest : public EditorCloudTest {
protected:
    EventEditorTest()
        : EditorCloudTest(json(kEditorTree), {kGarden, kDiary})
    {
    }

    void SetUp() override
    {
        EditorCloudTest::SetUp();
        // Comes after the base `SetUp`, so requests logged during the preparation are not counted
        // as the test's own.
        cloud->clearRequests();
    }

    // The place searches the stand-in saw, by their query text.
    static QStringList venueQueries()
    {
        QStringList queries;
        for (const QJsonValue &entry : cloud->requests()) {
            // The query is fully decoded, so `q=Madison%20Square` is listed as "Madison Square"
            // and can be compared with the typed text.
            if (entry[QStringLiteral("path")].toString().endsWith(u"/nominatim/search"))
                queries.append(QUrlQuery(entry[QStringLiteral("query")].toString())
                                   .queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        }
        return queries;
    }
};

} // namespace
