#include "cloud_http.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class DatabaseTest : public DevCloudTest {
protected:
    static void SetUpTestSuite() { cloud = new DevCloud(DevCloud::Options{{QStringLiteral("root@loomvale.test")}, {}, {}}); }
    void SetUp() override
    {
        DevCloudTest::SetUp();
        alice = cloud->mintToken(QStringLiteral("alice"), QStringLiteral("alice@loomvale.test"));
    }
    HttpReply send(const std::string &method, const QString &path, const QByteArray &body = {},
                   httplib::Headers headers = {})
    {
        headers.emplace("Authorization", "Bearer " + alice.toStdString());
        return sendHttp(cloud->port(), method, path, body, headers);
    }

    QString alice;
};

// Each case seeds alice's own record, sends one request there and compares
// the reply and the stored record afterwards.
struct RestCase {
    const char *name;
    const char *seed;
    std::string method;
    const char *path; // below /users/alice
    const char *body;
    const char *reply;  // nullptr: not compared
    const char *stored; // users/alice afterwards
    int status = 200;
};

TEST_F(DatabaseTest, RestOperationsChangeTheTreeAsTheServiceDoes)
{
    const RestCase cases[] = {
        {"GET of an absent node answers null", "{\"a\":1}", "GET", "/nothing", "", "null", "{\"a\":1}"},
        {"shallow GET lists child keys", "{\"a\":{\"x\":1},\"b\":2}", "GET", "?shallow=true", "",
         "{\"a\":true,\"b\":true}", nullptr},
        {"PUT creates the parents", "{\"a\":1}", "PUT", "/p/q/r", "{\"v\":true}", "{\"v\":true}",
         "{\"a\":1,\"p\":{\"q\":{\"r\":{\"v\":true}}}}"},
        {"PUT of null deletes and prunes", "{\"a\":1,\"p\":{\"q\":2}}", "PUT", "/p/q", "null", "null", "{\"a\":1}"},
        {"PATCH merges one level", "{\"p\":{\"x\":1,\"y\":{\"deep\":1}}}", "PATCH", "/p", "{\"y\":{\"z\":2}}",
         "{\"y\":{\"z\":2}}", "{\"p\":{\"x\":1,\"y\":{\"z\":2}}}"},
        {"PATCH null removes a key", "{\"p\":{\"x\":1,\"y\":2}}", "PATCH", "/p", "{\"y\":null}", nullptr,
         "{\"p\":{\"x\":1}}"},
        {"PATCH multi-path keys reach deep", "{\"p\":{\"x\":{\"k\":1,\"j\":2}}}", "PATCH", "", "{\"p/x/k\":5,\"q/r\":true}",
         nullptr, "{\"p\":{\"x\":{\"k\":5,\"j\":2}},\"q\":{\"r\":true}}"},
        {"DELETE removes the subtree", "{\"a\":1,\"b\":{\"c\":1}}", "DELETE", "/b", "", "null", "{\"a\":1}"},
        {"an array reads back as an array", "{}", "PUT", "/list", "[\"x\",\"y\",\"z\"]", "[\"x\",\"y\",\"z\"]",
         "{\"list\":[\"x\",\"y\",\"z\"]}"},
        {"a sparse list keeps its holes as nulls", "{\"l\":{\"0\":\"a\",\"2\":\"c\"}}", "GET", "/l", "",
         "[\"a\",null,\"c\"]", nullptr},
        {"numbered keys that are mostly holes stay an object", "{\"l\":{\"0\":1,\"1\":2,\"10\":3}}", "GET", "/l", "",
         "{\"0\":1,\"1\":2,\"10\":3}", nullptr},
        {"shallow GET of a list gives its indices", "{\"l\":[\"a\",\"b\"]}", "GET", "/l?shallow=true", "",
         "{\"0\":true,\"1\":true}", nullptr},
        {"shallow GET of a plain value gives the value", "{\"v\":7}", "GET", "/v?shallow=true", "", "7", nullptr},
        {"print=silent writes and answers 204 without a body", "{}", "PUT", "/s?print=silent", "{\"v\":1}", "",
         "{\"s\":{\"v\":1}}", 204},
        {"print=silent on a PATCH", "{\"p\":{\"x\":1}}", "PATCH", "/p?print=silent", "{\"y\":2}", "",
         "{\"p\":{\"x\":1,\"y\":2}}", 204},
        {"print=silent on a GET", "{\"a\":1}", "GET", "?print=silent", "", "", nullptr, 204},
    };
    for (const RestCase &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->seed(QJsonObject{{QStringLiteral("users"), QJsonObject{{QStringLiteral("alice"), json(c.seed)}}}});
        const QString path = QString::fromLatin1(c.path);
        const qsizetype query = path.indexOf(u'?');
        const QString target = QStringLiteral("/users/alice") + (query < 0 ? path : path.left(query))
                               + QStringLiteral(".json") + (query < 0 ? QString() : path.mid(query));
        // PUT, PATCH and DELETE are sent without a Content-Type.
        const HttpReply reply = send(c.method, target, QByteArray(c.body));
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        if (c.status == 204) {
            EXPECT_TRUE(reply.body.isEmpty());
        } else if (c.reply) {
            EXPECT_EQ(reply.json(), json(c.reply)) << reply.body.constData();
        }
        if (c.stored) {
            EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice")), json(c.stored));
        }
    }
}

TEST_F(DatabaseTest, PostAddsChildrenUnderTimeOrderedKeys)
{
    QStringList keys;
    for (int i = 0; i < 3; ++i) {
        const HttpReply reply = send("POST", QStringLiteral("/users/alice/log.json"), JsonCodec::serialize(i));
        ASSERT_EQ(reply.status, 200);
        keys << reply.json().toObject().value(QStringLiteral("name")).toString();
        EXPECT_EQ(keys.last().size(), 20);
    }
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(sorted, keys);
    const QJsonObject log = cloud->databaseAt(QStringLiteral("users/alice/log")).toObject();
    EXPECT_EQ(log.value(keys.at(2)), QJsonValue(2));
}

TEST_F(DatabaseTest, ConditionalWriteRefusesAStaleTag)
{
    const QString path = QStringLiteral("/users/alice/events.json");
    const httplib::Headers wantTag{{"X-Firebase-ETag", "true"}};

    const HttpReply absent = send("GET", path, {}, wantTag);
    ASSERT_EQ(absent.status, 200);
    EXPECT_EQ(absent.body, "null");
    ASSERT_FALSE(absent.header("ETag").isEmpty());

    const HttpReply created =
        send("PUT", path, "[\"first\"]", {{"if-match", absent.header("ETag").toStdString()}});
    ASSERT_EQ(created.status, 200);

    const HttpReply read = send("GET", path, {}, wantTag);
    const std::string tag = read.header("ETag").toStdString();
    EXPECT_NE(tag, absent.header("ETag").toStdString());

    // Another writer changes the list between this read and this write.
    ASSERT_EQ(send("PUT", path, "[\"first\",\"theirs\"]").status, 200);
    const HttpReply stale = send("PUT", path, "[\"mine\"]", {{"if-match", tag}});
    EXPECT_EQ(stale.status, 412);
    EXPECT_EQ(stale.json(), json("[\"first\",\"theirs\"]"));
    EXPECT_FALSE(stale.header("ETag").isEmpty());
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/events")), json("[\"first\",\"theirs\"]"));

    // With the fresh tag from the refusal the write goes through.
    const HttpReply retried = send("PUT", path, "[\"mine\"]", {{"if-match", stale.header("ETag").toStdString()}});
    EXPECT_EQ(retried.status, 200);
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/events")), json("[\"mine\"]"));
}

TEST_F(DatabaseTest, BadPathsAndBodiesAreRefused)
{
    EXPECT_EQ(send("GET", QStringLiteral("/users/alice/a$b.json")).status, 400);
    EXPECT_EQ(send("PUT", QStringLiteral("/users/alice/x.json"), "{not json").status, 400);
    EXPECT_EQ(send("PATCH", QStringLiteral("/users/alice/x.json"), "[1,2]").status, 400);
}

// {"a":{"a":…{"a":1}}} with `levels` objects.
QByteArray nested(int levels)
{
    return QByteArray("{\"a\":").repeated(levels) + "1" + QByteArray("}").repeated(levels);
}

TEST_F(DatabaseTest, WritesBeyondTheDatabasesLimitsAreRefusedAndStoreNothing)
{
    struct Case {
        const char *name;
        std::string method;
        QString path; // below /users/alice
        QByteArray body;
        int status;
    };
    const QByteArray longestString = '"' + QByteArray(10 * 1024 * 1024, 'x') + '"';
    const Case cases[] = {
        // users/alice/d is three keys deep, so 29 objects put the 1 at level 32.
        {"a value reaching level 32", "PUT", QStringLiteral("/d"), nested(29), 200},
        {"a value reaching level 33", "PUT", QStringLiteral("/d"), nested(30), 400},
        {"a list reaching level 33", "PUT", QStringLiteral("/d"), "[" + nested(29) + "]", 400},
        {"a value deeper than any JSON reader goes", "PUT", QStringLiteral("/d"), nested(5000), 400},
        {"a deep value inside a PATCH", "PATCH", QString(), "{\"d\":" + nested(30) + "}", 400},
        {"a path 33 keys deep", "PUT", QStringLiteral("/k").repeated(31), "1", 400},
        {"a key with a dot", "PUT", QStringLiteral("/d"), "{\"a.b\":1}", 400},
        {"a key with a dollar", "PUT", QStringLiteral("/d"), "{\"a$b\":1}", 400},
        {"a key with a hash", "PUT", QStringLiteral("/d"), "{\"a#b\":1}", 400},
        {"a key with brackets", "PUT", QStringLiteral("/d"), "{\"a[0]\":1}", 400},
        {"a key with a slash", "PUT", QStringLiteral("/d"), "{\"x\":{\"a/b\":1}}", 400},
        {"a key with a control character", "PUT", QStringLiteral("/d"), "{\"a\\u0001b\":1}", 400},
        {"a key with DEL", "PUT", QStringLiteral("/d"), "{\"a\\u007fb\":1}", 400},
        {"an empty key", "PUT", QStringLiteral("/d"), "{\"\":1}", 400},
        {"a key of 769 bytes", "PUT", QStringLiteral("/d"), "{\"" + QByteArray(769, 'k') + "\":1}", 400},
        {"a key with a bad character inside a PATCH", "PATCH", QString(), "{\"d\":{\"a.b\":1}}", 400},
        {"a string of 10 MB", "PUT", QStringLiteral("/d"), longestString, 200},
        {"a string one byte longer", "PUT", QStringLiteral("/d"), longestString.chopped(1) + "xx\"", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->seed(json(R"({"users": {"alice": {"keep": true}}})"));
        const HttpReply reply = send(c.method, QStringLiteral("/users/alice") + c.path + QStringLiteral(".json"), c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body.left(200).constData();
        if (c.status != 200) {
            EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice")), json(R"({"keep": true})"));
        }
    }
}

TEST_F(DatabaseTest, SeedingChecksTheSameLimits)
{
    EXPECT_THROW(cloud->seed(json(R"({"users": {"a.b": 1}})")), std::runtime_error);
}

// Who may read and write what. Each case starts from the same tree.
struct RuleCase {
    const char *name;
    const char *caller; // "", "alice", "bob", "root" (an administrator), "expired", "bogus"
    std::string method;
    const char *path;
    const char *body;
    int status;
};

TEST_F(DatabaseTest, RulesDecideEachReadAndWrite)
{
    const QJsonValue tree = json(R"({
        "users": {"alice": {"profile": {"name": "A"}}, "bob": {"profile": {"name": "B"}}},
        "invites": {"TAVR-ALIC-1234": {"code": "TAVR-ALIC-1234", "ownerEmail": "Alice@loomvale.test",
                                       "archiveName": "A", "events": [{"name": "e", "venue": "v"}]}},
        "beta_config": {"appEnabled": true},
        "telemetry": {"2024-05-01": {"k1": {"action": "x"}}},
        "manifest_ledger": {"folder-a": {"20240501_120000_bob_loomvale_test": {"totalFiles": 1}}},
        "archive_config": {"folder-b": {"banned": {"bob_loomvale_test": true}}},
        "backend": {"owners": {"alice_loomvale_test": {"drive": true}}},
        "unruled": {"x": 1}
    })");
    const RuleCase cases[] = {
        {"nobody reads a user record", "", "GET", "/users/alice", "", 401},
        {"a user reads their own record", "alice", "GET", "/users/alice/profile", "", 200},
        {"a user cannot read another's record", "bob", "GET", "/users/alice", "", 401},
        {"a user writes their own record", "alice", "PATCH", "/users/alice/profile", "{\"name\":\"A2\"}", 200},
        {"a user cannot write another's record", "bob", "PUT", "/users/alice/profile/name", "\"B\"", 401},
        {"nobody may read the whole tree", "alice", "GET", "/", "", 401},
        {"an administrator reads the whole tree", "root", "GET", "/", "", 200},
        {"signed-in users read invites", "bob", "GET", "/invites", "", 200},
        {"nobody reads invites signed out", "", "GET", "/invites/TAVR-ALIC-1234", "", 401},
        {"a user creates an invite they own", "bob", "PUT", "/invites/TAVR-BOBB-1234",
         "{\"code\":\"TAVR-BOBB-1234\",\"ownerEmail\":\"bob@loomvale.test\"}", 200},
        {"an invite for someone else is refused", "bob", "PUT", "/invites/TAVR-BOBB-1234",
         "{\"code\":\"TAVR-BOBB-1234\",\"ownerEmail\":\"alice@loomvale.test\"}", 401},
        {"a create never overwrites another's invite", "bob", "PUT", "/invites/TAVR-ALIC-1234",
         "{\"code\":\"TAVR-ALIC-1234\",\"ownerEmail\":\"bob@loomvale.test\"}", 401},
        {"a create never overwrites even the owner's invite", "alice", "PUT", "/invites/TAVR-ALIC-1234",
         "{\"code\":\"TAVR-ALIC-1234\",\"ownerEmail\":\"alice@loomvale.test\"}", 401},
        {"a create through a parent PATCH is refused too", "alice", "PATCH", "/invites",
         "{\"TAVR-ALIC-1234\":{\"ownerEmail\":\"alice@loomvale.test\"}}", 401},
        {"the owner patches the record", "alice", "PATCH", "/invites/TAVR-ALIC-1234", "{\"status\":\"retired\"}", 200},
        {"the owner rewrites the events", "alice", "PUT", "/invites/TAVR-ALIC-1234/events", "[]", 200},
        {"another user cannot patch the record", "bob", "PATCH", "/invites/TAVR-ALIC-1234", "{\"status\":\"retired\"}",
         401},
        {"the owner cannot hand the record to someone else", "alice", "PATCH", "/invites/TAVR-ALIC-1234",
         "{\"ownerEmail\":\"bob@loomvale.test\"}", 401},
        {"the owner cannot delete the record", "alice", "DELETE", "/invites/TAVR-ALIC-1234", "", 401},
        {"events of a missing record are refused", "alice", "PUT", "/invites/TAVR-NONE-0000/events", "[]", 401},
        {"users cannot write the beta settings", "alice", "PATCH", "/beta_config", "{\"appEnabled\":false}", 401},
        {"administrators write the beta settings", "root", "PATCH", "/beta_config", "{\"appEnabled\":false}", 200},
        {"telemetry takes new entries from signed-in users", "bob", "POST", "/telemetry/2024-05-01",
         "{\"action\":\"y\"}", 200},
        {"telemetry takes nothing signed out", "", "POST", "/telemetry/2024-05-01", "{\"action\":\"y\"}", 401},
        {"telemetry entries are never replaced", "alice", "PUT", "/telemetry/2024-05-01/k1", "{\"action\":\"z\"}", 401},
        {"telemetry entries are never deleted", "root", "DELETE", "/telemetry/2024-05-01/k1", "", 401},
        {"a contributor adds a direct-upload entry in their own name", "alice", "PUT",
         "/manifest_ledger/folder-a/20240501_120000_alice_loomvale_test", "{\"uploaderEmail\":\"alice@loomvale.test\",\"totalFiles\":1}", 200},
        {"the entry's e-mail key may keep the address's case", "alice", "PUT",
         "/manifest_ledger/folder-a/20240501_120000_Alice_loomvale_test", "{\"uploaderEmail\":\"alice@loomvale.test\",\"totalFiles\":1}", 200},
        {"an entry in someone else's name is refused", "alice", "PUT",
         "/manifest_ledger/folder-a/20240501_120001_carl_loomvale_test", "{\"totalFiles\":1}", 401},
        {"an entry without a time stamp is refused", "alice", "PUT", "/manifest_ledger/folder-a/alice_loomvale_test",
         "{\"totalFiles\":1}", 401},
        {"an entry with an impossible time stamp is refused", "alice", "PUT",
         "/manifest_ledger/folder-a/99999999_999999_alice_loomvale_test", "{\"totalFiles\":1}", 401},
        {"an entry is never overwritten, even by its contributor", "bob", "PUT",
         "/manifest_ledger/folder-a/20240501_120000_bob_loomvale_test", "{\"totalFiles\":2}", 401},
        {"an entry is never deleted", "bob", "DELETE", "/manifest_ledger/folder-a/20240501_120000_bob_loomvale_test",
         "", 401},
        {"a banned contributor takes no seat", "bob", "PUT",
         "/manifest_ledger/folder-b/20240501_120000_bob_loomvale_test", "{\"totalFiles\":1}", 401},
        {"a whole archive ledger can't be written", "alice", "PUT", "/manifest_ledger/folder-c",
         "{\"20240501_120000_alice_loomvale_test\":{\"totalFiles\":1}}", 401},
        {"signed out, no entry is made", "", "PUT", "/manifest_ledger/folder-a/20240501_120000_alice_loomvale_test",
         "{\"totalFiles\":1}", 401},
        {"administrators read the backend's data", "root", "GET", "/backend/owners", "", 200},
        {"users don't read the backend's data", "alice", "GET", "/backend/owners", "", 401},
        {"nobody writes the backend's data, administrators included", "root", "PUT", "/backend/owners/x",
         "{\"drive\":true}", 401},
        {"administrators read a path without a rule", "root", "GET", "/unruled", "", 200},
        {"nobody writes a path without a rule, administrators included", "root", "PUT", "/unruled/x", "2", 401},
        {"an expired token is refused", "expired", "GET", "/users/alice", "", 401},
        {"an unknown token is refused", "bogus", "GET", "/invites", "", 401},
    };
    const QHash<QString, QString> tokens{
        {QStringLiteral("alice"), alice},
        {QStringLiteral("bob"), cloud->mintToken(QStringLiteral("bob"), QStringLiteral("bob@loomvale.test"))},
        {QStringLiteral("root"), cloud->mintToken(QStringLiteral("root"), QStringLiteral("Root@loomvale.test"))},
        {QStringLiteral("expired"),
         cloud->mintToken(QStringLiteral("alice"), QStringLiteral("alice@loomvale.test"), -1)},
        {QStringLiteral("bogus"), QStringLiteral("ya29.not-a-token")},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->seed(tree);
        const QJsonValue before = cloud->database();
        httplib::Headers headers;
        if (*c.caller)
            headers = bearer(tokens.value(QString::fromLatin1(c.caller)));
        const HttpReply reply = sendHttp(cloud->port(), c.method, QString::fromLatin1(c.path) + QStringLiteral(".json"),
                                         QByteArray(c.body), headers);
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        if (reply.status >= 400) {
            EXPECT_EQ(reply.json(), json("{\"error\":\"Permission denied\"}"));
            EXPECT_EQ(cloud->database(), before) << "a refused request changed the tree";
        }
    }
}

TEST_F(DatabaseTest, TokenTravelsAsQueryParameterToo)
{
    cloud->seed(json(R"({"users": {"alice": {"x": 1}}})"));
    const HttpReply reply = sendHttp(cloud->port(), "GET", QStringLiteral("/users/alice.json?access_token=") + alice);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), json("{\"x\":1}"));
}

} // namespace
