/*
 * Runs multipart and resumable uploads against the fixture's cloud and checks that the stored
 * bytes equal the file and that the PUTs came in the expected order. A resumable upload opens a
 * session with a POST, takes the session's address from the Location header and puts the bytes
 * there, in one request or in chunks. The fixture's own client does this with the default sizes,
 * smallUploads with much lower ones for the cases about failing chunks. Most tests judge the
 * upload by the list of Content-Range values, so the request log has to be empty before the upload
 * under test starts.
 */
#include "drive_fixture.h"

#include "google/drive_uploads.h"
#include "google/session_transfer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

class DriveUploadTest : public DriveFixture {
protected:
    void SetUp() override
    {
        // Has to come first: everything below is built from the fixture's client, cloud and
        // settings.
        DriveFixture::SetUp();
        folder = runTask(drive->createFolder(QStringLiteral("Uploads"), std::nullopt));
        SessionTransfer::Chunking chunking;
        // A file up to this length goes in one PUT without a Content-Range; a longer one is sent
        // in ranges of at most chunkLength.
        chunking.largestSingleRequest = kSmallSingle;
        chunking.chunkLength = kSmallChunk;
        smallTransfer = std::make_unique<SessionTransfer>(http, config.uploadSessionOrigin, chunking);
        // Passes a function rather than a token, so the token is fetched from the client when a
        // request needs it.
        rest = std::make_unique<DriveRestClient>(http, config.googleApisUrl, [this] { return drive->ensureAccessToken(); });
        smallUploads = std::make_unique<DriveUploads>(*rest, *smallTransfer);
        // Drops the request that made the folder, so a test counts only its own.
        cloud->clearRequests();
    }

    // The chunk rules over small chunks, so a case moves kilobytes, not tens of megabytes.
    QCoro::Task<QString> smallResumable(const QString &path, std::stop_token stop = {})
    {
        return smallUploads->uploadResumable(path, QStringLiteral("video/mp4"), folder, QStringLiteral("clip.mp4"),
                                             QString(), stop);
    }

    // A resumable session for `size` bytes in the test folder, opened as the uploads open theirs.
    QUrl openSession(qint64 size)
    {
        // uploadResumable hands back only the file's id. Building the opening request here gives a
        // test the session address, so that it can call putBytes itself.
        HttpRequest request;
        request.method = "POST";
        request.url = rest->uploadUrl("?uploadType=resumable&fields=id,name");
        const QJsonObject metadata{{QStringLiteral("name"), QStringLiteral("clip.mp4")},
                                   {QStringLiteral("parents"), QJsonArray{folder}}};
        request.body = QJsonDocument(metadata).toJson(QJsonDocument::Compact);
        // Only this opening request carries the token; the PUTs to the session go without one.
        request.header("Authorization", "Bearer " + runTask(drive->ensureAccessToken()).toUtf8());
        request.header("Content-Type", "application/json; charset=UTF-8");
        request.header("X-Upload-Content-Type", "video/mp4");
        // Must be the same number as the total later given to putBytes.
        request.header("X-Upload-Content-Length", QByteArray::number(size));
        const HttpResponse response = runTask(http.send(std::move(request)));
        return QUrl(QString::fromUtf8(response.header("Location")));
    }

    // Uses the default sizes, so it can move many megabytes; callers then pass kLongTransfer to
    // runTask or failureOf.
    QCoro::Task<QString> resumable(const QString &path)
    {
        return drive->uploads().uploadResumable(path, QStringLiteral("video/mp4"), folder, QStringLiteral("clip.mp4"),
                                                QStringLiteral("Contributed by alice@example.com via Loomvale"));
    }

    // The fault is limited to PUT because the POST that opens the session goes to the same path
    // and has to get through. The count says how many requests it applies to.
    static Fault sessionFault(Fault::Action action, int count = 1)
    {
        Fault fault;
        fault.pathPattern = QStringLiteral("/upload/drive/v3/files");
        fault.method = QStringLiteral("PUT");
        fault.action = action;
        fault.remaining = count;
        return fault;
    }

    // Both ends are inclusive: the first 128 KiB of a 192 KiB file are "bytes 0-131071/196608".
    static QString range(qint64 first, qint64 last, qint64 total)
    {
        return QStringLiteral("bytes %1-%2/%3").arg(first).arg(last).arg(total);
    }

    static constexpr qint64 kSmallSingle = 64 * KiB;
    // Larger than the single-request limit, as with the default sizes, so a file between the two
    // limits goes in one PUT that still has a range.
    static constexpr qint64 kSmallChunk = 128 * KiB;
    QString folder;
    std::unique_ptr<SessionTransfer> smallTransfer;
    std::unique_ptr<DriveRestClient> rest;
    // Declared last and so destroyed first, ahead of the transfer and the client it was built on.
    std::unique_ptr<DriveUploads> smallUploads;
};
} // namespace

TEST_F(DriveUploadTest, MultipartFramingIsExact)
{
    // Head and tail hold just the text around the file. The line break after BYTES belongs to the
    // boundary that follows, not to the content, so the stored file doesn't grow by two bytes.
    const MultipartFraming framing = MultipartFraming::make("B-1", R"({"name":"a"})", "image/jpeg");
    EXPECT_EQ(framing.head + "BYTES" + framing.tail,
              QByteArray("--B-1\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n{\"name\":\"a\"}\r\n"
                         "--B-1\r\nContent-Type: image/jpeg\r\n\r\nBYTES\r\n--B-1--\r\n"));
    const QString first = DriveUploads::newBoundary();
    // The pattern has no braces, which QUuid's default text would add.
    static const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(upperUuid.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, DriveUploads::newBoundary());
}

TEST_F(DriveUploadTest, AMultipartUploadArrivesWholeWithItsMetadata)
{
    // The seven extra bytes leave the last block of a read partly filled, so a lost or padded tail
    // would show up in the comparison.
    const QString path = writeFile(QStringLiteral("photo.jpg"), 3 * MiB + 7);
    const QString id = runTask(drive->uploads().uploadMultipart(path, QStringLiteral("image/jpeg"), folder,
                                                                QStringLiteral("n\u00e4me.jpg"), QStringLiteral("by me")));
    EXPECT_EQ(cloud->driveContent(id), contentOf(path));
    QJsonObject stored;
    // Looked up by id, so the check doesn't depend on what else the cloud holds.
    for (const QJsonValue &file : cloud->driveFiles())
        if (file[u"id"].toString() == id)
            stored = file.toObject();
    EXPECT_EQ(stored.value(u"name").toString(), QStringLiteral("n\u00e4me.jpg"));
    EXPECT_EQ(stored.value(u"mimeType").toString(), u"image/jpeg");
    EXPECT_EQ(stored.value(u"description").toString(), u"by me");
    const QJsonObject request = requestsOn(QStringLiteral("POST"), QStringLiteral("/upload/drive/v3/files")).last().toObject();
    EXPECT_EQ(request.value(u"query").toString(), u"uploadType=multipart&fields=id,name");
    // The boundary is new for each upload, so only the text before it can be compared.
    EXPECT_TRUE(request.value(u"headers")[u"Content-Type"].toString().startsWith(u"multipart/related; boundary="));
}

TEST_F(DriveUploadTest, ASuccessReplyWithoutAnIdIsNoSuccess)
{
    const QString path = writeFile(QStringLiteral("photo.jpg"), 10);
    cloud->injectFault(Fault::reply(QStringLiteral("/upload/drive/v3/files"), 200, QStringLiteral("{}")));
    EXPECT_EQ(failureOf<DriveError>(drive->uploads().uploadMultipart(path, QStringLiteral("image/jpeg"), folder,
                                                                     QStringLiteral("a.jpg"), QString()))
                  .code(),
              DriveError::Code::missingId);
    // A session reply without a Location is the same.
    cloud->injectFault(Fault::reply(QStringLiteral("/upload/drive/v3/files"), 200, QStringLiteral("{}")));
    EXPECT_EQ(failureOf<DriveError>(resumable(path), kLongTransfer).code(), DriveError::Code::missingId);
    // The missing address is noticed before any byte of the file is sent.
    EXPECT_TRUE(requestsOn(QStringLiteral("PUT"), QStringLiteral("/upload/drive/v3/files")).isEmpty());
}

TEST_F(DriveUploadTest, ResumableUploadsArriveByteForByteInOneRequestOrInChunks)
{
    struct Case {
        qint64 size;
        QStringList ranges; // the Content-Range of each PUT; empty text for none
    };
    // In chunks of 16 MiB this makes two full ones and a last one of 8 MiB.
    const qint64 big = 40 * MiB;
    // The 8 MiB limit is inclusive. One byte more brings a Content-Range, 0-8388608/8388609, but
    // still a single PUT, as the file is shorter than a chunk. An empty file needs its one PUT
    // too, because the reply to it brings the id.
    const Case cases[] = {
        {0, {QString()}},
        {1, {QString()}},
        {8 * MiB, {QString()}},
        {8 * MiB + 1, {range(0, 8 * MiB, 8 * MiB + 1)}},
        {big, {range(0, 16 * MiB - 1, big), range(16 * MiB, 32 * MiB - 1, big), range(32 * MiB, big - 1, big)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        cloud->clearRequests();
        const QString path = writeFile(QStringLiteral("clip.mp4"), c.size);
        const QString id = runTask(resumable(path), kLongTransfer);
        EXPECT_EQ(cloud->driveContent(id), contentOf(path));
        EXPECT_EQ(contentRanges(), c.ranges);
        const QJsonObject opening = requestsOn(QStringLiteral("POST"), QStringLiteral("/upload/drive/v3/files")).first().toObject();
        EXPECT_EQ(opening.value(u"headers")[u"X-Upload-Content-Length"].toString(), QString::number(c.size));
        EXPECT_EQ(opening.value(u"headers")[u"X-Upload-Content-Type"].toString(), u"video/mp4");
        EXPECT_EQ(opening.value(u"body")[u"description"].toString(), u"Contributed by alice@example.com via Loomvale");
        for (const QJsonValue &put : requestsOn(QStringLiteral("PUT"), QStringLiteral("/upload/drive/v3/files")))
            EXPECT_FALSE(put[u"authorized"].toBool()); // the session address alone authorises the bytes
    }
}

TEST_F(DriveUploadTest, AChunkCutOffMidwayResumesWhereTheSessionStopped)
{
    const qint64 total = 40 * MiB;
    const QString path = writeFile(QStringLiteral("clip.mp4"), total);
    Fault partial = sessionFault(Fault::Action::PartialBody);
    // The session keeps the first 1000 bytes of the chunk, so the status query answers that the
    // next byte wanted is number 1000.
    partial.keepBytes = 1000;
    cloud->injectFault(partial);

    const QString id = runTask(resumable(path), kLongTransfer);
    EXPECT_EQ(cloud->driveContent(id), contentOf(path));
    // The chunks after the break are counted from byte 1000 and are again 16 MiB long; they don't
    // go back to the old boundaries. That leaves 8 MiB less 1000 bytes for the last one. 41943040
    // is 40 MiB.
    EXPECT_EQ(contentRanges(), (QStringList{range(0, 16 * MiB - 1, total), QStringLiteral("bytes */41943040"),
                                            range(1000, 1000 + 16 * MiB - 1, total),
                                            range(1000 + 16 * MiB, 1000 + 32 * MiB - 1, total),
                                            range(1000 + 32 * MiB, total - 1, total)}));
}

TEST_F(DriveUploadTest, FailedChunksGetOneStatusQueryAndAtMostOneResend)
{
    // One full chunk, bytes 0 to 131071, and a half one, 131072 to 196607.
    const qint64 total = kSmallChunk + kSmallChunk / 2;
    const QString first = range(0, kSmallChunk - 1, total);
    const QString second = range(kSmallChunk, total - 1, total);
    // A range with a star carries no data: it asks the session how much it holds.
    const QString query = QStringLiteral("bytes */%1").arg(total);
    // For a refusal, the fault's count sets how far it reaches: 1 hits the chunk, 2 the status
    // query as well, and 3 also the resend, after which the upload gives up.
    struct Case {
        const char *name;
        Fault fault;
        QStringList ranges;
        bool fails;
    };
    // A refusal may come before the stand-in reads the chunk and close the
    // connection under the body; the count on the wire holds all the same.
    const Case cases[] = {
        // Served, but the reply was lost: the query says the chunk arrived.
        {"reply lost", sessionFault(Fault::Action::DropReply), {first, query, second}, false},
        // Refused unserved: the query holds no bytes, so it starts again at 0.
        {"refused", sessionFault(Fault::Action::Status), {first, query, first, second}, false},
        // The query fails too: the same chunk is resent once.
        {"query refused", sessionFault(Fault::Action::Status, 2), {first, query, first, second}, false},
        {"resend refused", sessionFault(Fault::Action::Status, 3), {first, query, first}, true},
        // Cut off with nothing kept, the connection lost under the body.
        {"cut off", sessionFault(Fault::Action::PartialBody), {first, query, first, second}, false},
    };
    const QString path = writeFile(QStringLiteral("clip.mp4"), total);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->injectFault(c.fault);
        // Empties only the request log; the fault set just before stays in force.
        cloud->clearRequests();
        if (c.fails) {
            // This reason has no sentence of its own, so people see the general text that nothing
            // was lost.
            EXPECT_EQ(failureOf<DriveError>(smallResumable(path)).detail(), u"byte_upload_failed");
        } else {
            const QString id = runTask(smallResumable(path));
            EXPECT_EQ(cloud->driveContent(id), contentOf(path));
        }
        EXPECT_EQ(contentRanges(), c.ranges);
        // Keeps a fault that wasn't used up from reaching the next case.
        cloud->clearFaults();
    }
}

TEST_F(DriveUploadTest, ChunksThatMoveNothingOnEndTheUploadAfterABound)
{
    // Each cut-off chunk keeps nothing, so the status query reports no progress.
    Fault nothingArrives = sessionFault(Fault::Action::PartialBody, SessionTransfer::kMostStalledChunks - 1);
    // One byte over a chunk, so the chunk that stalls is not the last and the upload still has to
    // move on after it.
    const qint64 total = kSmallChunk + 1;
    const QString path = writeFile(QStringLiteral("clip.mp4"), total);
    cloud->injectFault(nothingArrives);
    // One stall below the bound: the upload recovers and the file arrives whole.
    const QString id = runTask(smallResumable(path));
    EXPECT_EQ(cloud->driveContent(id), contentOf(path));

    // The same fault with one more round reaches the bound exactly.
    nothingArrives.remaining = SessionTransfer::kMostStalledChunks;
    cloud->injectFault(nothingArrives);
    cloud->clearRequests();
    EXPECT_EQ(failureOf<DriveError>(smallResumable(path)).detail(), u"byte_upload_failed");
    // Counts only the first chunk's range, because the status queries between the attempts are in
    // the list too.
    EXPECT_EQ(contentRanges().count(range(0, kSmallChunk - 1, total)), SessionTransfer::kMostStalledChunks);
}

TEST_F(DriveUploadTest, AStoppedTransferAsksItsSessionWhetherTheFileArrived)
{
    const qint64 total = 1000;
    const QString path = writeFile(QStringLiteral("clip.mp4"), total);
    std::stop_source stop;
    // Requested before either call that gets the token, so no bytes are sent and the single
    // question is all that shows in the log.
    stop.request_stop();

    // Its last bytes reached the session before the stop: the file counts as sent.
    const QUrl complete = openSession(total);
    // Runs without the stop token, so the session is complete before the second call.
    const QString sent = runTask(smallTransfer->putBytes(complete, path, total));
    cloud->clearRequests();
    // Reporting an abort here would make the caller take a file that is already in Drive for
    // unsent. The question gets the same id back instead.
    EXPECT_EQ(runTask(smallTransfer->putBytes(complete, path, total, stop.get_token())), sent);
    EXPECT_EQ(contentRanges(), QStringList{QStringLiteral("bytes */1000")});

    // Nothing arrived: the stop's abort, after the same one question.
    const QUrl empty = openSession(total);
    cloud->clearRequests();
    EXPECT_EQ(failureOf<HttpTransportError>(smallTransfer->putBytes(empty, path, total, stop.get_token())).kind(),
              HttpTransportError::Kind::aborted);
    EXPECT_EQ(contentRanges(), QStringList{QStringLiteral("bytes */1000")});
}

TEST_F(DriveUploadTest, AOneRequestTransferIsNeverQueriedOrResent)
{
    const QString path = writeFile(QStringLiteral("photo.jpg"), 1000);
    Fault refused = sessionFault(Fault::Action::Status);
    // Between chunks this status means that the session wants more bytes. After a request that
    // held the whole file there is no next chunk, so it counts as a failure.
    refused.status = 308;
    cloud->injectFault(refused);
    EXPECT_EQ(failureOf<DriveError>(resumable(path), kLongTransfer).detail(), u"byte_upload_failed");
    EXPECT_EQ(contentRanges(), QStringList{QString()});
}

TEST_F(DriveUploadTest, AStoppedUploadEndsWithItsAbortAndAnUnreadableFileSendsNoBytes)
{
    // Above the 8 MiB limit, so the upload takes the chunked path.
    const QString path = writeFile(QStringLiteral("clip.mp4"), 20 * MiB);
    Fault slow = sessionFault(Fault::Action::Delay);
    // Three seconds leave the first PUT unanswered long enough for the stop to come while the
    // upload is unfinished.
    slow.delayMs = 3000;
    cloud->injectFault(slow);
    std::stop_source stop;
    // The timer fires only once the event loop runs, which is when failureOf waits for the task,
    // so the task already exists when the stop arrives. The lambda refers to the local stop
    // source, which has to live until then.
    QTimer::singleShot(0, [&stop] { stop.request_stop(); });
    auto task = drive->uploads().uploadResumable(path, QStringLiteral("video/mp4"), folder, QStringLiteral("c.mp4"),
                                                 QString(), stop.get_token());
    EXPECT_EQ(failureOf<HttpTransportError>(std::move(task)).kind(), HttpTransportError::Kind::aborted);

    // The stop can come before the delayed PUT is served, which would leave the fault waiting for
    // the next upload.
    cloud->clearFaults();
    cloud->clearRequests();
    // No file of this name was written. The error names the file alone, without its folder.
    const DriveError missing = failureOf<DriveError>(resumable(files.filePath(QStringLiteral("gone.mov"))));
    EXPECT_EQ(missing.description(), u"Couldn't read gone.mov");
    // Only PUTs are looked at, so the test leaves open whether a session was opened first.
    EXPECT_TRUE(requestsOn(QStringLiteral("PUT"), QStringLiteral("/upload/drive/v3/files")).isEmpty());
}

TEST_F(DriveUploadTest, AJsonDocumentIsStoredAsIs)
{
    // The spaces after the colon and the commas would vanish if the document were parsed and
    // written out compactly, so the comparison below shows that the bytes go up untouched.
    const QByteArray document = R"({"items": [1, 2, 3]})";
    runTask(drive->uploads().uploadJSONFile(document, QStringLiteral("_loomvale_manifest_.json"), folder));
    const QJsonArray stored = cloud->driveFiles();
    // Relies on the cloud listing its newest file last.
    const QJsonValue manifest = stored.last();
    EXPECT_EQ(manifest[u"name"].toString(), u"_loomvale_manifest_.json");
    EXPECT_EQ(manifest[u"mimeType"].toString(), u"application/json");
    EXPECT_EQ(cloud->driveContent(manifest[u"id"].toString()), document);
}
