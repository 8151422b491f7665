#include "platform/http_client.h"
#include "platform/streamed_body.h"
#include "support/dev_cloud_test.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
class HttpClientTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        token = cloud->mintToken(QStringLiteral("u1"), QStringLiteral("ana@example.com"));
    }

    // A write to the caller's own record, so the stand-in keeps and shows what arrived.
    HttpRequest ownWrite(const QString &key) const
    {
        HttpRequest request;
        request.method = "PUT";
        request.url = cloud->databaseUrl().resolved(QUrl(QStringLiteral("/users/u1/%1.json").arg(key)));
        request.header("Authorization", "Bearer " + token.toUtf8());
        request.header("Content-Type", "application/json");
        return request;
    }

    QString writeFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("body.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    HttpClient http;
    TempDir dir;
    QString token;
};
} // namespace

TEST_F(HttpClientTest, StreamedBodySendsMemoryPiecesAroundAFileRange)
{
    const QString path = writeFile("noise before|\"from the file\"|noise after");
    auto body = std::make_shared<StreamedBody>();
    body->appendBytes(R"({"a":)");
    ASSERT_TRUE(body->appendFileRange(path, 13, 15));
    body->appendBytes("}");
    HttpRequest request = ownWrite(QStringLiteral("streamed"));
    request.bodyDevice = body;

    const HttpResponse response = runTask(http.send(request));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("users/u1/streamed")),
              QJsonValue(QJsonObject{{QStringLiteral("a"), QStringLiteral("from the file")}}));
    EXPECT_EQ(cloud->requests().last()[u"bodyBytes"].toInt(), 21);
}

TEST_F(HttpClientTest, AFileRangeBeyondTheFilesEndIsRefused)
{
    const QString path = writeFile("0123456789");
    StreamedBody body;
    EXPECT_TRUE(body.appendFileRange(path, 4, 6));
    EXPECT_FALSE(body.appendFileRange(path, 4, 7));
    EXPECT_FALSE(body.appendFileRange(dir.filePath(QStringLiteral("missing")), 0, 0));
    EXPECT_EQ(body.size(), 6);
}

TEST_F(HttpClientTest, AStopAbortsTheRequestUnderWayOrKeepsItFromBeingSent)
{
    Fault slowReply;
    slowReply.pathPattern = QStringLiteral("/users/*");
    slowReply.action = Fault::Action::Delay;
    slowReply.delayMs = 3000;
    cloud->injectFault(slowReply);

    std::stop_source underWay;
    HttpRequest request = ownWrite(QStringLiteral("slow"));
    request.body = "1";
    request.stop = underWay.get_token();
    QTimer::singleShot(0, [&underWay] { underWay.request_stop(); });
    const HttpResponse aborted = runTask(http.send(request));
    ASSERT_TRUE(aborted.transportFailure);
    EXPECT_EQ(aborted.transportFailure->kind(), HttpTransportError::Kind::aborted);
    EXPECT_THROW(aborted.orThrow(), HttpTransportError);

    cloud->clearFaults();
    cloud->clearRequests();
    std::stop_source before;
    before.request_stop();
    request.stop = before.get_token();
    EXPECT_EQ(runTask(http.send(request)).transportFailure->kind(), HttpTransportError::Kind::aborted);
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(HttpClientTest, NoAnswerIsOneTypedErrorAndAnAnswerIsNone)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest refused;
    refused.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    const HttpResponse response = runTask(http.send(refused));
    try {
        response.orThrow();
        FAIL() << "no transport error";
    } catch (const HttpTransportError &error) {
        EXPECT_EQ(error.kind(), HttpTransportError::Kind::refused);
        EXPECT_EQ(error.description(), response.transportError);
    }

    // A reply whose connection closes after the status line is no answer either.
    Fault cutOff;
    cutOff.pathPattern = QStringLiteral("/nothing.json");
    cutOff.action = Fault::Action::Drop;
    cloud->injectFault(cutOff);
    HttpRequest truncated;
    truncated.url = cloud->databaseUrl().resolved(QUrl(QStringLiteral("/nothing.json")));
    const HttpResponse cut = runTask(http.send(truncated));
    EXPECT_EQ(cut.status, 0);
    ASSERT_TRUE(cut.transportFailure);
    EXPECT_EQ(cut.transportFailure->kind(), HttpTransportError::Kind::closed);

    HttpRequest answered;
    answered.url = cloud->databaseUrl().resolved(QUrl(QStringLiteral("/nothing.json")));
    EXPECT_NO_THROW(runTask(http.send(answered)).orThrow());
}
