/*
 * Exercises the Drive v3 endpoints of the cloud test server over HTTP: folder search, paged
 * listings, error replies, copies, and multipart and resumable uploads. Metadata requests go
 * through api and search, while file bytes usually go through openSession, whose Location address
 * is handed to putSession. Results are checked in the reply and, where bytes matter, in what the
 * server itself holds, read through cloud. Files outlast the test that made them, so expectations
 * are tied to a fresh folder, a distinctive name or a separate account. Tests that inject a fault
 * do so after opening the session, because both steps use the same upload path.
 */
#include "cloud_http.h"
#include "support/dev_cloud_test.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Drive has no separate folder object: a folder is a file with this MIME type, so the same string
// is used to create folders and to search for them.
const QString kFolderType = QStringLiteral("application/vnd.google-apps.folder");

// The helpers that return a value report a wrong status with EXPECT, since gtest's fatal ASSERT
// macros work only in functions returning void. After such a failure the test runs on, perhaps
// with an empty id or session address.
class DriveTest : public DevCloudTest {
protected:
    // Runs before each test and mints a token for the same account, so tests that leave the field
    // alone share one Drive and see each other's files. The base set-up comes first because
    // mintToken is called on its cloud.
    void SetUp() override
    {
        DevCloudTest::SetUp();
        token = cloud->mintToken(QStringLiteral("d1"), QStringLiteral("dana@loomvale.test"));
    }

    // Sends one metadata request. A null body, the default, gives an empty request without a
    // Content-Type, whereas an empty QJsonObject is sent as {} with one. An empty as means the
    // fixture's token, so a request with a bad credential has to name a bogus one.
    HttpReply api(const std::string &method, const QString &target, const QJsonValue &body = {},
                  const QString &as = {})
    {
        httplib::Headers headers = bearer(as.isEmpty() ? token : as);
        if (!body.isUndefined() && !body.isNull())
            headers.emplace("Content-Type", "application/json");
        return sendHttp(cloud->port(), method, target, body.isNull() ? QByteArray() : JsonCodec::serialize(body), headers);
    }
    // Without a parent the parents key is left out altogether and the server chooses the place.
    // The returned id is what later calls use as a parent or in an "in parents" query.
    QString createFolder(const QString &name, const QString &parent = {})
    {
        QJsonObject metadata{{QStringLiteral("name"), name}, {QStringLiteral("mimeType"), kFolderType}};
        if (!parent.isEmpty())
            metadata.insert(QStringLiteral("parents"), QJsonArray{parent});
        const HttpReply reply = api("POST", QStringLiteral("/drive/v3/files"), metadata);
        EXPECT_EQ(reply.status, 200);
        return reply.json().toObject().value(QStringLiteral("id")).toString();
    }
    // Only the query is percent-encoded, which keeps its quotes, backslashes and spaces intact in
    // the address. The tail is appended as it stands, so it must start with & and already be fit
    // for a URL.
    QJsonObject search(const QString &query, const QString &tail, const QString &as = {})
    {
        const QString target = QStringLiteral("/drive/v3/files?q=")
                               + QString::fromLatin1(QUrl::toPercentEncoding(query)) + tail;
        const HttpReply reply = api("GET", target, QJsonValue::Null, as);
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        return reply.json().toObject();
    }
    HttpReply putSession(const QString &session, const QByteArray &bytes, const QString &range = {})
    {
        httplib::Headers headers;
        if (!range.isEmpty())
            headers.emplace("Content-Range", range.toStdString());
        // The session address is absolute, but sendHttp takes the port and target separately, so
        // scheme and authority are cut off. The query must stay, since it carries upload_id.
        return sendHttp(cloud->port(), "PUT", QUrl(session).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority), bytes,
                        headers);
    }
    // Starts a resumable upload and returns the session address from the Location header. The
    // length is announced here, and the ranges sent later must state the same total. No file bytes
    // travel in this request.
    QString openSession(qint64 length, const QString &parent)
    {
        const HttpReply opened = sendHttp(
            cloud->port(), "POST", QStringLiteral("/upload/drive/v3/files?uploadType=resumable&fields=id,name"),
            JsonCodec::serialize(QJsonObject{{QStringLiteral("name"), QStringLiteral("big.mov")},
                                    {QStringLiteral("parents"), QJsonArray{parent}}}),
            {{"Authorization", "Bearer " + token.toStdString()},
             {"Content-Type", "application/json; charset=UTF-8"},
             {"X-Upload-Content-Type", "video/quicktime"},
             {"X-Upload-Content-Length", std::to_string(length)}});
        EXPECT_EQ(opened.status, 200);
        return opened.header("Location");
    }

    // Credential used by api, openSession and the requests built by hand. A test that needs an
    // empty Drive replaces it with a token for an account of its own before creating files.
    QString token;
};

TEST_F(DriveTest, FolderLookUpFindsByNameAndParentInTheCallersDriveOnly)
{
    const QString root = createFolder(QStringLiteral("Loomvale"));
    const QString show = createFolder(QStringLiteral("Bob's \\Show"), root);
    createFolder(QStringLiteral("Bob's \\Show")); // same name elsewhere

    // After C++ unescaping the query reads 'Bob\'s \\Show', which the query language in turn reads
    // as Bob's \Show. Both the quote and the backslash need their own escape, or the string would
    // end early or name another folder.
    const QString inRoot = QStringLiteral("name = 'Bob\\'s \\\\Show' and mimeType = '%1' and trashed = false and '%2' in parents")
                               .arg(kFolderType, root);
    const QJsonArray found = search(inRoot, QStringLiteral("&fields=files(id,name)")).value(QStringLiteral("files")).toArray();
    ASSERT_EQ(found.size(), 1);
    // Comparing the complete object also proves that the fields parameter works: any key besides
    // id and name would fail here.
    EXPECT_EQ(found.at(0).toObject(),
              (QJsonObject{{QStringLiteral("id"), show}, {QStringLiteral("name"), QStringLiteral("Bob's \\Show")}}));

    const QString anywhere = QStringLiteral("name = 'Bob\\'s \\\\Show' and mimeType = '%1' and trashed = false").arg(kFolderType);
    // Without the parent condition both folders match. The count spans the account's whole Drive,
    // so another test creating a folder of this name for the same account would break it.
    EXPECT_EQ(search(anywhere, QStringLiteral("&fields=files(id,name)")).value(QStringLiteral("files")).toArray().size(), 2);

    const QString stranger = cloud->mintToken(QStringLiteral("s1"), QStringLiteral("sam@loomvale.test"));
    EXPECT_TRUE(search(anywhere, QStringLiteral("&fields=files(id,name)"), stranger)
                    .value(QStringLiteral("files")).toArray().isEmpty());
}

// Five children at two to a page make pages of 2, 2 and 1. The names must come back in creation
// order: "sub" was made first, though sorting by name would put it last.
TEST_F(DriveTest, ChildrenListingPagesThroughAFolder)
{
    const QString folder = createFolder(QStringLiteral("paged"));
    createFolder(QStringLiteral("sub"), folder);
    for (int i = 0; i < 4; ++i)
        api("POST", QStringLiteral("/drive/v3/files"),
            QJsonObject{{QStringLiteral("name"), QStringLiteral("f%1").arg(i)},
                        {QStringLiteral("mimeType"), QStringLiteral("image/jpeg")},
                        {QStringLiteral("parents"), QJsonArray{folder}}});
    const QString children = QStringLiteral("'%1' in parents and trashed = false").arg(folder);

    QStringList names;
    QString pageToken;
    int pages = 0;
    do {
        const QJsonObject page = search(children, QStringLiteral("&fields=nextPageToken,files(id,name,mimeType)&pageSize=2")
                                                      + (pageToken.isEmpty() ? QString() : QStringLiteral("&pageToken=") + pageToken));
        for (const QJsonValue &file : page.value(QStringLiteral("files")).toArray())
            names << file.toObject().value(QStringLiteral("name")).toString();
        // The last page has no nextPageToken, which reads as an empty string and ends the loop.
        pageToken = page.value(QStringLiteral("nextPageToken")).toString();
        ++pages;
    } while (!pageToken.isEmpty());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(names, (QStringList{QStringLiteral("sub"), QStringLiteral("f0"), QStringLiteral("f1"), QStringLiteral("f2"),
                                  QStringLiteral("f3")}));
}

// A page token is bound to both the query and the Drive it was issued for. Using it with either
// one changed must give 400 and not a page from some other listing.
TEST_F(DriveTest, PageTokensContinueOnlyTheListingTheyCameFrom)
{
    // Drive keeps the files of earlier tests: a Drive of its own.
    token = cloud->mintToken(QStringLiteral("p1"), QStringLiteral("paula@loomvale.test"));
    for (int i = 0; i < 3; ++i)
        createFolder(QStringLiteral("f%1").arg(i));
    // Already percent-encoded, because these requests go through api, which does not encode its
    // target as search does.
    const QString trashedFalse = QStringLiteral("q=trashed%20%3D%20false");
    // This local hides the fixture's field: from here on token means the page token, while api
    // still takes the credential from the field.
    const QString token = api("GET", QStringLiteral("/drive/v3/files?%1&pageSize=1").arg(trashedFalse))
                              .json().toObject().value(QStringLiteral("nextPageToken")).toString();
    ASSERT_FALSE(token.isEmpty());

    const QString stranger = cloud->mintToken(QStringLiteral("s1"), QStringLiteral("sam@loomvale.test"));
    struct Case {
        const char *name;
        QString query;
        QString as;
        int status;
    };
    const Case cases[] = {
        {"the same listing", trashedFalse, {}, 200},
        {"another query", QStringLiteral("q=trashed%20%3D%20true"), {}, 400},
        {"the same query in another Drive", trashedFalse, stranger, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are given to a single arg call, which replaces the markers in one pass. With
        // chained calls, the %20 and %3D of the inserted query could themselves be taken for
        // markers.
        const HttpReply page = api("GET", QStringLiteral("/drive/v3/files?%1&pageSize=1&pageToken=%2").arg(c.query, token),
                                   QJsonValue::Null, c.as);
        EXPECT_EQ(page.status, c.status);
        // The first page held f0, so with one file to a page the continued listing must start at
        // f1. The refused cases have no file list to look at.
        if (c.status == 200) {
            EXPECT_EQ(page.json().toObject().value(QStringLiteral("files")).toArray().at(0).toObject()
                          .value(QStringLiteral("name")).toString(), QStringLiteral("f1"));
        }
    }
}

// Leaving out q must still limit the listing to the caller's Drive. The comparison covers the full
// array, so a file from the other account or an extra key beside name would fail it.
TEST_F(DriveTest, ListingWithoutAQueryGivesEveryFileOfTheCaller)
{
    // Drive keeps the files of earlier tests: a Drive of its own.
    token = cloud->mintToken(QStringLiteral("l1"), QStringLiteral("lena@loomvale.test"));
    createFolder(QStringLiteral("mine"));
    const QString stranger = cloud->mintToken(QStringLiteral("s1"), QStringLiteral("sam@loomvale.test"));
    api("POST", QStringLiteral("/drive/v3/files"), QJsonObject{{QStringLiteral("name"), QStringLiteral("theirs")}}, stranger);
    const HttpReply listed = api("GET", QStringLiteral("/drive/v3/files?fields=files(name)"));
    ASSERT_EQ(listed.status, 200);
    const QJsonArray expected{QJsonObject{{QStringLiteral("name"), QStringLiteral("mine")}}};
    EXPECT_EQ(listed.json().toObject().value(QStringLiteral("files")).toArray(), expected);
}

// Neither the metadata nor an X-Upload-Content-Type header names a type here, and no length is
// announced either. The single PUT without a range completes the file, which then gets the
// fallback type.
TEST_F(DriveTest, ResumableUploadWithoutAnyTypeIsStoredAsPlainBytes)
{
    const HttpReply opened = sendHttp(cloud->port(), "POST", QStringLiteral("/upload/drive/v3/files?uploadType=resumable"),
                                      JsonCodec::serialize(QJsonObject{{QStringLiteral("name"), QStringLiteral("blob")}}),
                                      {{"Authorization", "Bearer " + token.toStdString()},
                                       {"Content-Type", "application/json; charset=UTF-8"}});
    ASSERT_EQ(opened.status, 200);
    const HttpReply stored = putSession(opened.header("Location"), "bytes");
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(stored.json().toObject().value(QStringLiteral("mimeType")).toString(),
              QStringLiteral("application/octet-stream"));
}

TEST_F(DriveTest, RequestsAreCheckedAndErrorsComeInGooglesShape)
{
    struct Case {
        const char *name;
        std::string method;
        QString target;
        QJsonValue body;
        QString as;
        int status;
        const char *reason;
    };
    // Same account as the fixture's token but with only the openid scope, so the 403 can come only
    // from the missing access and not from an unknown user.
    const QString withoutDrive = cloud->mintToken(QStringLiteral("d1"), QStringLiteral("dana@loomvale.test"), 3600,
                                                  QStringLiteral("openid"));
    const QString folder = createFolder(QStringLiteral("kept"));
    // An empty pageToken parameter is expected to be refused, unlike a missing one, which starts a
    // listing from the beginning.
    const Case cases[] = {
        {"no token", "GET", QStringLiteral("/drive/v3/files?q=trashed%20%3D%20false"), QJsonValue::Null,
         QStringLiteral("bogus"), 401, "authError"},
        {"a token without Drive access", "GET", QStringLiteral("/drive/v3/files?q=trashed%20%3D%20false"),
         QJsonValue::Null, withoutDrive, 403, "insufficientPermissions"},
        {"a query outside the language", "GET", QStringLiteral("/drive/v3/files?q=fullText%20contains%20'x'"),
         QJsonValue::Null, {}, 400, "invalid"},
        {"an unknown parent", "POST", QStringLiteral("/drive/v3/files"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}, {QStringLiteral("parents"), QJsonArray{QStringLiteral("nope")}}},
         {}, 404, "notFound"},
        {"a copy of an unknown file", "POST", QStringLiteral("/drive/v3/files/nope/copy?fields=id"), QJsonObject{}, {}, 404,
         "notFound"},
        {"a copy of a folder", "POST", QStringLiteral("/drive/v3/files/%1/copy?fields=id").arg(folder), QJsonObject{}, {},
         403, "cannotCopyFile"},
        {"a negative page token", "GET", QStringLiteral("/drive/v3/files?q=trashed%20%3D%20false&pageToken=-1"),
         QJsonValue::Null, {}, 400, "invalid"},
        {"a page token that was never issued", "GET", QStringLiteral("/drive/v3/files?q=trashed%20%3D%20false&pageToken=2"),
         QJsonValue::Null, {}, 400, "invalid"},
        {"an empty page token", "GET", QStringLiteral("/drive/v3/files?pageToken="), QJsonValue::Null, {}, 400, "invalid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = api(c.method, c.target, c.body, c.as);
        EXPECT_EQ(reply.status, c.status);
        // The expected shape is {"error": {"code", "message", "errors": [{"reason"}]}}, with code
        // repeating the HTTP status. If a part is missing, Qt's JSON accessors yield empty values,
        // so the checks fail without a crash.
        const QJsonObject error = reply.json().toObject().value(QStringLiteral("error")).toObject();
        EXPECT_EQ(error.value(QStringLiteral("code")).toInt(), c.status);
        EXPECT_FALSE(error.value(QStringLiteral("message")).toString().isEmpty());
        EXPECT_EQ(error.value(QStringLiteral("errors")).toArray().at(0).toObject().value(QStringLiteral("reason")).toString(),
                  QString::fromLatin1(c.reason));
    }
}

TEST_F(DriveTest, MultipartUploadChecksTheFramingByteByByte)
{
    const QString folder = createFolder(QStringLiteral("multi"));
    const QByteArray boundary = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    const QByteArray metadata = JsonCodec::serialize(QJsonObject{{QStringLiteral("name"), QStringLiteral("a.jpg")},
                                                        {QStringLiteral("parents"), QJsonArray{folder}},
                                                        {QStringLiteral("description"), QStringLiteral("from Dana")}});
    // The media contains a line break followed by two dashes, which looks like the start of a
    // delimiter. A parser that ended the part there, without comparing the full boundary, would
    // store too few bytes.
    const QByteArray media = QByteArray("\xff\xd8\r\n--not-the-boundary\r\n\x00\x01", 24);
    // The line break before each later delimiter belongs to the framing and not to the part before
    // it, so it must not turn up in the stored media.
    const QByteArray good = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + metadata
                            + "\r\n--" + boundary + "\r\nContent-Type: image/jpeg\r\n\r\n" + media + "\r\n--" + boundary
                            + "--\r\n";
    struct Case {
        const char *name;
        QByteArray body;
        int status;
    };
    QByteArray lineFeeds = good;
    lineFeeds.replace("\r\n", "\n");
    // Each refused body differs from the good one in a single respect. In the boundary case only
    // the body changes: the Content-Type header still announces the original boundary, so no
    // delimiter matches.
    const Case cases[] = {
        {"the exact framing", good, 200},
        {"no final line break", good.chopped(2), 400},
        {"bytes after the closing delimiter", good + "x", 400},
        {"bare line feeds", lineFeeds, 400},
        {"another boundary", QByteArray(good).replace(boundary, "other"), 400},
        {"a missing part", "--" + boundary + "\r\nContent-Type: application/json\r\n\r\n" + metadata + "\r\n--" + boundary + "--\r\n", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = sendHttp(cloud->port(), "POST", QStringLiteral("/upload/drive/v3/files?uploadType=multipart&fields=id,name"),
                                         c.body, {{"Authorization", "Bearer " + token.toStdString()},
                                                  {"Content-Type", "multipart/related; boundary=" + boundary.toStdString()}});
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        if (c.status != 200)
            continue;
        const QString id = reply.json().toObject().value(QStringLiteral("id")).toString();
        EXPECT_EQ(reply.json().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("a.jpg"));
        EXPECT_EQ(cloud->driveContent(id), media);
        // The reply is limited to id and name, so the type and description are read from the
        // server's own list. The type can only have come from the media part's header, as the
        // metadata gives none.
        for (const QJsonValue &file : cloud->driveFiles())
            if (file.toObject().value(QStringLiteral("id")).toString() == id) {
                EXPECT_EQ(file.toObject().value(QStringLiteral("mimeType")).toString(), QStringLiteral("image/jpeg"));
                EXPECT_EQ(file.toObject().value(QStringLiteral("description")).toString(), QStringLiteral("from Dana"));
            }
    }
}

// The chunks are 16, 16 and 8 MiB, ending at bytes 16777215, 33554431 and 41943039. The first two
// are answered with 308 and the last with 200 and the file.
TEST_F(DriveTest, ResumableUploadTakesFortyMebibytesInSixteenMebibyteChunks)
{
    constexpr qint64 total = 40 * 1024 * 1024;
    constexpr qint64 chunk = 16 * 1024 * 1024;
    QByteArray bytes(total, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. The fill writes 32-bit words, so total must
    // be a multiple of four or the tail would stay uninitialized.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()), total / 4);
    const QString session = openSession(total, createFolder(QStringLiteral("big")));
    ASSERT_TRUE(session.contains(QStringLiteral("upload_id=")));

    // A status query before any data. A Range header cannot express "nothing held", so its absence
    // is the answer, and a client must then start at offset 0.
    const HttpReply empty = putSession(session, {}, QStringLiteral("bytes */%1").arg(total));
    EXPECT_EQ(empty.status, 308);
    EXPECT_FALSE(empty.hasHeader("Range"));

    QString fileId;
    for (qint64 offset = 0; offset < total; offset += chunk) {
        const qint64 end = std::min(total, offset + chunk);
        // Content-Range counts the last byte inclusively, hence end - 1: the first chunk is "bytes
        // 0-16777215/41943040".
        const HttpReply reply = putSession(session, bytes.mid(offset, end - offset),
                                           QStringLiteral("bytes %1-%2/%3").arg(offset).arg(end - 1).arg(total));
        if (end < total) {
            EXPECT_EQ(reply.status, 308);
            EXPECT_EQ(reply.header("Range"), QStringLiteral("bytes=0-%1").arg(end - 1));
            // Asking for the status must report the same position as the chunk's own reply, and
            // must not change it, or the next chunk would no longer fit.
            const HttpReply status = putSession(session, {}, QStringLiteral("bytes */%1").arg(total));
            EXPECT_EQ(status.status, 308);
            EXPECT_EQ(status.header("Range"), QStringLiteral("bytes=0-%1").arg(end - 1));
        } else {
            ASSERT_EQ(reply.status, 200);
            fileId = reply.json().toObject().value(QStringLiteral("id")).toString();
        }
    }
    ASSERT_FALSE(fileId.isEmpty());
    // EXPECT_TRUE on a comparison, unlike EXPECT_EQ, does not print both 40 MiB arrays when they
    // differ.
    EXPECT_TRUE(cloud->driveContent(fileId) == bytes) << "stored bytes differ from the sent ones";
    // A finished session still answers a status query with the file, so a client that missed the
    // final reply can learn the id without uploading again.
    EXPECT_EQ(putSession(session, {}, QStringLiteral("bytes */%1").arg(total)).json().toObject().value(QStringLiteral("id")),
              QJsonValue(fileId));

    // Session requests carried no credential, and the log keeps no session address.
    const QJsonArray log = cloud->requests();
    for (const QJsonValue &entry : log) {
        const QJsonObject request = entry.toObject();
        if (request.value(QStringLiteral("method")).toString() == QStringLiteral("PUT")) {
            EXPECT_FALSE(request.value(QStringLiteral("authorized")).toBool());
            EXPECT_TRUE(request.value(QStringLiteral("query")).toString().contains(QStringLiteral("upload_id=<redacted>")));
        }
    }
    // Searches the entire serialized log, so the upload_id may not show up in any field, not just
    // in the query checked above.
    EXPECT_FALSE(JsonCodec::serialize(log).contains(QUrlQuery(QUrl(session)).queryItemValue(QStringLiteral("upload_id")).toUtf8()));
}

TEST_F(DriveTest, SessionAnswersChunksThatDoNotFit)
{
    const QString session = openSession(100, createFolder(QStringLiteral("odd")));
    struct Case {
        const char *name;
        QByteArray body;
        QString range;
        bool withAuthorization;
        int status;
    };
    // The cases run in order against one session. The gap case relies on fewer than 50 bytes being
    // held, and the resend case needs the fitting chunk before it. At the end ten bytes are held.
    const Case cases[] = {
        {"a credential on the session", QByteArray(10, 'a'), QStringLiteral("bytes 0-9/100"), true, 401},
        {"a length the range does not state", QByteArray(9, 'a'), QStringLiteral("bytes 0-9/100"), false, 400},
        {"another total than announced", QByteArray(10, 'a'), QStringLiteral("bytes 0-9/99"), false, 400},
        {"a gap after the bytes held", QByteArray(10, 'a'), QStringLiteral("bytes 50-59/100"), false, 400},
        {"a fitting first chunk", QByteArray(10, 'a'), QStringLiteral("bytes 0-9/100"), false, 308},
        {"a resend of the same chunk", QByteArray(10, 'a'), QStringLiteral("bytes 0-9/100"), false, 308},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Headers headers{{"Content-Range", c.range.toStdString()}};
        if (c.withAuthorization)
            headers.emplace("Authorization", "Bearer " + token.toStdString());
        // Built by hand because putSession never sends an Authorization header, which the first
        // case needs.
        const HttpReply reply = sendHttp(cloud->port(), "PUT", QUrl(session).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority),
                                         c.body, headers);
        EXPECT_EQ(reply.status, c.status);
    }
    EXPECT_EQ(putSession(session, {}, QStringLiteral("bytes */100")).header("Range"), QStringLiteral("bytes=0-9"));
    // One byte at offset 0 while ten are held: the server cuts back to the chunk's start and then
    // appends, leaving 1 byte and the range 0-0.
    EXPECT_EQ(putSession(session, "x", QStringLiteral("bytes 0-0/100")).header("Range"), QStringLiteral("bytes=0-0"))
        << "a chunk from an earlier offset replaces what followed it";
}

// Ten bytes are sent but the connection yields only four, so "abcd" is held. The client learns
// this from the range 0-3 and resumes at offset 4 with the other 16 bytes, 4 + 16 = 20.
TEST_F(DriveTest, AChunkCutOffMidwayKeepsWhatArrived)
{
    const QString session = openSession(20, createFolder(QStringLiteral("cut")));
    Fault cut;
    cut.pathPattern = QStringLiteral("/upload/drive/v3/files");
    cut.method = QStringLiteral("PUT");
    cut.action = Fault::Action::PartialBody;
    cut.keepBytes = 4;
    cloud->injectFault(cut);
    // Status 0 stands for no HTTP reply at all, as opposed to a refusal by the server.
    EXPECT_EQ(putSession(session, QByteArray("abcdefghij"), QStringLiteral("bytes 0-9/20")).status, 0);
    EXPECT_EQ(putSession(session, {}, QStringLiteral("bytes */20")).header("Range"), QStringLiteral("bytes=0-3"));
    const HttpReply last = putSession(session, QByteArray("efghijklmnopqrst"), QStringLiteral("bytes 4-19/20"));
    ASSERT_EQ(last.status, 200);
    EXPECT_EQ(cloud->driveContent(last.json().toObject().value(QStringLiteral("id")).toString()),
              QByteArray("abcdefghijklmnopqrst"));
}

TEST_F(DriveTest, ARefusedChunkIsAnsweredOnceItsBodyHasBeenRead)
{
    // Answered while the client still sends, the connection would close under
    // it and the client's network layer would send the chunk again by itself.
    constexpr qint64 total = 2 * 1024 * 1024;
    const QString session = openSession(total, createFolder(QStringLiteral("refused")));
    // Drops the request that opened the session, so that the log can be expected to hold exactly
    // the refused PUT.
    cloud->clearRequests();
    cloud->injectFault(Fault::reply(QStringLiteral("/upload/drive/v3/files"), 503));
    const HttpReply refused = putSession(session, QByteArray(total / 2, 'a'), QStringLiteral("bytes 0-%1/%2").arg(total / 2 - 1).arg(total));
    EXPECT_EQ(refused.status, 503);
    const QJsonArray log = cloud->requests();
    ASSERT_EQ(log.size(), 1);
    // Shows that the server read the full 1 MiB body before replying, even though it kept none of
    // it.
    EXPECT_EQ(log.first().toObject().value(QStringLiteral("bodyBytes")).toInteger(), total / 2);
    EXPECT_FALSE(putSession(session, {}, QStringLiteral("bytes */%1").arg(total)).hasHeader("Range"))
        << "nothing of the refused chunk is kept";
}

TEST_F(DriveTest, ChunkWhoseReplyIsLostStillCounts)
{
    const QString session = openSession(20, createFolder(QStringLiteral("lost")));
    // Unlike a cut body, this fault lets the chunk arrive whole and loses only the answer. The
    // values are matched by position, so their order must follow that of Fault.
    cloud->injectFault({QStringLiteral("/upload/drive/v3/files"), Fault::Action::DropReply, 503, {}, 0, 1,
                        QStringLiteral("PUT")});
    EXPECT_EQ(putSession(session, QByteArray(10, 'a'), QStringLiteral("bytes 0-9/20")).status, 0);
    // The client saw a failure, yet the ten bytes are held. Asking first lets it go on at offset
    // 10 and not send them twice.
    EXPECT_EQ(putSession(session, {}, QStringLiteral("bytes */20")).header("Range"), QStringLiteral("bytes=0-9"));
    const HttpReply last = putSession(session, QByteArray(10, 'b'), QStringLiteral("bytes 10-19/20"));
    ASSERT_EQ(last.status, 200);
    EXPECT_EQ(cloud->driveContent(last.json().toObject().value(QStringLiteral("id")).toString()),
              QByteArray(10, 'a') + QByteArray(10, 'b'));
}

// Uploads five bytes in one PUT without a range, then copies the file into another folder under a
// new name. The copy is read back through its own id, so sharing or duplicating the bytes are both
// acceptable.
TEST_F(DriveTest, SinglePutAndCopyKeepTheBytes)
{
    const QString source = createFolder(QStringLiteral("src"));
    const QString target = createFolder(QStringLiteral("dst"));
    const HttpReply put = putSession(openSession(5, source), "hello");
    ASSERT_EQ(put.status, 200);
    const QString id = put.json().toObject().value(QStringLiteral("id")).toString();

    const HttpReply copied = api("POST", QStringLiteral("/drive/v3/files/%1/copy?fields=id").arg(id),
                                 QJsonObject{{QStringLiteral("parents"), QJsonArray{target}},
                                             {QStringLiteral("name"), QStringLiteral("copy.mov")}});
    ASSERT_EQ(copied.status, 200);
    const QJsonObject reply = copied.json().toObject();
    // Compares the complete key list, since fields=id must leave everything else out of the copy's
    // reply.
    EXPECT_EQ(reply.keys(), QStringList{QStringLiteral("id")});
    EXPECT_EQ(cloud->driveContent(reply.value(QStringLiteral("id")).toString()), "hello");
    // The copy's reply holds only an id, so its new name and parent are confirmed by listing the
    // target folder, which was empty until then.
    const QJsonArray inTarget = search(QStringLiteral("'%1' in parents and trashed = false").arg(target),
                                       QStringLiteral("&fields=files(name)")).value(QStringLiteral("files")).toArray();
    EXPECT_EQ(inTarget.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("copy.mov"));
}

} // namespace
