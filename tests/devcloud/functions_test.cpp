#include "cloud_http.h"
#include "support/dev_cloud_test.h"

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

QJsonValue parse(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

const char *kTree = R"({
  "invites": {
    "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                       "driveFolderId": "folder-open", "events": []}
  },
  "backend": {
    "owners": {"olga_loomvale_test": {"drive": true, "photos": false, "uid": "o1"}},
    "featured": [{"code": "TAVR-OPEN-0001", "path": "/open-air"}]
  }
})";

class FunctionsTest : public DevCloudTest {
protected:
    void SetUp() override
    {
        DevCloudTest::SetUp();
        cloud->seed(parse(kTree));
        olga = cloud->mintToken(QStringLiteral("o1"), QStringLiteral("olga@loomvale.test"));
        carl = cloud->mintToken(QStringLiteral("c1"), QStringLiteral("Carl@loomvale.test"));
    }
    HttpReply call(const QString &name, QJsonObject body, const QString &token)
    {
        if (!token.isEmpty())
            body.insert(QStringLiteral("token"), token);
        return sendHttp(cloud->port(), "POST", QStringLiteral("/functions/") + name, JsonCodec::serialize(body),
                        {{"Content-Type", "application/json"}});
    }
    QJsonObject passRequest(const QString &code = QStringLiteral("TAVR-OPEN-0001"), qint64 size = 5)
    {
        return {{QStringLiteral("code"), code},
                {QStringLiteral("contributor"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("c1")},
                                                            {QStringLiteral("email"), QStringLiteral("Carl@loomvale.test")}}},
                {QStringLiteral("fileMeta"), QJsonObject{{QStringLiteral("name"), QStringLiteral("IMG_1.jpg")},
                                                         {QStringLiteral("mime"), QStringLiteral("image/jpeg")},
                                                         {QStringLiteral("size"), double(size)}}},
                {QStringLiteral("eventFolderName"), QStringLiteral("2024-05-01 Open Air")}};
    }
    static QString errorOf(const HttpReply &reply) { return reply.json().toObject().value(QStringLiteral("error")).toString(); }

    QString olga;
    QString carl;
};

TEST_F(FunctionsTest, UploadPassOpensASessionIntoTheOwnersEventFolder)
{
    const HttpReply pass = call(QStringLiteral("requestUploadPass"), passRequest(), carl);
    ASSERT_EQ(pass.status, 200) << pass.body.constData();
    const QString session = pass.json().toObject().value(QStringLiteral("sessionUri")).toString();
    const QString subfolder = pass.json().toObject().value(QStringLiteral("subfolderId")).toString();
    ASSERT_TRUE(QUrl(session).isValid());

    const HttpReply sent = sendHttp(cloud->port(), "PUT", QUrl(session).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                                    "12345");
    ASSERT_EQ(sent.status, 200);
    const QString fileId = sent.json().toObject().value(QStringLiteral("id")).toString();
    EXPECT_EQ(cloud->driveContent(fileId), "12345");
    for (const QJsonValue &entry : cloud->driveFiles()) {
        const QJsonObject file = entry.toObject();
        if (file.value(QStringLiteral("id")).toString() == subfolder) {
            EXPECT_EQ(file.value(QStringLiteral("name")).toString(), QStringLiteral("2024-05-01 Open Air"));
            EXPECT_EQ(file.value(QStringLiteral("parents")).toArray(), QJsonArray{QStringLiteral("folder-open")});
            EXPECT_EQ(file.value(QStringLiteral("ownerUid")).toString(), QStringLiteral("o1"));
        }
        if (file.value(QStringLiteral("id")).toString() == fileId) {
            EXPECT_EQ(file.value(QStringLiteral("ownerUid")).toString(), QStringLiteral("o1"));
        }
    }
    // A second pass for the same event reuses the folder.
    EXPECT_EQ(call(QStringLiteral("requestUploadPass"), passRequest(), carl).json().toObject().value(QStringLiteral("subfolderId")),
              QJsonValue(subfolder));
}

TEST_F(FunctionsTest, UploadPassRefusesWithTheCodesTheClientKnows)
{
    struct Case {
        const char *name;
        const char *patch; // merged into the database before the request
        bool asCarl;
        int status;
        const char *error;
    };
    const Case cases[] = {
        {"no token", "{}", false, 401, "unauthenticated"},
        {"retired", R"({"invites/TAVR-OPEN-0001/status": "retired"})", true, 403, "archive_retired"},
        {"lapsed", R"({"invites/TAVR-OPEN-0001/status": "lapsed"})", true, 403, "archive_lapsed"},
        {"paused", R"({"invites/TAVR-OPEN-0001/submissionsPaused": true})", true, 403, "submissions_paused"},
        {"not set up", R"({"invites/TAVR-OPEN-0001/driveFolderId": ""})", true, 409, "archive_not_ready"},
        {"owner never connected", R"({"backend/owners/olga_loomvale_test": null})", true, 409, "owner_not_connected"},
        {"owner must reconnect", R"({"backend/owners/olga_loomvale_test/reconnectNeeded": true})", true, 409,
         "owner_reconnect_needed"},
        {"banned", R"({"archive_config/TAVR-OPEN-0001/banned/carl_loomvale_test": true})", true, 403, "contributor_banned"},
        {"seats taken", R"({"archive_config/TAVR-OPEN-0001/contributorCap": 1,
                            "manifest_ledger/TAVR-OPEN-0001/20240501_120000_ann_loomvale_test": {"x": 1}})",
         true, 403, "seats_full"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->seed(parse(kTree));
        QJsonObject tree = cloud->database().toObject();
        const QJsonObject patch = parse(c.patch).toObject();
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            // Apply "a/b/c": value by walking down and back up.
            const QStringList keys = it.key().split(u'/');
            std::function<QJsonValue(QJsonValue, int)> setAt = [&](QJsonValue node, int i) -> QJsonValue {
                QJsonObject object = node.toObject();
                object.insert(keys.at(i), i + 1 == keys.size() ? it.value() : setAt(object.value(keys.at(i)), i + 1));
                return object;
            };
            tree = setAt(tree, 0).toObject();
        }
        cloud->seed(tree);
        const HttpReply refused = call(QStringLiteral("requestUploadPass"), passRequest(), c.asCarl ? carl : QString());
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(errorOf(refused), QString::fromLatin1(c.error));
    }
}

TEST_F(FunctionsTest, UploadPassChecksTheContributorIsTheCaller)
{
    EXPECT_EQ(errorOf(call(QStringLiteral("requestUploadPass"), passRequest(), olga)), QStringLiteral("contributor_mismatch"));
    EXPECT_EQ(errorOf(call(QStringLiteral("requestUploadPass"), passRequest(QStringLiteral("TAVR-NONE-0000")), carl)),
              QStringLiteral("archive_not_found"));
}

TEST_F(FunctionsTest, ConfirmationWritesTheLedgerWithoutReplacingAnEntry)
{
    const QJsonObject body{{QStringLiteral("code"), QStringLiteral("tavr-open-0001")},
                           {QStringLiteral("batchKey"), QStringLiteral("20240501_120000_carl_loomvale_test")},
                           {QStringLiteral("subfolderId"), QStringLiteral("sub")},
                           {QStringLiteral("manifest"), QJsonObject{{QStringLiteral("totalFiles"), 1}}}};
    const HttpReply first = call(QStringLiteral("confirmUpload"), body, carl);
    ASSERT_EQ(first.status, 200);
    const HttpReply second = call(QStringLiteral("confirmUpload"), body, carl);
    ASSERT_EQ(second.status, 200);
    EXPECT_EQ(second.json().toObject().value(QStringLiteral("ledgerKey")).toString(),
              QStringLiteral("20240501_120001_carl_loomvale_test"));
    const QJsonObject ledger = cloud->databaseAt(QStringLiteral("manifest_ledger/TAVR-OPEN-0001")).toObject();
    EXPECT_EQ(ledger.keys(), (QStringList{QStringLiteral("20240501_120000_carl_loomvale_test"),
                                          QStringLiteral("20240501_120001_carl_loomvale_test")}));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("user_ledger/c1")).toObject().size(), 2);
    EXPECT_EQ(call(QStringLiteral("confirmUpload"), body, QString()).status, 401);
}

TEST_F(FunctionsTest, OwnerConnectsDriveAndPhotosThenScaffoldsAndSwitchesTheGallery)
{
    const auto ownerCode = [&](const QString &scope) {
        cloud->setOAuth(QJsonObject{{QStringLiteral("account"), QJsonObject{{QStringLiteral("uid"), QStringLiteral("n1")},
                                                                            {QStringLiteral("email"), QStringLiteral("nora@loomvale.test")}}}});
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), QStringLiteral("c"));
        query.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("loomvale:/oauthredirect"));
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(scope)));
        const HttpReply consent = sendHttp(cloud->port(), "GET", QStringLiteral("/o/oauth2/v2/auth?") + query.toString(QUrl::FullyEncoded));
        return QUrlQuery(QUrl(consent.header("Location"))).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    };
    const QString nora = cloud->mintToken(QStringLiteral("n1"), QStringLiteral("nora@loomvale.test"));
    const auto status = [&](const QString &email, const QString &token) {
        return sendHttp(cloud->port(), "GET", QStringLiteral("/functions/ownerStatus?email=") + QUrl::toPercentEncoding(email),
                        {}, bearer(token));
    };
    EXPECT_EQ(status(QStringLiteral("nora@loomvale.test"), nora).json(), parse(R"({"connected":false,"photosConnected":false})"));
    EXPECT_EQ(status(QStringLiteral("olga@loomvale.test"), nora).status, 403) << "status of someone else";
    EXPECT_EQ(errorOf(call(QStringLiteral("ownerScaffold"), {{QStringLiteral("archiveName"), QStringLiteral("Gala")}}, nora)),
              QStringLiteral("owner_not_connected"));

    const HttpReply reused = call(QStringLiteral("connectOwnerDrive"), {{QStringLiteral("code"), QStringLiteral("4/bogus")},
                                                                        {QStringLiteral("platform"), QStringLiteral("ios")}}, {});
    EXPECT_EQ(reused.json().toObject().value(QStringLiteral("ok")), QJsonValue(false));
    const HttpReply drive = call(QStringLiteral("connectOwnerDrive"),
                                 {{QStringLiteral("code"), ownerCode(QStringLiteral("openid https://www.googleapis.com/auth/drive.file"))},
                                  {QStringLiteral("redirectUri"), QStringLiteral("loomvale:/oauthredirect")},
                                  {QStringLiteral("platform"), QStringLiteral("ios")}}, {});
    EXPECT_EQ(drive.json(), parse(R"({"ok":true})"));
    const HttpReply photos = call(QStringLiteral("connectOwnerPhotos"),
                                  {{QStringLiteral("code"), ownerCode(QStringLiteral("https://www.googleapis.com/auth/photoslibrary.appendonly"))},
                                   {QStringLiteral("redirectUri"), QStringLiteral("loomvale:/oauthredirect")},
                                   {QStringLiteral("platform"), QStringLiteral("ios")}}, {});
    EXPECT_EQ(photos.json(), parse(R"({"ok":true})"));
    EXPECT_EQ(status(QStringLiteral("Nora@loomvale.test"), nora).json(), parse(R"({"connected":true,"photosConnected":true})"));

    const HttpReply scaffold = call(QStringLiteral("ownerScaffold"), {{QStringLiteral("archiveName"), QStringLiteral("Gala")},
                                                                      {QStringLiteral("festivalName"), QStringLiteral("Summer")}}, nora);
    ASSERT_EQ(scaffold.json().toObject().value(QStringLiteral("ok")), QJsonValue(true));
    QStringList names;
    for (const QJsonValue &file : cloud->driveFiles())
        if (file.toObject().value(QStringLiteral("ownerUid")).toString() == QStringLiteral("n1"))
            names << file.toObject().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Loomvale"), QStringLiteral("Summer"), QStringLiteral("Gala"),
                                  QStringLiteral("_Pro Content"), QStringLiteral("Pro Shots"), QStringLiteral("Board Audio"),
                                  QStringLiteral("_Long Form")}));

    QJsonObject tree = cloud->database().toObject();
    QJsonObject invites = tree.value(QStringLiteral("invites")).toObject();
    invites.insert(QStringLiteral("TAVR-GALA-0002"), parse(R"({"code":"TAVR-GALA-0002","ownerEmail":"nora@loomvale.test"})"));
    tree.insert(QStringLiteral("invites"), invites);
    cloud->seed(tree);
    const QJsonObject gallery{{QStringLiteral("code"), QStringLiteral("TAVR-GALA-0002")}, {QStringLiteral("enabled"), true}};
    EXPECT_EQ(errorOf(call(QStringLiteral("setGallery"), gallery, carl)), QStringLiteral("not_owner"));
    EXPECT_EQ(call(QStringLiteral("setGallery"), gallery, nora).json(), parse(R"({"ok":true})"));
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("invites/TAVR-GALA-0002/galleryEnabled")), QJsonValue(true));
}

TEST_F(FunctionsTest, FeaturedSummaryIsAPlainGet)
{
    const HttpReply reply = sendHttp(cloud->port(), "GET", QStringLiteral("/functions/featuredSummary"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), parse(R"({"races":[{"code":"TAVR-OPEN-0001","path":"/open-air"}]})"));
}

} // namespace
