/*
 * Sends files through an upload pass: the client asks a backend function for the pass, then
 * uploads to the session address in the answer. The fixture seeds a tree with an invite, and send
 * repeats the same file name, type, event and context, so a test varies just the file, the
 * backend's state or the sign-in. Tests then check the result, the recorded requests or the
 * DriveError.
 */
#include "drive_fixture.h"

#include "google/upload_names.h"
#include "model/concert_show.h"

namespace {

class UploadPassTest : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        cloud->seed(json(kOpenAirTree));
        event.eventName = QStringLiteral("Open Air");
        event.venue = QStringLiteral("Harbour Field");
        event.date = QDateTime(QDate(2024, 5, 1), QTime(20, 0), Qt::UTC);
        context.inviteCode = QStringLiteral("TAVR-OPEN-0001");
        context.contributorEmail = QStringLiteral("alice@example.com");
        context.contributorUid = QStringLiteral("uid-alice");
        // Comes last, so that requests made during set-up are not taken for the test's own; the
        // tests read the first one recorded.
        cloud->clearRequests();
    }

    QCoro::Task<PassUploadResult> send(const QString &path)
    {
        return drive->uploadPass().send(path, QStringLiteral("2024-05-01_20-00-00_alice_001.jpg"),
                                        QStringLiteral("image/jpeg"), event, context);
    }

    // Puts `value` at the slash-separated path of the seeded tree.
    void patchTree(const QString &path, const QJsonValue &value)
    {
        // Starts from the original tree on each call, so patches from earlier cases don't pile up.
        QJsonObject tree = json(kOpenAirTree).toObject();
        const QStringList keys = path.split(u'/');
        // Each level works on a copy of its object and returns it for the level above to insert.
        // For invites/TAVR-OPEN-0001/status, depths 0 and 1 descend and depth 2 writes the value;
        // a missing level reads as an empty object and so gets created. The std::function gives
        // the lambda a name to call itself by.
        std::function<QJsonObject(QJsonObject, qsizetype)> set = [&](QJsonObject node, qsizetype depth) {
            if (depth + 1 == keys.size())
                node.insert(keys.at(depth), value);
            else
                node.insert(keys.at(depth), set(node.value(keys.at(depth)).toObject(), depth + 1));
            return node;
        };
        cloud->seed(set(tree, 0));
    }

    ConcertShow event;
    PassUploadContext context;
};
} // namespace

TEST_F(UploadPassTest, APassSendsTheFileIntoTheOwnersEventFolder)
{
    // Covers an empty file, a single byte, exactly 8 MiB, one byte more and five times that size.
    for (const qint64 size : {qint64(0), qint64(1), qint64(8 * 1024 * 1024), qint64(8 * 1024 * 1024 + 1), qint64(40 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        // With the log emptied, first() below gives the request for this size and not an earlier
        // one.
        cloud->clearRequests();
        const QString path = writeFile(QStringLiteral("photo.jpg"), size);
        const PassUploadResult result = runTask(send(path), kLongTransfer);
        EXPECT_EQ(cloud->driveContent(result.driveFileId), contentOf(path));

        const QJsonObject request =
            requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/requestUploadPass")).first()[u"body"].toObject();
        EXPECT_EQ(request.value(u"code").toString(), u"TAVR-OPEN-0001");
        EXPECT_TRUE(request.contains(u"token"));
        EXPECT_EQ(request.value(u"contributor"),
                  json(R"({"uid": "uid-alice", "email": "alice@example.com"})"));
        EXPECT_EQ(request.value(u"fileMeta")[u"size"].toInteger(), size);
        EXPECT_EQ(request.value(u"fileMeta")[u"mime"].toString(), u"image/jpeg");
        EXPECT_EQ(request.value(u"eventFolderName").toString(), u"Open Air @ Harbour Field - May 01 2024");
        // The result holds a folder id, so the name is looked up among the cloud's files. It must
        // match the eventFolderName in the request: 20:00 UTC is 16:00 in New York, still 1 May.
        QString subfolderName;
        for (const QJsonValue &file : cloud->driveFiles()) {
            if (file[u"id"].toString() == result.subfolderId)
                subfolderName = file[u"name"].toString();
        }
        EXPECT_EQ(subfolderName, u"Open Air @ Harbour Field - May 01 2024");
    }
}

TEST_F(UploadPassTest, RefusalsCarryTheBackendsCodeOrTheClientsOwn)
{
    struct Case {
        const char *name;
        QString patchPath; // changes the seeded tree when set
        QJsonValue patchValue;
        std::optional<Fault> fault;
        QString code;
    };
    const QString pass = QStringLiteral("/functions/requestUploadPass");
    // The first four cases change the seeded data and expect the backend's own code. The others
    // replace its answer: an error without a text code becomes pass_http_ plus the status, so a
    // numeric 7 with 403 gives pass_http_403, and a 200 with unusable content gives
    // bad_pass_response.
    const Case cases[] = {
        {"retired", QStringLiteral("invites/TAVR-OPEN-0001/status"), QStringLiteral("retired"), {}, QStringLiteral("archive_retired")},
        {"paused", QStringLiteral("invites/TAVR-OPEN-0001/submissionsPaused"), true, {}, QStringLiteral("submissions_paused")},
        {"not ready", QStringLiteral("invites/TAVR-OPEN-0001/driveFolderId"), QString(), {}, QStringLiteral("archive_not_ready")},
        {"owner must reconnect", QStringLiteral("backend/owners/olga_loomvale_test/reconnectNeeded"), true, {},
         QStringLiteral("owner_reconnect_needed")},
        {"html error page", {}, {}, Fault::reply(pass, 500, QStringLiteral("<html>down</html>")), QStringLiteral("pass_http_500")},
        {"error that isn't text", {}, {}, Fault::reply(pass, 403, QStringLiteral(R"({"error": 7})")), QStringLiteral("pass_http_403")},
        {"success that isn't JSON", {}, {}, Fault::reply(pass, 200, QStringLiteral("ok")), QStringLiteral("bad_pass_response")},
        {"no subfolder", {}, {},
         Fault::reply(pass, 200, QStringLiteral(R"({"sessionUri": "%1/upload/drive/v3/files?upload_id=x"})").arg(cloud->baseUrl().toString())),
         QStringLiteral("bad_pass_response")},
        {"session on another host", {}, {},
         Fault::reply(pass, 200, QStringLiteral(R"({"sessionUri": "https://evil.example/upload?x=1", "subfolderId": "s"})")),
         QStringLiteral("bad_pass_response")},
    };
    const QString path = writeFile(QStringLiteral("photo.jpg"), 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a patch seeds the plain tree again, or the previous case's change would
        // stay in force.
        if (!c.patchPath.isEmpty())
            patchTree(c.patchPath, c.patchValue);
        else
            cloud->seed(json(kOpenAirTree));
        if (c.fault)
            cloud->injectFault(*c.fault);
        cloud->clearRequests();
        const DriveError error = failureOf<DriveError>(send(path));
        EXPECT_EQ(error.code(), DriveError::Code::passRefused);
        EXPECT_EQ(error.detail(), c.code);
        EXPECT_EQ(error.description(), DriveError::refusalText(c.code));
        // A refused pass must stop the upload before any bytes go out, even when the answer did
        // hold a session address.
        EXPECT_TRUE(requestsOn(QStringLiteral("PUT"), QStringLiteral("/upload/drive/v3/files")).isEmpty());
        cloud->clearFaults();
    }
}

TEST_F(UploadPassTest, WithoutATokenTheRequestCarriesNone)
{
    // The request is still made after signing out, with the token key left out and not sent empty;
    // the contributor in context doesn't replace it.
    runTask(auth->signOut());
    const DriveError error = failureOf<DriveError>(send(writeFile(QStringLiteral("photo.jpg"), 10)));
    EXPECT_EQ(error.detail(), u"unauthenticated");
    const QJsonObject request =
        requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/requestUploadPass")).first()[u"body"].toObject();
    EXPECT_FALSE(request.contains(u"token"));
}
