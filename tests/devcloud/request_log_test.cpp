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

TEST_F(RequestLogTest, StatusFaultAnswersTheNextRequestsThenStops)
{
    cloud->injectFault({QStringLiteral("/users/*"), QStringLiteral("status"), 503, QStringLiteral("{\"error\":\"busy\"}"),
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

TEST_F(RequestLogTest, ConnectionFaultsCutTheReply)
{
    struct Case {
        const char *action;
        bool served; // the write happened although no reply came
    };
    for (const Case &c : {Case{"drop", false}, Case{"dropReply", true}}) {
        SCOPED_TRACE(c.action);
        cloud->reset();
        cloud->injectFault({QStringLiteral("/users/alice/v.json"), QString::fromLatin1(c.action), 503, {}, 0, 1, {}});
        EXPECT_EQ(put(QStringLiteral("z")).status, 0);
        EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/alice/v")),
                  c.served ? QJsonValue(QStringLiteral("z")) : QJsonValue(QJsonValue::Null));
    }
}

TEST_F(RequestLogTest, MalformedFaultAnswersBrokenJson)
{
    cloud->injectFault({QStringLiteral("*"), QStringLiteral("malformed"), 200, {}, 0, 1, {}});
    const HttpReply reply = sendHttp(cloud->port(), "GET", QStringLiteral("/users/alice.json"), {}, bearer(token));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(reply.body).isNull());
}

} // namespace
