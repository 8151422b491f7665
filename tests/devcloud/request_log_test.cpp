#include "cloud_http.h"
#include "support/dev_cloud_test.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class RequestLogTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        token = cloud->mintToken(QStringLiteral("alice"), QStringLiteral("alice@loomvale.test"));
    }
    HttpReply put(const QString &value)
    {
        return sendHttp(cloud->port(), "PUT", QStringLiteral("/users/alice/v.json"), JsonCodec::serialize(value), bearer(token));
    }

    QString token;
};

TEST_F(RequestLogTest, LogRecordsRequestsWithoutTheirSecrets)
{
    sendHttp(cloud->port(), "PUT", QStringLiteral("/users/alice/s.json?access_token=") + token,
             R"({"token":"secret-1","keep":"visible"})", {{"Content-Type", "application/json"}});
    sendHttp(cloud->port(), "GET", QStringLiteral("/users/alice.json"), {}, bearer(token));

    const QJsonArray log = cloud->requests();
    ASSERT_EQ(log.size(), 2);
    const QJsonObject put = log.at(0).toObject();
    EXPECT_EQ(put.value(QStringLiteral("method")).toString(), QStringLiteral("PUT"));
    EXPECT_EQ(put.value(QStringLiteral("path")).toString(), QStringLiteral("/users/alice/s.json"));
    EXPECT_EQ(put.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(put.value(QStringLiteral("authorized")).toBool());
    EXPECT_EQ(put.value(QStringLiteral("query")).toString(), QStringLiteral("access_token=<redacted>"));
    EXPECT_EQ(put.value(QStringLiteral("body")).toObject(),
              (QJsonObject{{QStringLiteral("token"), QStringLiteral("<redacted>")},
                           {QStringLiteral("keep"), QStringLiteral("visible")}}));
    const QByteArray whole = JsonCodec::serialize(log);
    EXPECT_FALSE(whole.contains(token.toUtf8()));
    EXPECT_FALSE(whole.contains("secret-1"));
}

TEST_F(RequestLogTest, SecretsAreFoundByTheirPlaceInTheRequest)
{
    struct Case {
        const char *name;
        std::string method;
        QString target;
        QByteArray body;
        const char *contentType;
        const char *secret;    // never in the log
        const char *loggedQuery;
        QJsonValue loggedBody;
    };
    const Case cases[] = {
        {"the database's legacy auth parameter", "GET", QStringLiteral("/users/alice.json?auth=legacy-secret&print=pretty"),
         {}, nullptr, "legacy-secret", "auth=<redacted>&print=pretty", QJsonValue::Null},
        {"a client secret in a token form", "POST", QStringLiteral("/token"),
         "grant_type=refresh_token&client_secret=shh-form&refresh_token=rt-secret", "application/x-www-form-urlencoded",
         "shh-form", "", QStringLiteral("grant_type=refresh_token&client_secret=<redacted>&refresh_token=<redacted>")},
        {"a client secret in JSON", "POST", QStringLiteral("/functions/ownerScaffold"),
         R"({"client_secret":"shh-json","nested":[{"auth":"inner-secret"}],"archiveName":"A"})", "application/json",
         "shh-json", "",
         QJsonObject{{QStringLiteral("client_secret"), QStringLiteral("<redacted>")},
                     {QStringLiteral("nested"), QJsonArray{QJsonObject{{QStringLiteral("auth"), QStringLiteral("<redacted>")}}}},
                     {QStringLiteral("archiveName"), QStringLiteral("A")}}},
        {"the sign-in's state and code challenge", "GET",
         QStringLiteral("/o/oauth2/v2/auth?client_id=c&state=hidden-state&code_challenge=hidden-challenge&nonce=hidden-nonce"),
         {}, nullptr, "hidden", "client_id=c&state=<redacted>&code_challenge=<redacted>&nonce=<redacted>", QJsonValue::Null},
        {"a malformed JSON body with a token in it", "PUT", QStringLiteral("/users/alice/x.json"),
         R"({"token":"raw-secret")", "application/json", "raw-secret", "", QJsonValue::Null},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        httplib::Headers headers;
        if (c.contentType)
            headers.emplace("Content-Type", c.contentType);
        sendHttp(cloud->port(), c.method, c.target, c.body, headers);
        const QJsonArray log = cloud->requests();
        ASSERT_EQ(log.size(), 1);
        const QJsonObject entry = log.at(0).toObject();
        EXPECT_FALSE(JsonCodec::serialize(log).contains(c.secret));
        EXPECT_EQ(entry.value(QStringLiteral("query")).toString(), QString::fromLatin1(c.loggedQuery));
        EXPECT_EQ(entry.value(QStringLiteral("body")), c.loggedBody);
        EXPECT_EQ(entry.value(QStringLiteral("bodyBytes")).toInt(), c.body.size());
    }
}

TEST_F(RequestLogTest, LogKeepsOnlyTheLatestRequests)
{
    constexpr int kCapacity = 2000; // the stand-in's RequestLog::kCapacity
    const int sent = kCapacity + 5;
    for (int i = 0; i < sent; ++i)
        sendHttp(cloud->port(), "GET", QStringLiteral("/nominatim/search?q=%1").arg(i));
    const QJsonArray log = cloud->requests();
    ASSERT_EQ(log.size(), kCapacity);
    EXPECT_EQ(log.first().toObject().value(QStringLiteral("query")).toString(), QStringLiteral("q=5"));
    EXPECT_EQ(log.last().toObject().value(QStringLiteral("query")).toString(), QStringLiteral("q=%1").arg(sent - 1));
}

TEST_F(RequestLogTest, StatusFaultAnswersTheNextRequestsThenStops)
{
    cloud->injectFault({QStringLiteral("/users/*"), Fault::Action::Status, 503, QStringLiteral("{\"error\":\"busy\"}"),
                        0, 2, QStringLiteral("PUT")});
    EXPECT_EQ(sendHttp(cloud->port(), "GET", QStringLiteral("/users/alice.json"), {}, bearer(token)).status, 200)
        << "a fault for PUT leaves GET alone";
    for (int i = 0; i < 2; ++i) {
        const HttpReply refused = put(QStringLiteral("x"));
        EXPECT_EQ(refused.status, 503);
        EXPECT_EQ(refused.body, "{\"error\":\"busy\"}");
    }
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/v")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(put(QStringLiteral("y")).status, 200);
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/v")), QJsonValue(QStringLiteral("y")));
}

TEST_F(RequestLogTest, AStatusFaultLetsItsFirstMatchesPassWhenAskedTo)
{
    Fault fault = Fault::reply(QStringLiteral("/users/*"), 503);
    fault.method = QStringLiteral("PUT");
    fault.after = 1;
    cloud->injectFault(fault);
    EXPECT_EQ(put(QStringLiteral("x")).status, 200);
    EXPECT_EQ(put(QStringLiteral("y")).status, 503);
    EXPECT_EQ(put(QStringLiteral("z")).status, 200);
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/v")), QJsonValue(QStringLiteral("z")));
}

TEST_F(RequestLogTest, ConnectionFaultsCutTheReply)
{
    struct Case {
        const char *name;
        Fault::Action action;
        bool served; // the write happened although no reply came
    };
    for (const Case &c : {Case{"drop", Fault::Action::Drop, false}, Case{"dropReply", Fault::Action::DropReply, true}}) {
        SCOPED_TRACE(c.name);
        cloud->reset();
        cloud->injectFault({QStringLiteral("/users/alice/v.json"), c.action, 503, {}, 0, 1, {}});
        EXPECT_EQ(put(QStringLiteral("z")).status, 0);
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/v")),
                  c.served ? QJsonValue(QStringLiteral("z")) : QJsonValue(QJsonValue::Null));
    }
}

TEST_F(RequestLogTest, MalformedFaultAnswersBrokenJson)
{
    cloud->injectFault({QStringLiteral("*"), Fault::Action::Malformed, 200, {}, 0, 1, {}});
    const HttpReply reply = sendHttp(cloud->port(), "GET", QStringLiteral("/users/alice.json"), {}, bearer(token));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(reply.body).isNull());
}

} // namespace
