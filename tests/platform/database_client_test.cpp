/*
 * Runs the database, function and HTTP clients against a development cloud server and checks both
 * the replies and what the server received. The fixture mints a token for one user, and the
 * clients fetch it through a provider when they need it. Tests build a path, run the request to
 * its end with runTask, then read the server's request log or stored data. Faults injected into
 * the server produce redirects and slow replies.
 */
#include "platform/database_client.h"
#include "platform/function_client.h"
#include "support/dev_cloud_test.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {
const QString uid = QStringLiteral("u1");

class DatabaseClientTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        // The base class goes first, before the fixture asks the cloud for a token.
        DevCloudTest::SetUp();
        token = cloud->mintToken(uid, QStringLiteral("ana@example.com"));
        // The provider reads the member when it is called and returns a copy, so a token changed
        // later in a test would be picked up.
        client.setAccessTokenProvider([this]() -> QCoro::Task<QString> { co_return QString(token); });
    }

    // The user id is checked against its grammar, while the key goes in without one, so tests can
    // pass awkward text.
    DatabasePath ownRecord(const QString &key) const
    {
        return DatabasePath(QStringLiteral("users")).child(uid, SegmentGrammar::isUserId).child(key);
    }

    HttpClient http;
    // Initialised while the fixture is constructed, so cloud must be ready before SetUp runs. The
    // HTTP client is declared above because this one is built with it.
    DatabaseClient client{http, cloud->databaseUrl()};
    QString token;
};

// Collects every message Qt logs while alive, with HTTP debug logging on.
class CapturedLog {
public:
    CapturedLog()
    {
        // The list is static and shared by all instances, so lines from an earlier capture are
        // cleared first.
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("loomvale.*.debug=true"));
        // Qt takes a plain function pointer here, so the lambda cannot capture anything and has to
        // write to a static list. Messages are not passed on to the previous handler.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            s_lines.append(message);
        });
    }
    ~CapturedLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    QString all() const { return s_lines.join(u'\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};
} // namespace

TEST_F(DatabaseClientTest, AwkwardTextReachesTheServerAsOneSegment)
{
    // The raw segment is the percent-encoded form expected on the wire. Keys that cannot be stored
    // must still arrive as one segment and be refused by the server, not be split or altered by
    // the client.
    struct Case {
        QString key;
        QString rawSegment;
        bool storable; // the database refuses '/', '#', '.' inside keys
    };
    const Case cases[] = {
        {QStringLiteral("two words"), QStringLiteral("two%20words"), true},
        {QStringLiteral("100%"), QStringLiteral("100%25"), true},
        {QStringLiteral("why?x=1"), QStringLiteral("why%3Fx%3D1"), true},
        {QStringLiteral("Zoë東京"), QStringLiteral("Zo%C3%AB%E6%9D%B1%E4%BA%AC"), true},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb"), false},
        {QStringLiteral("x/../../admin"), QStringLiteral("x%2F..%2F..%2Fadmin"), false},
        {QStringLiteral("#top"), QStringLiteral("%23top"), false},
    };
    for (const Case &c : cases) {
        // Clears the log so that the single entry below belongs to this key.
        cloud->clearRequests();
        const DatabaseReply reply = runTask(client.put(ownRecord(c.key), QJsonValue(true)));
        const QJsonArray log = cloud->requests();
        ASSERT_EQ(log.size(), 1) << c.key.toStdString();
        EXPECT_EQ(log[0][u"rawPath"].toString(), QStringLiteral("/users/u1/") + c.rawSegment + QStringLiteral(".json"));
        EXPECT_EQ(reply.isSuccess(), c.storable) << c.key.toStdString();
    }
    const QJsonObject stored = cloud->databaseAt(QStringLiteral("users/u1")).toObject();
    // Only the four storable keys were written.
    EXPECT_EQ(stored.keys().size(), 4);
    EXPECT_TRUE(stored.contains(QStringLiteral("Zoë東京")));
    // The encoded x/../../admin did not climb out of the user's own record.
    EXPECT_TRUE(cloud->databaseAt(QStringLiteral("admin")).isNull());
}

TEST_F(DatabaseClientTest, AnInvalidCodeSendsNothing)
{
    // The slash and dots break the invite code grammar, so the path is already invalid before
    // get() is called. The reply then has sent false, status 0 and an error text, and the server
    // sees no request.
    const DatabasePath path = DatabasePath(QStringLiteral("invites")).child(QStringLiteral("TAVR-AB/../x"), SegmentGrammar::isInviteCode);
    const DatabaseReply reply = runTask(client.get(path));
    EXPECT_FALSE(reply.sent);
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.errorText.isEmpty());
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(DatabaseClientTest, SendsTheBearerCredentialAndNeverLogsIt)
{
    // Installed before the first request so that it catches all messages of both calls.
    CapturedLog log;
    EXPECT_TRUE(runTask(client.put(ownRecord(QStringLiteral("profile")), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ana")}})).isSuccess());
    // Another user's record is refused: the server knew who was asking.
    const DatabaseReply denied = runTask(client.put(DatabasePath(QStringLiteral("users")).child(QStringLiteral("u2")).child(QStringLiteral("profile")), QJsonValue(1)));
    EXPECT_EQ(denied.status, 401);

    const QJsonArray requests = cloud->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0][u"authorized"].toBool());
    // Makes the next check meaningful, since an empty log would also contain no token.
    EXPECT_FALSE(log.all().isEmpty());
    EXPECT_FALSE(log.all().contains(token));
    EXPECT_FALSE(denied.errorText.contains(token));
}

TEST_F(DatabaseClientTest, StaleIfMatchWriteGetsThe412AndTheCurrentValue)
{
    const DatabasePath path = ownRecord(QStringLiteral("events"));
    ASSERT_TRUE(runTask(client.put(path, QJsonArray{QStringLiteral("first")})).isSuccess());

    const DatabaseReply read = runTask(client.get(path, {.withETag = true}));
    ASSERT_TRUE(read.isSuccess());
    ASSERT_FALSE(read.etag.isEmpty());
    EXPECT_EQ(read.value, QJsonValue(QJsonArray{QStringLiteral("first")}));

    // A write without a condition goes through and makes the ETag read above out of date.
    ASSERT_TRUE(runTask(client.put(path, QJsonArray{QStringLiteral("someone else's")})).isSuccess());
    const DatabaseReply stale = runTask(client.put(path, QJsonArray{QStringLiteral("mine")}, {.ifMatch = read.etag}));
    EXPECT_EQ(stale.status, 412);
    // The refused write already brings the current value, so a caller can merge without another
    // read for the value.
    EXPECT_EQ(stale.value, QJsonValue(QJsonArray{QStringLiteral("someone else's")}));

    // With the ETag of the current value, the same write is accepted.
    const DatabaseReply fresh = runTask(client.get(path, {.withETag = true}));
    EXPECT_TRUE(runTask(client.put(path, QJsonArray{QStringLiteral("mine")}, {.ifMatch = fresh.etag})).isSuccess());
}

TEST_F(DatabaseClientTest, AbsentRecordsReadAsNullAndShallowReadsGiveKeys)
{
    // An absent record is a success with a null value, not an error, and it still has an ETag.
    const DatabaseReply absent = runTask(client.get(ownRecord(QStringLiteral("nothing")), {.withETag = true}));
    EXPECT_TRUE(absent.isSuccess());
    EXPECT_TRUE(absent.value.isNull());
    EXPECT_FALSE(absent.etag.isEmpty());

    runTask(client.patch(ownRecord(QStringLiteral("tree")), QJsonObject{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QJsonObject{{QStringLiteral("c"), 2}}}}));
    const DatabaseReply shallow = runTask(client.get(ownRecord(QStringLiteral("tree")), {.shallow = true}));
    // A shallow read replaces each child with true: the number 1 under a and the object under b
    // look the same.
    EXPECT_EQ(shallow.value, QJsonValue(QJsonObject{{QStringLiteral("a"), true}, {QStringLiteral("b"), true}}));

    EXPECT_TRUE(runTask(client.remove(ownRecord(QStringLiteral("tree")))).isSuccess());
    EXPECT_TRUE(runTask(client.get(ownRecord(QStringLiteral("tree")))).value.isNull());
}

TEST_F(DatabaseClientTest, RedirectsReachTheCallerAndSlowRepliesTimeOut)
{
    // The 308 must come back as it is, so the HTTP client may not follow or hide it.
    cloud->injectFault(Fault::reply(QStringLiteral("/upload/*"), 308));
    HttpRequest chunk;
    chunk.method = "PUT";
    chunk.url = cloud->baseUrl().resolved(QUrl(QStringLiteral("/upload/session")));
    EXPECT_EQ(runTask(http.send(chunk)).status, 308);

    Fault slowReply;
    slowReply.pathPattern = QStringLiteral("*");
    slowReply.action = Fault::Action::Delay;
    // Far longer than the 200 ms timeout below, so the client gives up first.
    slowReply.delayMs = 1500;
    cloud->injectFault(slowReply);
    HttpRequest request;
    request.url = client.urlFor(ownRecord(QStringLiteral("x")));
    request.timeout = std::chrono::milliseconds(200);
    const HttpResponse response = runTask(http.send(request));
    // A timeout has no HTTP status, so it shows as 0 with the reason in transportError.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.transportError, u"The request timed out.");
}

TEST_F(DatabaseClientTest, FunctionCallsCarryTheUsersToken)
{
    FunctionClient functions(http, cloud->functionsUrl());
    functions.setAccessTokenProvider([this]() -> QCoro::Task<QString> { co_return QString(token); });
    // The reply is ignored, as only the request that the server logged matters here.
    runTask(functions.call(QStringLiteral("noSuchFunction"), QJsonObject{{QStringLiteral("code"), QStringLiteral("TAVR-ABCD-1234")}}));
    EXPECT_EQ(cloud->requests().last()[u"path"].toString(), u"/functions/noSuchFunction");
    const QJsonObject body = cloud->requests().last()[u"body"].toObject();
    EXPECT_EQ(body.value(u"code"), QJsonValue(QStringLiteral("TAVR-ABCD-1234")));
    EXPECT_TRUE(body.contains(u"token")); // redacted by the server's log

    // With an empty token the key is left out of the body, not sent as empty text.
    functions.setAccessTokenProvider([]() -> QCoro::Task<QString> { co_return QString(); });
    runTask(functions.call(QStringLiteral("noSuchFunction"), QJsonObject{}));
    EXPECT_FALSE(cloud->requests().last()[u"body"].toObject().contains(u"token"));
}
