/*
 * Runs the Drive client's folder, listing, counting and copying calls against the fixture's cloud,
 * which records the requests it gets and can be told to answer some with a fault. A test builds
 * its folders and files through the same client, clears the request log where it counts requests,
 * runs the call and checks both the result and what was sent. runTask gives a task's value and
 * failureOf the error it ended with. A fault must be injected right before the call it is meant
 * for, since the set-up calls use the same paths.
 */
#include "drive_fixture.h"

#include "google/drive_query.h"

namespace {
class DriveRestTest : public DriveFixture {
protected:
    // A file of the given type in the folder, through a multipart upload.
    QString addFile(const QString &folderId, const QString &mimeType)
    {
        // Three bytes will do, as these tests look at names, types and places, not at content. The
        // upload has finished when this returns, so the next call can use the same file name.
        const QString path = writeFile(QStringLiteral("f.bin"), 3);
        return runTask(drive->uploads().uploadMultipart(path, mimeType, folderId, QStringLiteral("f"), QString()));
    }
};
} // namespace

TEST_F(DriveRestTest, NamesWithQuotesBackslashesAndAccentsAreFoundAgain)
{
    struct Case {
        QString name;
        QString quoted; // as the query holds it
    };
    // In it\'s the backslash and the quote each need their own backslash. With only the quote
    // escaped, the text would hold \\' and the query would read an escaped backslash followed by
    // the end of the literal.
    const Case cases[] = {
        {QStringLiteral("Bob's Show"), QStringLiteral(R"('Bob\'s Show')")},
        {QStringLiteral("back\\slash"), QStringLiteral(R"('back\\slash')")},
        {QStringLiteral("it\\'s"), QStringLiteral(R"('it\\\'s')")},
        {QStringLiteral("Caf\u00e9 Z\u00fcrich"), QStringLiteral("'Caf\u00e9 Z\u00fcrich'")},
    };
    const QString parent = runTask(drive->createFolder(QStringLiteral("parent"), std::nullopt));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString created = runTask(drive->createFolder(c.name, parent));
        // Drops the lookups of earlier rounds, so that exactly one GET is left to check.
        cloud->clearRequests();
        EXPECT_EQ(runTask(drive->findFolder(c.name, parent)), created);
        const QJsonArray lookups = requestsOn(QStringLiteral("GET"), QStringLiteral("/drive/v3/files"));
        ASSERT_EQ(lookups.size(), 1);
        EXPECT_EQ(lookups.first()[u"query"].toString(),
                  QStringLiteral("q=name = ") + c.quoted
                      + QStringLiteral(" and mimeType = 'application/vnd.google-apps.folder' and trashed = false and '")
                      + parent + QStringLiteral("' in parents&fields=files(id,name)"));
    }
    // The name has to match in full: "Bob" must not find "Bob's Show".
    EXPECT_EQ(runTask(drive->findFolder(QStringLiteral("Bob"), parent)), std::nullopt);
}

// Drive lets two folders in one place share a name, so creating never stands in for finding, and a
// lookup has to settle on one of them.
TEST_F(DriveRestTest, FoldersAreMadeWithOrWithoutAParentAndTheFirstOfTwinsIsFound)
{
    const QString top = runTask(drive->createFolder(QStringLiteral("Twins"), std::nullopt));
    const QString second = runTask(drive->createFolder(QStringLiteral("Twins"), std::nullopt));
    EXPECT_NE(top, second);
    EXPECT_EQ(runTask(drive->findFolder(QStringLiteral("Twins"), std::nullopt)), top);
    const QJsonObject creation = requestsOn(QStringLiteral("POST"), QStringLiteral("/drive/v3/files")).first()[u"body"].toObject();
    // Without a parent the key is left out altogether, not sent as an empty list.
    EXPECT_FALSE(creation.contains(u"parents"));
    EXPECT_EQ(creation.value(u"mimeType").toString(), kDriveFolderMimeType);

    const QString child = runTask(drive->createFolder(QStringLiteral("Child"), top));
    EXPECT_EQ(runTask(drive->findFolder(QStringLiteral("Child"), top)), child);
    // The parent narrows the search: a child of one twin isn't found under the other.
    EXPECT_EQ(runTask(drive->findFolder(QStringLiteral("Child"), second)), std::nullopt);
}

TEST_F(DriveRestTest, AListingFollowsEveryPage)
{
    const QString folder = runTask(drive->createFolder(QStringLiteral("Big"), std::nullopt));
    // 1001 folders and two files make 1003 children, so three are left for a second page and the
    // listing takes two GETs. A client that stopped after the first page would come out short.
    constexpr int kChildren = 1003; // one page holds 1000
    for (int i = 0; i < kChildren - 2; ++i)
        runTask(drive->createFolder(QStringLiteral("sub %1").arg(i), folder));
    addFile(folder, QStringLiteral("image/jpeg"));
    addFile(folder, QStringLiteral("application/json"));

    // Cleared after the set-up, so that the GETs counted below are the listing's own.
    cloud->clearRequests();
    const DriveFolderListing listing = runTask(drive->listFolder(folder));
    EXPECT_EQ(listing.folderIds.size(), kChildren - 2);
    ASSERT_EQ(listing.files.size(), 2);
    EXPECT_EQ(listing.files.at(0).mimeType, u"image/jpeg");
    EXPECT_EQ(requestsOn(QStringLiteral("GET"), QStringLiteral("/drive/v3/files")).size(), 2);
}

// The levels are the folder itself, its children and their children. "Deeper" would be a fourth,
// so its image is left out.
TEST_F(DriveRestTest, MediaAreCountedThreeLevelsDeep)
{
    const QString top = runTask(drive->createFolder(QStringLiteral("Archive"), std::nullopt));
    const QString child = runTask(drive->createFolder(QStringLiteral("Event"), top));
    const QString grandchild = runTask(drive->createFolder(QStringLiteral("Day"), child));
    const QString tooDeep = runTask(drive->createFolder(QStringLiteral("Deeper"), grandchild));
    addFile(top, QStringLiteral("image/heic"));
    addFile(child, QStringLiteral("video/mp4"));
    addFile(child, QStringLiteral("application/json"));
    addFile(grandchild, QStringLiteral("image/jpeg"));
    addFile(grandchild, QStringLiteral("video/quicktime"));
    addFile(tooDeep, QStringLiteral("image/jpeg"));

    // The images are the heic in the top folder and the jpeg in "Day", the videos the mp4 and the
    // quicktime file. The JSON file is neither.
    EXPECT_EQ(runTask(drive->countMedia(top)), (MediaCount{2, 2}));

    // A folder that can't be listed has no count.
    cloud->injectFault(Fault::reply(QStringLiteral("/drive/v3/files"), 500));
    // No value is not the same as zero: the caller can tell an unknown count from an empty folder.
    EXPECT_EQ(runTask(drive->countMedia(top)), std::nullopt);

    // Without a cached token the signed-in account's serves; signed out, nothing is asked.
    drive->markSignedOut();
    EXPECT_EQ(runTask(drive->countMedia(top)), (MediaCount{2, 2}));
    // Both steps are needed: signing out ends the supply of new tokens, and markSignedOut drops
    // the one the client still holds.
    runTask(auth->signOut());
    drive->markSignedOut();
    // Cleared only now, so that whatever the sign-out itself sends isn't counted.
    cloud->clearRequests();
    EXPECT_EQ(runTask(drive->countMedia(top)), std::nullopt);
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(DriveRestTest, ErrorRepliesBecomeDriveErrorsWithGooglesMessage)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QString text;
    };
    // Long enough to be cut: the first 200 characters are the 12 of the two opening tags and 188
    // of the x's.
    const QByteArray html = "<html><body>" + QByteArray(300, 'x') + "</body></html>";
    // A body that has no error object is shown as it came. With a reason but no message the
    // separators stay, which leaves two spaces after the colon.
    const Case cases[] = {
        {"message and reason", 403,
         R"({"error":{"code":403,"message":"Rate Limit Exceeded","errors":[{"reason":"rateLimitExceeded"}]}})",
         QStringLiteral("Google Drive error (HTTP 403): Rate Limit Exceeded (rateLimitExceeded)")},
        {"reason without message", 400, R"({"error":{"errors":[{"reason":"badRequest"}]}})",
         QStringLiteral("Google Drive error (HTTP 400):  (badRequest)")},
        {"error as text", 401, R"({"error":"nope"})", QStringLiteral("Google Drive error (HTTP 401): {\"error\":\"nope\"}")},
        {"html page", 500, html, QStringLiteral("Google Drive error (HTTP 500): ") + QString::fromLatin1(html.left(200))},
        {"a redirect", 308, {}, QStringLiteral("Google Drive error (HTTP 308)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->injectFault(Fault::reply(QStringLiteral("/drive/v3/files"), c.status, QString::fromUtf8(c.body)));
        const DriveError error = failureOf<DriveError>(drive->findFolder(QStringLiteral("x"), std::nullopt));
        EXPECT_EQ(error.code(), DriveError::Code::httpError);
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.description(), c.text);
    }
}

TEST_F(DriveRestTest, RepliesWithoutTheirRecordFail)
{
    // Status 200 alone is not enough. The same empty object is a missing id to createFolder but an
    // unreadable reply to findFolder, which needs the "files" key.
    cloud->injectFault(Fault::reply(QStringLiteral("/drive/v3/files"), 200, QStringLiteral("{}")));
    EXPECT_EQ(failureOf<DriveError>(drive->createFolder(QStringLiteral("x"), std::nullopt)).code(),
              DriveError::Code::missingId);
    cloud->injectFault(Fault::reply(QStringLiteral("/drive/v3/files"), 200, QStringLiteral("{}")));
    EXPECT_EQ(failureOf<DriveError>(drive->findFolder(QStringLiteral("x"), std::nullopt)).code(),
              DriveError::Code::unreadableReply);
    cloud->injectFault(Fault::reply(QStringLiteral("/drive/v3/files"), 200, QStringLiteral(R"({"files":[{"name":"x"}]})")));
    // A file without an id still decodes, as its keys are optional, but there is nothing to
    // return, so the folder counts as not found.
    EXPECT_EQ(runTask(drive->findFolder(QStringLiteral("x"), std::nullopt)), std::nullopt);

    // A dropped connection has no HTTP status to report, so it comes through as a transport error
    // and not as a DriveError.
    Fault dropped;
    dropped.pathPattern = QStringLiteral("/drive/v3/files");
    dropped.action = Fault::Action::Drop;
    cloud->injectFault(dropped);
    EXPECT_NO_THROW(failureOf<HttpTransportError>(drive->findFolder(QStringLiteral("x"), std::nullopt)));
}

TEST_F(DriveRestTest, ACopyLandsInTheFolderAndOnlyDriveIdentifiersAreSpliced)
{
    const QString from = runTask(drive->createFolder(QStringLiteral("From"), std::nullopt));
    const QString to = runTask(drive->createFolder(QStringLiteral("To"), std::nullopt));
    const QString source = addFile(from, QStringLiteral("image/jpeg"));
    const QString copy = runTask(drive->copyFile(source, to, QStringLiteral("copy.jpg"), QString()));
    // An empty description is left out of the body, not sent as empty text.
    EXPECT_FALSE(requestsOn(QStringLiteral("POST"), QStringLiteral("/drive/v3/files/*")).last()[u"body"].toObject().contains(u"description"));
    const DriveFolderListing listing = runTask(drive->listFolder(to));
    ASSERT_EQ(listing.files.size(), 1);
    EXPECT_EQ(listing.files.first().id, copy);
    EXPECT_EQ(listing.files.first().name, u"copy.jpg");

    cloud->clearRequests();
    // The source identifier becomes part of the request path, where a slash or a question mark
    // would change which address is called. It is checked before anything is sent, and an empty
    // one fails as well.
    for (const QString &notAnId : {QStringLiteral("../../x"), QStringLiteral("a/copy?x="), QString()}) {
        EXPECT_EQ(failureOf<DriveError>(drive->copyFile(notAnId, to, QStringLiteral("n"), QString())).code(),
                  DriveError::Code::invalidURL);
    }
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(DriveRestTest, WithoutAnAccountNothingIsSent)
{
    // The lookup needs a token first, so the call fails before a request is made.
    drive->setAuthService(nullptr);
    cloud->clearRequests();
    const DriveError error = failureOf<DriveError>(drive->findFolder(QStringLiteral("x"), std::nullopt));
    EXPECT_EQ(error.description(), u"Not signed in to Google. Please sign in again.");
    EXPECT_TRUE(cloud->requests().isEmpty());
}
