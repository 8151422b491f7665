#include "cloud_http.h"
#include "support/dev_cloud.h"
#include "support/test_paths.h"

#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(DevCloudStateTest, DataFolderKeepsTheTreeTokensAndFilesAcrossARestart)
{
    TempDir data;
    QString token;
    QString fileId;
    {
        DevCloud cloud(DevCloud::Options{{}, {}, data.path()});
        token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
        ASSERT_EQ(sendHttp(cloud.port(), "PUT", QStringLiteral("/users/p1/kept.json"), "{\"a\":1}", bearer(token)).status, 200);
        const HttpReply opened = sendHttp(cloud.port(), "POST", QStringLiteral("/upload/drive/v3/files?uploadType=resumable"),
                                          "{\"name\":\"k.bin\"}", {{"Authorization", "Bearer " + token.toStdString()},
                                                                    {"Content-Type", "application/json"}});
        const HttpReply stored = sendHttp(cloud.port(), "PUT",
                                          QUrl(opened.header("Location")).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                                          QByteArray("\x00\x01\x02", 3));
        fileId = stored.json().toObject().value(QStringLiteral("id")).toString();
        ASSERT_FALSE(fileId.isEmpty());
    }
    DevCloud restarted(DevCloud::Options{{}, {}, data.path()});
    const HttpReply read = sendHttp(restarted.port(), "GET", QStringLiteral("/users/p1/kept.json"), {}, bearer(token));
    EXPECT_EQ(read.status, 200) << "the token survived";
    EXPECT_EQ(read.body, "{\"a\":1}");
    EXPECT_EQ(restarted.driveContent(fileId), QByteArray("\x00\x01\x02", 3));
}

TEST(DevCloudStateTest, DemoSeedLetsTheDemoUserSignInAndFindTheArchive)
{
    DevCloud cloud(DevCloud::Options{{}, QStringLiteral(LOOMVALE_DEMO_SEED), {}});
    // The consent page signs in the seed's account.
    const HttpReply consent = sendHttp(cloud.port(), "GET",
                                       QStringLiteral("/o/oauth2/v2/auth?client_id=c&redirect_uri=loomvale:/oauthredirect"
                                                      "&response_type=code&scope=openid"));
    EXPECT_EQ(consent.status, 302);
    EXPECT_TRUE(consent.header("Location").contains(QStringLiteral("code=")));

    const QString token = cloud.mintToken(QStringLiteral("100000000000000000001"), QStringLiteral("demo@loomvale.test"));
    const HttpReply record = sendHttp(cloud.port(), "GET", QStringLiteral("/invites/TAVR-DEMO-2024.json"), {}, bearer(token));
    ASSERT_EQ(record.status, 200);
    EXPECT_EQ(record.json().toObject().value(QStringLiteral("events")).toArray().size(), 2);
    EXPECT_EQ(record.json().toObject().value(QStringLiteral("ownerEmail")).toString(), QStringLiteral("demo@loomvale.test"));
}

} // namespace
