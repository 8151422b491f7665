#include "cloud_http.h"
#include "support/dev_cloud.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

void appendTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(bytes);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

TEST(DevCloudStateTest, TheDataFolderAndItsTokensAreForTheirOwnerOnly)
{
    TempDir data;
    DevCloud cloud(DevCloud::Options{{}, {}, data.path()});
    const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
    ASSERT_EQ(sendHttp(cloud.port(), "PUT", QStringLiteral("/users/p1/kept.json"), "1", bearer(token)).status, 200);
    const auto modeOf = [](const QString &path) {
        struct stat status{};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        return status.st_mode & 0777;
    };
    for (const auto &[name, mode] : {std::pair{"", 0700u}, std::pair{"/drive", 0700u}, std::pair{"/uploads", 0700u},
                                     std::pair{"/credentials.json", 0600u}, std::pair{"/database.json", 0600u},
                                     std::pair{"/database.journal", 0600u}})
        EXPECT_EQ(modeOf(data.path() + QString::fromLatin1(name)), mode) << name;
}

TEST(DevCloudStateTest, AnUploadSessionKeepsItsChunksInAFileOfItsOwnUntilItEnds)
{
    TempDir data;
    DevCloud cloud(DevCloud::Options{{}, {}, data.path()});
    const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
    const HttpReply opened = sendHttp(cloud.port(), "POST", QStringLiteral("/upload/drive/v3/files?uploadType=resumable"),
                                      "{\"name\":\"clip.mov\"}", {{"Authorization", "Bearer " + token.toStdString()},
                                                                {"Content-Type", "application/json"}});
    const QString session = QUrl(opened.header("Location")).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    const QDir uploads(data.path() + QStringLiteral("/uploads"));
    const auto heldBytes = [&] {
        qint64 held = 0;
        for (const QFileInfo &file : uploads.entryInfoList(QDir::Files))
            held += file.size();
        return held;
    };

    constexpr qint64 chunk = 300 * 1024;
    QByteArray bytes;
    for (int i = 0; i < 3 * chunk; ++i)
        bytes.append(char(i * 7 % 251));
    HttpReply last;
    for (qint64 offset = 0; offset < bytes.size(); offset += chunk) {
        last = sendHttp(cloud.port(), "PUT", session, bytes.mid(offset, chunk),
                        {{"Content-Range", QStringLiteral("bytes %1-%2/%3").arg(offset).arg(offset + chunk - 1)
                                               .arg(bytes.size()).toStdString()}});
        if (offset + chunk < bytes.size()) {
            EXPECT_EQ(last.status, 308);
            EXPECT_EQ(uploads.entryList(QDir::Files).size(), 1);
            EXPECT_EQ(heldBytes(), offset + chunk) << "the chunks so far are in the session's file";
        }
    }
    ASSERT_EQ(last.status, 200);
    EXPECT_TRUE(uploads.entryList(QDir::Files).isEmpty()) << "a finished session leaves no file behind";
    EXPECT_TRUE(cloud.driveContent(last.json().toObject().value(QStringLiteral("id")).toString()) == bytes);
}

TEST(DevCloudStateTest, WritesSurviveARestartWhetherOrNotTheJournalWasFoldedIn)
{
    TempDir data;
    QString token;
    QJsonValue before;
    {
        DevCloud cloud(DevCloud::Options{{}, {}, data.path()});
        token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
        const auto put = [&](const QString &path, const QByteArray &body) {
            return sendHttp(cloud.port(), "PUT", QStringLiteral("/users/p1/") + path + QStringLiteral(".json"), body,
                            bearer(token)).status;
        };
        // Past a megabyte the journal is folded into a new snapshot.
        const QByteArray large = '"' + QByteArray(700 * 1024, 'x') + '"';
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(put(QStringLiteral("large/%1").arg(i), large), 200);
        ASSERT_EQ(put(QStringLiteral("large/1"), "null"), 200);
        ASSERT_EQ(put(QStringLiteral("small"), "{\"a\":[1,2,3]}"), 200);
        // A value the database refuses is never stored, so it can't break the next start.
        ASSERT_EQ(put(QStringLiteral("deep"), QByteArray("[").repeated(40) + QByteArray("]").repeated(40)), 400);
        before = cloud.database();
    }
    DevCloud restarted(DevCloud::Options{{}, {}, data.path()});
    EXPECT_EQ(restarted.database(), before);
}

TEST(DevCloudStateTest, AWriteCutShortByACrashIsPassedOver)
{
    TempDir data;
    QJsonValue before;
    {
        DevCloud cloud(DevCloud::Options{{}, {}, data.path()});
        const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
        ASSERT_EQ(sendHttp(cloud.port(), "PUT", QStringLiteral("/users/p1/kept.json"), "1", bearer(token)).status, 200);
        before = cloud.database();
    }
    appendTo(data.filePath(QStringLiteral("database.journal")), R"([{"path":["users","p1","lost"],"val)");
    DevCloud restarted(DevCloud::Options{{}, {}, data.path()});
    EXPECT_EQ(restarted.database(), before);
}

TEST(DevCloudStateTest, AFileThatCannotBeReadStopsTheStartAndIsLeftAlone)
{
    struct Case {
        const char *name;
        const char *file;
        QByteArray content; // appended
    };
    const Case cases[] = {
        {"a damaged snapshot", "database.json", "{\"users\":"},
        {"a damaged journal line before the last", "database.journal", "[{\"path\":[\"a\"],\n[]\n"},
        {"damaged accounts and tokens", "credentials.json", "{\"accounts\":"},
        {"a damaged Drive index", "drive/index.json", "[{"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        {
            DevCloud cloud(DevCloud::Options{{}, {}, data.path()});
            const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
            ASSERT_EQ(sendHttp(cloud.port(), "PUT", QStringLiteral("/users/p1/kept.json"), "1", bearer(token)).status, 200);
        }
        const QString damaged = data.filePath(QString::fromLatin1(c.file));
        appendTo(damaged, c.content);
        const QByteArray kept = contentOf(damaged);

        QProcess server;
        server.start(QStringLiteral(LOOMVALE_DEVCLOUD_PATH), {QStringLiteral("--port"), QStringLiteral("0"),
                                                              QStringLiteral("--data"), data.path()});
        ASSERT_TRUE(server.waitForFinished(60000));
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(server.readAllStandardError()).contains(damaged));
        EXPECT_EQ(contentOf(damaged), kept);
    }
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
