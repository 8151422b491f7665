/*
 * Runs a MacArchiveStore against a DevCloud server and checks both sides: the values it returns
 * and the requests the server logged. Featured pages are fetched without a token and matched
 * against an archive's invite code to build its page address, with the join page as the fallback.
 * Events are read from the invite record through the DatabaseClient, with a token. The tests walk
 * tables of cases against one server, so faults and the log are cleared between cases wherever a
 * leftover would count in the next.
 */
#include "invites/mac_archive_store.h"

#include "devcloud/fault.h"
#include "platform/app_config.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kSummerCode = QStringLiteral("TAVR-SUMM-0042");

QStringList idsOf(const QList<MacEvent> &events)
{
    QStringList ids;
    for (const MacEvent &event : events)
        ids.append(event.id);
    return ids;
}

Fault failing(const char *pathPattern, Fault::Action action)
{
    Fault fault;
    fault.pathPattern = QString::fromUtf8(pathPattern);
    fault.action = action;
    return fault;
}

MacArchive archiveWithCode(std::optional<QString> code)
{
    MacArchive archive;
    archive.id = QStringLiteral("00000000-0000-4000-8000-000000000001");
    archive.inviteCode = std::move(code);
    return archive;
}

class MacArchiveStoreTest : public DevCloudTest {
protected:
    // The token goes to the DatabaseClient and not to the HttpClient, which is why the tests can
    // expect an authorized event read and an unauthorized featured fetch from the same store.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        const QString token = cloud->mintToken(QStringLiteral("fan-uid"), QStringLiteral("fan@loomvale.test"));
        database.setAccessTokenProvider([token]() -> QCoro::Task<QString> { co_return token; });
    }

    static AppConfig configFor(const DevCloud &server)
    {
        AppConfig config;
        config.databaseUrl = server.databaseUrl();
        config.functionsUrl = server.functionsUrl();
        config.siteUrl = QUrl(QStringLiteral("https://loomvale.test"));
        config.webAppUrl = QUrl(QStringLiteral("https://app.loomvale.test"));
        return config;
    }

    // Clears the log after seeding, so that onlyRequest() counts what the test itself causes.
    void seed(const QByteArray &tree)
    {
        cloud->seed(json(tree));
        cloud->clearRequests();
    }

    // Uses EXPECT because the ASSERT macros need a function returning void. With an empty log it
    // returns an empty object, so the caller's checks still run instead of reading past the end of
    // the array.
    QJsonObject onlyRequest() const
    {
        const QJsonArray requests = cloud->requests();
        EXPECT_EQ(requests.size(), 1);
        return requests.isEmpty() ? QJsonObject() : requests.first().toObject();
    }

    // Members are built in this order, so database, config and store must stay below what they
    // use. cloud has to exist before the fixture is constructed, since its addresses are read here
    // and not in SetUp().
    HttpClient http;
    DatabaseClient database{http, cloud->databaseUrl()};
    AppConfig config = configFor(*cloud);
    MacArchiveStore store{http, database, config};
};

} // namespace

TEST_F(MacArchiveStoreTest, FeaturedPagesComeFromAPlainGet)
{
    struct Case {
        const char *name;
        const char *featured;         // stored where the stand-in's featuredSummary reads
        std::optional<Fault> fault;   // answers instead of the function
        QHash<QString, QString> expected;
    };
    // Of the seven entries in the first case two codes survive. The second TAVR-OPEN-0001 replaces
    // the path of the lower-case one, and the padded code keeps its blanks. A path without a
    // leading slash, a missing or numeric code and a missing path drop just their own entry, while
    // the bare 7 in the next case empties the whole result.
    const Case cases[] = {
        {"entries read, codes upper-cased, later ones win, bad ones skipped",
         R"([{"code": "tavr-open-0001", "path": "/open-air"},
             {"code": "TAVR-FEST-0002", "path": "no-slash"},
             {"path": "/no-code"}, {"code": 5, "path": "/numeric-code"}, {"code": "TAVR-BARE-0003"},
             {"code": " tavr-pad-0004 ", "path": "/padded"},
             {"code": "TAVR-OPEN-0001", "path": "/open-air-2025"}])",
         std::nullopt,
         {{QStringLiteral("TAVR-OPEN-0001"), QStringLiteral("/open-air-2025")},
          {QStringLiteral(" TAVR-PAD-0004 "), QStringLiteral("/padded")}}},
        {"an entry that is not a record spoils the list",
         R"([{"code": "TAVR-OPEN-0001", "path": "/open-air"}, 7])", std::nullopt, {}},
        {"the status is not looked at", "[]",
         Fault::reply(QStringLiteral("/functions/featuredSummary"), 500,
                      QStringLiteral(R"({"races": [{"code": "TAVR-OPEN-0001", "path": "/x"}]})")),
         {{QStringLiteral("TAVR-OPEN-0001"), QStringLiteral("/x")}}},
        {"races not a list", "[]",
         Fault::reply(QStringLiteral("/functions/featuredSummary"), 200, QStringLiteral(R"({"races": {"0": 1}})")),
         {}},
        {"a body that is a list", "[]",
         Fault::reply(QStringLiteral("/functions/featuredSummary"), 200, QStringLiteral("[]")), {}},
        {"a body that isn't JSON", "[]",
         Fault::reply(QStringLiteral("/functions/featuredSummary"), 200, QStringLiteral("<html>")), {}},
        {"no answer", "[]",
         failing("/functions/featuredSummary", Fault::Action::Drop), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->reset();
        seed(QByteArray(R"({"backend": {"featured": )") + c.featured + "}}");
        if (c.fault)
            cloud->injectFault(*c.fault);
        EXPECT_EQ(runTask(store.fetchFeaturedPaths()), c.expected);
        // One request is expected for the dropped connection and the 500 too, so a failed fetch is
        // not tried again.
        const QJsonObject request = onlyRequest();
        EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
        EXPECT_EQ(request.value(QStringLiteral("bodyBytes")).toDouble(), 0);
        EXPECT_FALSE(request.value(QStringLiteral("authorized")).toBool());
    }
}

TEST_F(MacArchiveStoreTest, PageAddressesStayOnTheSitesOwnPages)
{
    seed(R"({"backend": {"featured": [{"code": "TAVR-OPEN-0001", "path": "/open-air"},
                                      {"code": "TAVR-SLSH-0002", "path": "//elsewhere.test/x"},
                                      {"code": "TAVR-NOËL-0003", "path": "/noël?year=2025#top"}]}})");
    // Has to be attached before the first load, or that load's signal would be missed and the
    // count would be 0.
    QSignalSpy changed(&store, &MacArchiveStore::featuredPathsChanged);
    runTask(store.loadFeaturedPaths());
    runTask(store.loadFeaturedPaths()); // the same list again changes nothing
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(store.featuredPaths().size(), 3);

    struct Case {
        const char *name;
        std::optional<QString> code;
        std::optional<QString> expected; // the address, fully encoded
    };
    // Resolved as a relative reference, //elsewhere.test/x would replace the host, so the path has
    // to be set on the site address with both slashes kept. Non-ASCII letters come out as UTF-8
    // bytes: ë is C3 AB, giving no%C3%ABl, and É is C3 89. Codes match in either case, but one
    // with a leading blank, a slash or a question mark gives no address at all.
    const Case cases[] = {
        {"featured, code in lower case", QStringLiteral("tavr-open-0001"),
         QStringLiteral("https://loomvale.test/open-air")},
        {"a featured path can't name another host", QStringLiteral("TAVR-SLSH-0002"),
         QStringLiteral("https://loomvale.test//elsewhere.test/x")},
        {"featured path with query and fragment", QStringLiteral("TAVR-NOËL-0003"),
         QStringLiteral("https://loomvale.test/no%C3%ABl?year=2025#top")},
        {"not featured: the join page", QStringLiteral("tavr-summ-0042"),
         QStringLiteral("https://app.loomvale.test/join/TAVR-SUMM-0042")},
        {"letters of other scripts travel as one segment", QStringLiteral("TAVR-ÉTÉS-0042"),
         QStringLiteral("https://app.loomvale.test/join/TAVR-%C3%89T%C3%89S-0042")},
        {"no code", std::nullopt, std::nullopt},
        {"empty code", QString(), std::nullopt},
        {"blanks are not trimmed", QStringLiteral(" TAVR-SUMM-0042"), std::nullopt},
        {"a code that would climb out of its segment", QStringLiteral("TAVR-SUMM-0042/../../admin"), std::nullopt},
        {"a code with a query", QStringLiteral("TAVR-SUMM-0042?x=1"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUrl> page = store.pageUrl(archiveWithCode(c.code));
        // Stops the test on a mismatch, because the check below dereferences c.expected whenever a
        // page came back.
        ASSERT_EQ(page.has_value(), c.expected.has_value());
        if (page) {
            EXPECT_EQ(page->toString(QUrl::FullyEncoded), *c.expected);
        }
    }
}

TEST_F(MacArchiveStoreTest, AFeaturedPageOffTheSecureSiteFallsBackToTheJoinPage)
{
    seed(R"({"backend": {"featured": [{"code": "TAVR-OPEN-0001", "path": "/open-air"}]}})");
    // Changed after the store was built, so the test relies on the store seeing the fixture's
    // config and not a copy taken at construction. The host stays the same: the http scheme alone
    // has to send the featured code to the join page.
    config.siteUrl = QUrl(QStringLiteral("http://loomvale.test"));
    runTask(store.loadFeaturedPaths());
    const std::optional<QUrl> page = store.pageUrl(archiveWithCode(QStringLiteral("TAVR-OPEN-0001")));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->toString(), QStringLiteral("https://app.loomvale.test/join/TAVR-OPEN-0001"));
}

TEST_F(MacArchiveStoreTest, EventsComeFromTheWholeInviteRecord)
{
    // Events under numeric keys come back in numeric order: 0, 2, 10 gives A, C, D, where text
    // order would put 10 before 2 and give A, D, C. Event b is left out because isEnabled is
    // false; c stays although its submissions are paused. Ids are returned in upper case.
    seed(R"({"invites": {
        "TAVR-SUMM-0042": {"archiveName": "Summer", "events": {
            "10": {"id": "d", "name": "Four", "venue": "Hall"},
            "2": {"id": "c", "name": "Three", "venue": "Hall", "submissionsPaused": true},
            "0": {"id": "a", "name": "One", "venue": "Hall"},
            "1": {"id": "b", "name": "Two", "venue": "Hall", "isEnabled": false}}},
        "TAVR-NONE-0001": {"archiveName": "Without events"},
        "TAVR-NOËL-0003": {"events": [{"id": "x", "name": "Eve", "venue": "Square"}]}}})");
    struct Case {
        const char *name;
        QString typed;
        // nullopt means that no record was read; an empty list means the record is there but has
        // no events.
        std::optional<QStringList> ids;
        const char *path; // what was read; nullptr when nothing may be sent
    };
    // Blanks and tabs around the typed code are trimmed, and ë becomes Ë, sent as %C3%8B. A line
    // break stays and makes the code invalid. The slash and .. have to be refused before sending,
    // since in the request path they would lead elsewhere in the database.
    const Case cases[] = {
        {"lower case with blanks and tabs", QStringLiteral(" \ttavr-summ-0042 "), QStringList{"A", "C", "D"},
         "/invites/TAVR-SUMM-0042.json"},
        {"a record without events", QStringLiteral("TAVR-NONE-0001"), QStringList{},
         "/invites/TAVR-NONE-0001.json"},
        {"letters of other scripts", QStringLiteral("tavr-noël-0003"), QStringList{"X"},
         "/invites/TAVR-NO%C3%8BL-0003.json"},
        {"no record", QStringLiteral("TAVR-GONE-0009"), std::nullopt, "/invites/TAVR-GONE-0009.json"},
        {"empty", QString(), std::nullopt, nullptr},
        {"blank", QStringLiteral(" \t "), std::nullopt, nullptr},
        {"a line break is not trimmed", QStringLiteral("TAVR-SUMM-0042\n"), std::nullopt, nullptr},
        {"not an invite code", QStringLiteral("TAVR-SUMM-0042/events"), std::nullopt, nullptr},
        {"a path in place of a code", QStringLiteral(".."), std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        const std::optional<QList<MacEvent>> events = runTask(store.events(c.typed));
        ASSERT_EQ(events.has_value(), c.ids.has_value());
        if (events) {
            EXPECT_EQ(idsOf(*events), *c.ids);
        }
        if (!c.path) {
            EXPECT_TRUE(cloud->requests().isEmpty());
            continue;
        }
        const QJsonObject request = onlyRequest();
        EXPECT_EQ(request.value(QStringLiteral("rawPath")).toString(), QString::fromUtf8(c.path));
        EXPECT_TRUE(request.value(QStringLiteral("authorized")).toBool());
    }
}

TEST_F(MacArchiveStoreTest, OnlyAPlainOkAnswerCarriesEvents)
{
    seed(R"({"invites": {"TAVR-SUMM-0042": {"events": [{"id": "a", "name": "One", "venue": "Hall"}]}}})");
    // Would be read without trouble under a 200, so in the 201 case the status alone is what
    // fails.
    const QString record = QStringLiteral(R"({"events": [{"id": "a", "name": "One", "venue": "Hall"}]})");
    struct Case {
        const char *name;
        std::optional<Fault> fault;
        bool answered;
    };
    const Case cases[] = {
        {"served", std::nullopt, true},
        {"201", Fault::reply(QStringLiteral("/invites/*"), 201, record), false},
        {"204", Fault::reply(QStringLiteral("/invites/*"), 204), false},
        {"304", Fault::reply(QStringLiteral("/invites/*"), 304), false},
        {"401", Fault::reply(QStringLiteral("/invites/*"), 401, QStringLiteral(R"({"error": "Permission denied"})")),
         false},
        {"a list", Fault::reply(QStringLiteral("/invites/*"), 200, QStringLiteral("[{\"events\": []}]")), false},
        {"a bare value", Fault::reply(QStringLiteral("/invites/*"), 200, QStringLiteral("\"text\"")), false},
        {"not JSON", failing("/invites/*", Fault::Action::Malformed),
         false},
        {"connection dropped", failing("/invites/*", Fault::Action::Drop),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The seeded record stays in place throughout, so a missing result comes from the injected
        // reply and not from missing data.
        cloud->clearFaults();
        if (c.fault)
            cloud->injectFault(*c.fault);
        const std::optional<QList<MacEvent>> events = runTask(store.events(kSummerCode));
        ASSERT_EQ(events.has_value(), c.answered);
        if (events) {
            EXPECT_EQ(idsOf(*events), QStringList{"A"});
        }
    }
}
