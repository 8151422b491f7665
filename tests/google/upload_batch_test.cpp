/*
 * Runs UploadBatch against a test cloud that answers for Drive, the database and the backend
 * functions, and checks what ends up there. A test fills `items` and `request`, runs the batch,
 * then compares its result, the recorded progress and the cloud's contents. Setting `request.pass`
 * sends through the backend, which writes the ledger; without it the batch uploads to Drive itself
 * and writes a manifest file and two ledgers. The arrival journal links runs: a second journal and
 * batch over the same folder act as the program's next start. Drive's files outlive a test, so
 * counts there are compared with an earlier count.
 */
#include "drive_fixture.h"

#include "platform/database_client.h"
#include "platform/private_temp_folder.h"
#include "search/send_prep_error.h"
#include "send/arrival_journal.h"
#include "send/upload_batch.h"
#include "send/upload_manifest.h"
#include "support/manual_clock.h"
#include "support/media_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {
// Tests use these paths both to aim faults at a backend function and to count the requests it
// received, so the two uses have to stay the same text.
const QString kPassFunction = QStringLiteral("/functions/requestUploadPass");
const QString kConfirmFunction = QStringLiteral("/functions/confirmUpload");
// The stamp, "_" and Alice's safe e-mail key.
const QRegularExpression kEntryId(QStringLiteral("^\\d{8}_\\d{6}_alice_example_com$"));

// Holds one batch together with what it works on. `batch` is declared after the database, clock,
// temp folder and journal it is built from, so it is destroyed before them; keep that order when
// adding members.
class UploadBatchTest : public DriveFixture {
protected:
    // The base set-up has to come first, because the lines after it use what it prepares. The
    // request log is cleared last, so a test that expects no requests, or counts them, doesn't see
    // those of the set-up.
    void SetUp() override
    {
        DriveFixture::SetUp();
        cloud->seed(json(kOpenAirTree));
        // A token that can't be had becomes an empty string here, so the provider itself doesn't
        // fail on a missing value.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await auth->validAccessToken()).value_or(QString());
        });
        // `create()` can come back empty. A fatal assertion in SetUp also keeps the test body from
        // running, so the dereference on the next line and the tests behind it are not reached
        // without a folder.
        ASSERT_TRUE(temp);
        batch = std::make_unique<UploadBatch>(*drive, database, clock, *temp, arrivals);
        request.event.id = QUuid::createUuid();
        request.event.eventName = QStringLiteral("Open Air");
        request.event.venue = QStringLiteral("Harbour Field");
        request.event.date = QDateTime(QDate(2024, 5, 1), QTime(20, 0), Qt::UTC);
        request.contributorEmail = QStringLiteral("alice@example.com");
        request.contributorUid = QStringLiteral("uid-alice");
        request.quality = UploadQuality::original;
        // Keeps each report in the order it came, so tests can check both the wording and the
        // fraction, and can tell from the last one whether the batch said it was complete.
        request.progress = [this](const QString &status, double fraction) { statuses.append({status, fraction}); };
        cloud->clearRequests();
    }

    // Switches the batch to the backend road. It reads the contributor from `request`, so call it
    // after those fields hold what the test wants.
    void usePass()
    {
        request.pass = PassUploadContext{QStringLiteral("TAVR-OPEN-0001"), request.contributorEmail,
                                         request.contributorUid};
    }

    // A selected file item; `content` empty gives a file of `size` varied bytes.
    MatchedPhoto fileItem(const QString &name, qint64 size = 100, const QByteArray &content = {})
    {
        // `size` counts only while `content` is empty, which is why tests that hand over a real
        // picture pass 0.
        const QString path = content.isEmpty() ? writeFile(name, size) : files.filePath(name);
        if (!content.isEmpty()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        MatchedPhoto item;
        item.id = name;
        item.show = request.event;
        item.isSelected = true;
        // Each item is taken a second after the one before it, counted from the event's start: the
        // first at 20:00:00, the second at 20:00:01. This gives the items distinct times in the
        // order they were added.
        item.dateTaken = request.event.date.addSecs(items.size());
        LVFileSource source;
        source.path = QFile::encodeName(path);
        source.originalName = name;
        source.sha256 = name; // any text that tells the items apart
        source.sourceLabel = QStringLiteral("Card");
        item.file = source;
        // The batch reads `items`, while the caller gets a copy. To alter an item after this,
        // change it through `items.first()` or `items.last()`; a change to the returned copy
        // doesn't reach the batch.
        items.append(item);
        return item;
    }

    // An item that can't be sent at all: neither a file nor a library original.
    void addItemWithoutFile()
    {
        // With both `file` and `asset` unset there is nothing to export, so this item makes the
        // whole batch fail. A file that is named but can't be read is another case: that one is
        // passed over.
        MatchedPhoto item;
        item.id = QStringLiteral("nothing");
        item.show = request.event;
        item.isSelected = true;
        items.append(item);
    }

    // The task begins its work at once and goes on whenever the event loop turns, so a caller may
    // hold it and do other things before waiting for the end.
    QCoro::Task<BatchResult> run() { return batch->uploadMatches(items, request); }

    // A path with nothing under it gives an empty object, so a test can check for "no entry" by
    // size without asking first whether the path exists.
    QJsonObject ledger(const QString &path) const { return cloud->databaseAt(path).toObject(); }

    // Lists names from the whole Drive, folders such as `_manifests` too, and with repeats. Tests
    // filter by a part of the name and compare counts.
    QStringList driveNames() const
    {
        QStringList names;
        for (const QJsonValue &file : cloud->driveFiles())
            names.append(file[u"name"].toString());
        return names;
    }

    // Hidden files count as leftovers too; subfolders don't.
    bool tempFolderEmpty() const { return QDir(temp->path()).entryList(QDir::Files | QDir::Hidden).isEmpty(); }

    template <typename Error>
    static Error failureIn(const BatchResult &result)
    {
        // An exception of another type isn't caught here and fails the test by itself. When the
        // batch has no failure, rethrowFailure returns normally and the code below reports that,
        // then throws, since there is no Error to return.
        try {
            result.rethrowFailure();
        } catch (const Error &error) {
            return error;
        }
        ADD_FAILURE() << "the batch did not fail as expected";
        throw std::runtime_error("no failure");
    }

    // The program is killed while the owner is being told, and the answer
    // never comes: the next start tells the journalled batch again, later,
    // and the owner still holds it once. Here the stand-in holds back the
    // first try's write to `heldPath` while a second program (a fresh journal
    // and batch sender over the same folder, its clock a minute and a half
    // on) confirms what the journal holds; then the held write lands too.
    void expectToldOnceAfterALostAnswer(const QString &heldPath, const QString &heldMethod, const QString &ledgerPath)
    {
        // Sizes of 200, 201 and 202 bytes keep the three files different in content length.
        for (int i = 0; i < 3; ++i)
            fileItem(QStringLiteral("clip%1.mp4").arg(i), 200 + i);
        const qsizetype manifestsBefore = driveNames().filter(u"_loomvale_manifest_").size(); // Drive outlives a test
        Fault held;
        held.pathPattern = heldPath;
        held.method = heldMethod;
        held.action = Fault::Action::Delay;
        // Three seconds have to cover everything the second program does below, so that the first
        // try's write lands after the second one and not before it.
        held.delayMs = 3000;
        cloud->injectFault(held);

        // Started but not awaited: it moves on only while the waits below turn the event loop, and
        // is brought to its end further down.
        QCoro::Task<BatchResult> first = run();
        // The delivery is journalled whole before the owner is told; the
        // direct road's manifest file goes before its held ledger write.
        const auto journalled = [&] {
            // A new journal is opened at each look, so the check rests on what has reached the
            // folder, as a next start would find it, and not on what `arrivals` holds in memory.
            const QList<BatchDelivery> pending = ArrivalJournal(dataDir.path()).pending(request.contributorUid);
            return !pending.isEmpty() && pending.first().confirmedAt.has_value();
        };
        ASSERT_TRUE(QTest::qWaitFor(journalled, 10000));
        if (!request.pass) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return driveNames().filter(u"_loomvale_manifest_").size() > manifestsBefore; }, 10000));
        }

        // An entry id begins with a time stamp. If the second program made its own from its clock,
        // it would be 90 seconds later and give a second key, so the single entry checked below
        // shows that the journalled id was used again.
        clock.advance(90);
        ArrivalJournal nextStartJournal(dataDir.path());
        UploadBatch nextStart(*drive, database, clock, *temp, nextStartJournal);
        // The count returned is of the batches told: one here, although the first program is still
        // waiting for its own answer.
        EXPECT_EQ(runTask(nextStart.confirmArrivals(request.contributorUid, [] { return true; })), 1);
        // Lets the first run finish, which includes its held write. It must report no failure even
        // though the owner had already been told by then.
        EXPECT_FALSE(runTask(std::move(first)).failure);

        const QJsonObject entries = ledger(ledgerPath);
        ASSERT_EQ(entries.size(), 1) << entries.keys().join(u' ').toStdString();
        EXPECT_EQ(entries.begin().value()[u"totalFiles"].toInt(), 3);
        // Both ledgers must hold the batch under the same key, so the user's own ledger hasn't
        // gained a second entry either.
        EXPECT_EQ(ledger(QStringLiteral("user_ledger/uid-alice")).keys(), entries.keys());
        if (!request.pass) {
            EXPECT_EQ(driveNames().filter(u"_loomvale_manifest_").size(), manifestsBefore + 1);
        }
        // Nothing may stay pending once both programs are done, or a later start would tell the
        // same batch again.
        EXPECT_TRUE(ArrivalJournal(dataDir.path()).pending(request.contributorUid).isEmpty());
    }

    // Built with the fixture object, before SetUp runs, so the base class must already have `http`
    // and `cloud` by then.
    DatabaseClient database{http, cloud->databaseUrl()};
    // Stands still unless a test advances it, so two batches in one test read the same second, and
    // a test can work out the stamp a batch used.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0), Qt::UTC)};
    std::unique_ptr<PrivateTempFolder> temp = PrivateTempFolder::create();
    TempDir dataDir; // the program's data folder, for the arrival journal
    ArrivalJournal arrivals{dataDir.path()};
    std::unique_ptr<UploadBatch> batch;
    BatchRequest request;
    QList<MatchedPhoto> items;
    QList<std::pair<QString, double>> statuses;
};

} // namespace

// With no item selected the batch must end before its first step: no progress report, no folder
// and no request for a pass.
TEST_F(UploadBatchTest, NothingSelectedSendsNothing)
{
    MatchedPhoto item = fileItem(QStringLiteral("a.jpg"));
    items.first().isSelected = false;
    usePass();
    const BatchResult result = runTask(run());
    EXPECT_TRUE(result.results.isEmpty());
    EXPECT_TRUE(result.folderId.isEmpty());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(cloud->requests().isEmpty());
}

// Follows the backend road from files to ledger. Several uploads run at once, yet `sent`,
// `results` and the manifest's records must all keep the order of `items`, whichever file arrives
// first.
TEST_F(UploadBatchTest, APassBatchSendsEveryItemAndConfirmsTheManifest)
{
    usePass();
    for (int i = 0; i < 4; ++i)
        fileItem(QStringLiteral("clip%1.mp4").arg(i), 1000 + i);
    const BatchResult result = runTask(run());
    EXPECT_FALSE(result.failure);

    ASSERT_EQ(result.results.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(result.sent.at(i).id, items.at(i).id);
        EXPECT_EQ(cloud->driveContent(result.results.at(i).driveFileId), contentOf(QFile::decodeName(items.at(i).file->path)));
        EXPECT_TRUE(result.results.at(i).fileName.endsWith(QStringLiteral("_alice_00%1.mp4").arg(i + 1)));
    }
    EXPECT_FALSE(result.folderId.isEmpty());
    EXPECT_EQ(statuses.first(), std::make_pair(QStringLiteral("Preparing the upload..."), 0.0));
    // Reports count arrivals: after the opening one at index 0, the four items give 0.25, 0.5,
    // 0.75 and 1.0 at indexes 1 to 4.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(statuses.at(n), std::make_pair(QStringLiteral("Uploading %1 of 4...").arg(n), n / 4.0));
    EXPECT_EQ(statuses.last(), std::make_pair(QStringLiteral("Upload complete!"), 1.0));

    // The backend keeps the entry under the archive's folder key, in the id's fixed shape.
    const QJsonObject entries = ledger(QStringLiteral("manifest_ledger/folderOpen1"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(kEntryId.match(entries.begin().key()).hasMatch()) << entries.begin().key().toStdString();
    const QJsonObject manifest = entries.begin().value().toObject();
    // The manifest is stored with this text although its entry lies under `folderOpen1`, so the
    // place in the ledger doesn't come from the manifest's own field.
    EXPECT_EQ(manifest.value(u"archiveKey").toString(), u"server_derives_this");
    EXPECT_EQ(manifest.value(u"totalFiles").toInt(), 4);
    const QJsonArray records = manifest.value(u"files").toArray();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records.at(i)[u"driveFileId"].toString(), result.results.at(i).driveFileId);
        EXPECT_EQ(records.at(i)[u"driveFolderId"].toString(), result.folderId);
    }
}

// Follows the direct road, where the batch itself writes a manifest file to Drive and then the
// same entry id to the archive's ledger and to the user's own.
TEST_F(UploadBatchTest, ADirectBatchWritesTheManifestFileAndBothLedgers)
{
    const QByteArray photo = MediaFixtures::tinyJpeg();
    fileItem(QStringLiteral("a.jpg"), 0, photo);
    // Set on the stored item, since that is what the batch reads. The reason `no_gps` is what the
    // manifest later counts once under `noLocation`.
    items.last().partial = true;
    items.last().partialReason = QStringLiteral("no_gps");
    fileItem(QStringLiteral("b.jpg"), 0, photo);
    request.quality = UploadQuality::high;
    const BatchResult result = runTask(run());
    EXPECT_FALSE(result.failure);
    ASSERT_EQ(result.results.size(), 2);
    EXPECT_EQ(statuses.first().first, u"Creating folders...");
    EXPECT_EQ(statuses.last().first, u"Upload complete!");
    EXPECT_TRUE(tempFolderEmpty());
    for (const QJsonValue &file : cloud->driveFiles()) {
        if (file[u"name"].toString().endsWith(u".jpg")) {
            EXPECT_EQ(file[u"description"].toString(), u"Contributed by alice@example.com via Loomvale");
        }
    }
    EXPECT_TRUE(driveNames().contains(u"_manifests"));
    // The clock hasn't moved since the batch ran, so working the stamp out again here gives the
    // one in the manifest's file name. The zone must be the system's, as the digits are local
    // time.
    const QString stamp = *UploadManifest::stamp(clock.now(), QTimeZone::systemTimeZone());
    EXPECT_TRUE(driveNames().contains(QStringLiteral("_loomvale_manifest_") + stamp + QStringLiteral("_alice.json")));

    const QJsonObject archive = ledger(QStringLiteral("manifest_ledger/personal_alice_example_com"));
    const QJsonObject own = ledger(QStringLiteral("user_ledger/uid-alice"));
    ASSERT_EQ(archive.size(), 1);
    EXPECT_EQ(own.keys(), archive.keys());
    EXPECT_TRUE(kEntryId.match(archive.begin().key()).hasMatch());
    const QJsonObject manifest = archive.begin().value().toObject();
    EXPECT_EQ(manifest.value(u"destination").toString(), u"personal");
    EXPECT_EQ(manifest.value(u"archiveKey").toString(), u"personal_alice_example_com");
    EXPECT_EQ(manifest.value(u"partialMatches")[u"noLocation"].toInt(), 1);
    EXPECT_EQ(manifest.value(u"files")[0][u"sentAs"].toString(), u"jpeg_2048");
}

// The clock stands still, so both batches start from the same stamp. Both keys must still fit the
// fixed shape, where only the digits can differ, so the second batch has to take another stamp; it
// may neither overwrite the first entry nor add a suffix.
TEST_F(UploadBatchTest, TwoBatchesInOneSecondKeepTwoLedgerEntries)
{
    fileItem(QStringLiteral("a.mov"));
    runTask(run()).rethrowFailure();
    runTask(run()).rethrowFailure();
    const QStringList keys = ledger(QStringLiteral("manifest_ledger/personal_alice_example_com")).keys();
    ASSERT_EQ(keys.size(), 2);
    for (const QString &key : keys)
        EXPECT_TRUE(kEntryId.match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(ledger(QStringLiteral("user_ledger/uid-alice")).keys(), keys);
}

// The backend road: the confirmation call is held, and told again by the second program. Both
// carry the same entry id, so the owner's ledger keeps one entry.
TEST_F(UploadBatchTest, AConfirmationToldAgainAfterALostAnswerIsHeldOnce)
{
    usePass();
    expectToldOnceAfterALostAnswer(kConfirmFunction, QString(), QStringLiteral("manifest_ledger/folderOpen1"));
}

// The direct road: the archive ledger's own write is held. Landing late, it must fall on the entry
// the second program has written, and the manifest file must not be made twice.
TEST_F(UploadBatchTest, AManifestWrittenAgainAfterALostAnswerIsHeldOnce)
{
    expectToldOnceAfterALostAnswer(QStringLiteral("/manifest_ledger/*"), QStringLiteral("PUT"),
                                   QStringLiteral("manifest_ledger/personal_alice_example_com"));
}

// The second item fails at once while its neighbours wait for their passes. The batch must then
// stop those waits, delete the converted copies and confirm nothing, since nothing arrived.
TEST_F(UploadBatchTest, TheFirstFailureAbortsTheUploadsUnderWayAndRemovesTheirCopies)
{
    usePass();
    request.quality = UploadQuality::high;
    // Passes that would hang for a minute: only aborting them ends the batch in time.
    Fault slow;
    slow.pathPattern = kPassFunction;
    slow.action = Fault::Action::Delay;
    slow.delayMs = 60000;
    // Enough for each of the four sendable files, so no pass could come quickly and let a file
    // through.
    slow.remaining = 5;
    cloud->injectFault(slow);
    fileItem(QStringLiteral("a.jpg"), 0, MediaFixtures::tinyJpeg());
    addItemWithoutFile();
    for (const QString &name : {QStringLiteral("c.jpg"), QStringLiteral("d.jpg"), QStringLiteral("e.jpg")})
        fileItem(name, 0, MediaFixtures::tinyJpeg());

    const BatchResult result = runTask(run());
    EXPECT_EQ(failureIn<DriveError>(result).code(), DriveError::Code::exportFailed);
    EXPECT_TRUE(result.results.isEmpty());
    EXPECT_TRUE(tempFolderEmpty());
    // Three items are under way at a time: a.jpg, the one without a file, and c.jpg. The middle
    // one never asks for a pass, so at most two requests go out, and d.jpg and e.jpg are not
    // begun.
    EXPECT_LE(requestsOn(QStringLiteral("POST"), kPassFunction).size(), 2);
    EXPECT_TRUE(requestsOn(QStringLiteral("POST"), kConfirmFunction).isEmpty());
    EXPECT_EQ(statuses, (QList<std::pair<QString, double>>{{QStringLiteral("Preparing the upload..."), 0.0}}));
}

// A failed batch still has to tell the owner about the files that did arrive, or they would lie in
// the archive without a record.
TEST_F(UploadBatchTest, WhatArrivedBeforeAFailureIsConfirmed)
{
    usePass();
    for (int i = 0; i < 3; ++i)
        fileItem(QStringLiteral("clip%1.mov").arg(i));
    // The fourth starts only once one of the first three has arrived.
    addItemWithoutFile();

    // One, two or three clips may have arrived when the fourth item fails. The checks therefore
    // compare the manifest with `results` and don't expect a fixed number.
    const BatchResult result = runTask(run());
    EXPECT_TRUE(result.failure);
    ASSERT_FALSE(result.results.isEmpty());
    EXPECT_FALSE(statuses.contains(std::make_pair(QStringLiteral("Upload complete!"), 1.0)));
    const QJsonObject entries = ledger(QStringLiteral("manifest_ledger/folderOpen1"));
    ASSERT_EQ(entries.size(), 1);
    const QJsonArray records = entries.begin().value()[u"files"].toArray();
    ASSERT_EQ(records.size(), result.results.size());
    for (int i = 0; i < records.size(); ++i)
        EXPECT_EQ(records.at(i)[u"driveFileId"].toString(), result.results.at(i).driveFileId);
}

// One refusal is made good by the second try; two use up both tries and the batch reports the last
// answer. The file has arrived in either case, so `results` holds it both times.
TEST_F(UploadBatchTest, ARefusedConfirmationIsTriedOnceMoreThenReported)
{
    usePass();
    fileItem(QStringLiteral("a.mov"));
    for (const int refusals : {1, 2}) {
        SCOPED_TRACE(refusals);
        // Seeding replaces the whole database, so the entry confirmed in the first round is gone
        // before the second round expects none.
        cloud->seed(json(kOpenAirTree));
        statuses.clear();
        Fault refuse = Fault::reply(kConfirmFunction, 503);
        refuse.remaining = refusals;
        cloud->injectFault(refuse);
        const BatchResult result = runTask(run());
        EXPECT_EQ(result.results.size(), 1);
        const bool confirmed = refusals == 1;
        EXPECT_EQ(ledger(QStringLiteral("manifest_ledger/folderOpen1")).size(), confirmed ? 1 : 0);
        EXPECT_EQ(statuses.last().first == u"Upload complete!", confirmed);
        if (!confirmed) {
            EXPECT_EQ(failureIn<DriveError>(result).detail(), u"pass_http_503");
        }
    }
}

// Copies files that already lie in the user's Drive into another archive. Each copy gets a new
// Drive id, keeps its file name, and is entered in the ledger of the archive it went to.
TEST_F(UploadBatchTest, ACopyBatchCopiesEarlierFilesIntoAnotherArchive)
{
    fileItem(QStringLiteral("a.mov"));
    fileItem(QStringLiteral("b.mov"));
    const BatchResult first = runTask(run());
    first.rethrowFailure();
    const QString otherArchive = runTask(drive->createFolder(QStringLiteral("Other archive"), std::nullopt));
    statuses.clear();
    request.archiveFolder = otherArchive;
    request.contributorEmail = QStringLiteral("alice@example.com");
    // Three copies went before in this send, of five: the count runs on from there.
    request.sendCount = {.before = 3, .total = 5};
    const BatchResult copies = runTask(batch->uploadMatchesToArchives(first, request));
    copies.rethrowFailure();
    ASSERT_EQ(copies.results.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copies.results.at(i).driveFileId, first.results.at(i).driveFileId);
        EXPECT_EQ(copies.results.at(i).fileName, first.results.at(i).fileName);
    }
    // The text counts over the whole send and the fraction over this batch alone: the first of two
    // copies is number 3 + 1 = 4 of 5 but 1/2 = 0.5 done.
    EXPECT_EQ(statuses, (QList<std::pair<QString, double>>{{QStringLiteral("Copying 4 of 5..."), 0.5},
                                                            {QStringLiteral("Copying 5 of 5..."), 1.0}}));
    EXPECT_EQ(ledger(QStringLiteral("manifest_ledger/") + otherArchive).size(), 1);
}

// Sent through the backend, the files are the archive owner's: the user's own
// Drive gets them sent again, as no copy of them can be made.
TEST_F(UploadBatchTest, WhatAPassPlacedInTheOwnersDriveIsSentAgainToTheUsersOwn)
{
    usePass();
    fileItem(QStringLiteral("a.jpg"));
    fileItem(QStringLiteral("b.jpg"));
    const BatchResult first = runTask(run());
    first.rethrowFailure();
    ASSERT_EQ(first.results.size(), 2);
    // Without a pass and without an archive folder the second send goes to the user's own Drive.
    // `first` still names files that lie in the owner's.
    request.pass.reset();
    request.archiveFolder.reset();

    const BatchResult own = runTask(batch->uploadMatchesToArchives(first, request));
    own.rethrowFailure();
    ASSERT_EQ(own.results.size(), 2);
    QHash<QString, QJsonObject> driveById;
    for (const QJsonValue &file : cloud->driveFiles())
        driveById.insert(file[u"id"].toString(), file.toObject());
    for (int i = 0; i < 2; ++i) {
        const QJsonObject file = driveById.value(own.results.at(i).driveFileId);
        EXPECT_NE(file[u"ownerUid"].toString(), u"o1") << "in the user's own Drive";
        EXPECT_EQ(cloud->driveContent(own.results.at(i).driveFileId),
                  cloud->driveContent(first.results.at(i).driveFileId));
    }
}

// A refusal with 401 or 403 is worth one more try, as it may be down to the token; a 500 is not
// tried again.
TEST_F(UploadBatchTest, ADirectUploadRefusedForItsTokenIsSentOnceMore)
{
    fileItem(QStringLiteral("a.mov"));
    struct Case {
        int status;
        int refusals;
        bool sent;
    };
    // Upload sessions opened per row: 401 once and 403 once give 2 for the item plus 1 for the
    // manifest file, so 3 each; 401 twice gives 2; 500 gives 1. With the item unsent there is no
    // manifest file.
    for (const Case c : {Case{401, 1, true}, Case{403, 1, true}, Case{401, 2, false}, Case{500, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.status << " x" << c.refusals);
        Fault refuse = Fault::reply(QStringLiteral("/upload/drive/v3/files"), c.status,
                                    QStringLiteral(R"({"error": {"message": "no"}})"));
        refuse.method = QStringLiteral("POST");
        refuse.remaining = c.refusals;
        cloud->injectFault(refuse);
        // The log is emptied for each row, since the count of opened sessions below is for one
        // batch.
        cloud->clearRequests();
        const BatchResult result = runTask(run());
        cloud->clearFaults();
        EXPECT_EQ(result.results.size(), c.sent ? 1 : 0);
        if (!c.sent) {
            EXPECT_EQ(failureIn<DriveError>(result).status(), c.status);
        }
        const qsizetype opened = requestsOn(QStringLiteral("POST"), QStringLiteral("/upload/drive/v3/files")).size();
        // The attempts at the item, then the manifest file when it arrived.
        EXPECT_EQ(opened, (c.status == 500 ? 1 : 2) + (c.sent ? 1 : 0));
    }
}

// A library item has `asset` set and `file` unset. Its original is read from disk and converted as
// a plain file would be, while the manifest still records it as coming from the library.
TEST_F(UploadBatchTest, ALibraryItemSendsItsOriginalFileTheFileWayAndSaysWhatWent)
{
    usePass();
    request.quality = UploadQuality::high;
    const QString path = files.filePath(QStringLiteral("IMG_0042.JPG"));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write(MediaFixtures::tinyJpeg());
    // Closed before the batch runs, so that all bytes are on disk when it opens the file by its
    // path.
    original.close();
    MatchedPhoto item;
    item.id = QStringLiteral("lib");
    item.show = request.event;
    item.isSelected = true;
    item.dateTaken = request.event.date;
    PhotoAsset asset;
    asset.localIdentifier = QStringLiteral("A1/L0/001");
    asset.originalPath = QFile::encodeName(path);
    asset.originalName = QStringLiteral("IMG_0042.JPG");
    item.asset = asset;
    items.append(item);

    const BatchResult result = runTask(run());
    result.rethrowFailure();
    ASSERT_EQ(result.results.size(), 1);
    ASSERT_TRUE(result.results.first().details);
    EXPECT_EQ(result.results.first().details->sentAs, u"jpeg_2048");
    EXPECT_TRUE(tempFolderEmpty());
    const QJsonObject record =
        ledger(QStringLiteral("manifest_ledger/folderOpen1")).begin().value()[u"files"][0].toObject();
    EXPECT_EQ(record.value(u"assetId").toString(), u"A1/L0/001");
    EXPECT_EQ(record.value(u"sourceKind").toString(), u"photos_library");
    EXPECT_EQ(record.value(u"originalFileName").toString(), u"IMG_0042.JPG");
    // The recorded size is that of the file as sent, which after conversion to `jpeg_2048` needn't
    // be the size of the original.
    EXPECT_EQ(record.value(u"sentFileBytes").toInteger(),
              cloud->driveContent(result.results.first().driveFileId).size());
}

// One bad file must not cost the user the rest of the batch. The two that can't be read are listed
// by name in item order, and the manifest counts just the two that went.
TEST_F(UploadBatchTest, FilesThatCantBeReadArePassedOverAndTheRestSentAndConfirmed)
{
    request.quality = UploadQuality::high;
    fileItem(QStringLiteral("a.jpg"), 0, MediaFixtures::tinyJpeg());
    fileItem(QStringLiteral("cut.heic"), 0, QByteArray("ftypheic, then nothing"));
    fileItem(QStringLiteral("c.jpg"), 0, MediaFixtures::tinyJpeg());
    fileItem(QStringLiteral("gone.mov"));
    // The file is written first and then deleted, so the item holds a proper path to a file that
    // has since gone.
    QFile::remove(items.last().file->path);

    const BatchResult result = runTask(run());
    result.rethrowFailure();
    EXPECT_EQ(result.unreadable, (QStringList{"cut.heic", "gone.mov"}));
    ASSERT_EQ(result.sent.size(), 2);
    EXPECT_EQ(result.sent.at(0).id, u"a.jpg");
    EXPECT_EQ(result.sent.at(1).id, u"c.jpg");
    EXPECT_EQ(statuses.last(), std::make_pair(QStringLiteral("Upload complete!"), 1.0));
    const QJsonObject entries = ledger(QStringLiteral("manifest_ledger/personal_alice_example_com"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.begin().value()[u"totalFiles"].toInt(), 2);
    EXPECT_TRUE(tempFolderEmpty());
}

// The upload itself works, but each entry id the batch tries is taken. It has to give up with an
// error while still listing the file as arrived, and must leave the entries already there alone.
TEST_F(UploadBatchTest, AManifestThatFindsNoFreeLedgerEntryIsReportedOnTheBatch)
{
    // Each reading a second later, so the stamps move on without waiting.
    class SteppingClock final : public Clock {
    public:
        QDateTime now() const override
        {
            // Steps before it answers, so the first reading is 12:00:01. Reading `m_now` directly,
            // as the loop below does, doesn't move the clock.
            m_now = m_now.addSecs(1);
            return m_now;
        }
        SteadyTime steadyNow() const override { return {}; }
        mutable QDateTime m_now = QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0), Qt::UTC);
    };
    SteppingClock stepping;
    UploadBatch stampedBatch(*drive, database, stepping, *temp, arrivals);
    // Every second of the next minute is already an entry of Alice's.
    QJsonObject taken;
    // Takes the 61 seconds from 12:00:00 to 12:01:00. Since each reading moves the clock on by
    // one, a batch that read it more than sixty times could come to a free second; widen this
    // range if the batch comes to read the clock more often.
    for (int second = 0; second <= 60; ++second) {
        const QString stamp = *UploadManifest::stamp(stepping.m_now.addSecs(second), QTimeZone::systemTimeZone());
        taken.insert(UploadManifest::entryId(stamp, request.contributorEmail),
                     QJsonObject{{"uploaderEmail", request.contributorEmail}, {"totalFiles", 1}});
    }
    // Replaces the database that SetUp seeded, so these 61 entries are the whole of the ledger
    // when the batch begins.
    cloud->seed(QJsonObject{{"manifest_ledger", QJsonObject{{"personal_alice_example_com", taken}}}});
    fileItem(QStringLiteral("a.mov"));
    const qsizetype manifestsBefore = driveNames().filter(QStringLiteral("_loomvale_manifest_")).size();

    const BatchResult result = runTask(stampedBatch.uploadMatches(items, request));
    EXPECT_EQ(result.results.size(), 1);
    EXPECT_EQ(failureIn<DriveError>(result).detail(), u"ledger_entry_taken");
    EXPECT_EQ(ledger(QStringLiteral("manifest_ledger/personal_alice_example_com")).size(), 61);
    // No manifest file may be left on Drive for a batch that got no ledger entry.
    EXPECT_EQ(driveNames().filter(QStringLiteral("_loomvale_manifest_")).size(), manifestsBefore);
    EXPECT_FALSE(statuses.contains(std::make_pair(QStringLiteral("Upload complete!"), 1.0)));
}

// A file's bytes reach Drive but no word of it comes back (the answer is lost
// and so is the query after it): the batch ends failed, as it would have
// ended killed. The file's session was journalled before its bytes went, so
// the next start asks Drive, finds it there, records it and tells the owner.
TEST_F(UploadBatchTest, AFileThatReachedDriveUnheardOfIsRecordedAndToldAtTheNextStartOnce)
{
    usePass();
    // Nothing in this run's result carries the key over. The next start can know it only from the
    // journal, and hands it to the callback below.
    request.destinationKey = QStringLiteral("archive-open-air");
    fileItem(QStringLiteral("lost.mp4"), 321);
    const QStringList filesBefore = driveNames();
    Fault lostAnswer;
    lostAnswer.pathPattern = QStringLiteral("/upload/drive/v3/files");
    lostAnswer.method = QStringLiteral("PUT");
    // This fault lets the bytes in and loses the answer, while the one injected after it stops the
    // later requests altogether. Their order matters: the first PUT has to be the one that gets
    // through.
    lostAnswer.action = Fault::Action::DropReply;
    cloud->injectFault(lostAnswer);
    Fault noWord = lostAnswer; // a resend or a query after it
    noWord.action = Fault::Action::Drop;
    noWord.remaining = 5;
    cloud->injectFault(noWord);
    EXPECT_TRUE(runTask(run()).failure);
    ASSERT_EQ(driveNames().size(), filesBefore.size() + 1) << "the bytes arrived";
    EXPECT_TRUE(ledger(QStringLiteral("manifest_ledger/folderOpen1")).isEmpty());
    // The next start must be able to reach Drive, or it couldn't learn that the file is there.
    cloud->clearFaults();

    ArrivalJournal nextStartJournal(dataDir.path());
    UploadBatch nextStart(*drive, database, clock, *temp, nextStartJournal);
    QStringList recorded;
    const auto arrived = [&](const BatchDelivery &delivery) {
        EXPECT_EQ(delivery.destinationKey, request.destinationKey);
        recorded += delivery.itemIds();
    };
    // Returns 1 for the one batch told. The callback gets the delivery, so the program can mark
    // its items as sent.
    EXPECT_EQ(runTask(nextStart.confirmArrivals(request.contributorUid, [] { return true; }, arrived)), 1);
    EXPECT_EQ(recorded, QStringList{"file:lost.mp4"});
    const QJsonObject entries = ledger(QStringLiteral("manifest_ledger/folderOpen1"));
    ASSERT_EQ(entries.size(), 1);
    const QJsonArray files = entries.begin().value()[u"files"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(cloud->driveContent(files.first()[u"driveFileId"].toString()).size(), 321);
    EXPECT_TRUE(ArrivalJournal(dataDir.path()).openIntents(request.contributorUid).isEmpty());
    EXPECT_TRUE(ArrivalJournal(dataDir.path()).pending(request.contributorUid).isEmpty());
    // Still one file more than before: the next start recorded the copy it found and didn't upload
    // a second.
    EXPECT_EQ(driveNames().size(), filesBefore.size() + 1);
}

// The bytes were refused: the next start finds the session unfinished, tells
// nobody, and leaves the file unsent for the next send.
TEST_F(UploadBatchTest, AFileWhoseBytesNeverArrivedStaysUnsentAtTheNextStart)
{
    // Opening the session is a POST and succeeds; the PUTs with the bytes are refused. The journal
    // is therefore left with an open intent and no delivery.
    fileItem(QStringLiteral("refused.mov"), 123);
    Fault refused = Fault::reply(QStringLiteral("/upload/drive/v3/files"), 503);
    refused.method = QStringLiteral("PUT");
    refused.remaining = 3;
    cloud->injectFault(refused);
    EXPECT_TRUE(runTask(run()).failure);
    cloud->clearFaults();
    ASSERT_EQ(ArrivalJournal(dataDir.path()).openIntents(request.contributorUid).size(), 1);

    ArrivalJournal nextStartJournal(dataDir.path());
    UploadBatch nextStart(*drive, database, clock, *temp, nextStartJournal);
    QStringList recorded;
    EXPECT_EQ(runTask(nextStart.confirmArrivals(request.contributorUid, [] { return true; },
                                                [&](const BatchDelivery &delivery) { recorded += delivery.itemIds(); })),
              0);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_TRUE(ledger(QStringLiteral("manifest_ledger/personal_alice_example_com")).isEmpty());
    // With the unfinished session settled and no delivery waiting, the user's journal file is
    // removed altogether, so later starts have nothing to ask about.
    EXPECT_FALSE(QFileInfo::exists(nextStartJournal.filePath(request.contributorUid)));
}

// Last in the suite: the stand-in still sleeps on the two delayed requests when it ends.
TEST_F(UploadBatchTest, EachItemIsToldAsItArrivesAndAStoppedBatchConfirmsExactlyThat)
{
    // Two of the three sessions open only after a long wait, so the stop
    // finds them under way and the third has arrived.
    Fault slowSession;
    slowSession.pathPattern = QStringLiteral("/upload/drive/v3/files");
    slowSession.method = QStringLiteral("POST");
    slowSession.action = Fault::Action::Delay;
    slowSession.delayMs = 15000; // far beyond the test; the stand-in is killed at the suite's end
    slowSession.remaining = 2;
    for (const QString &name : {QStringLiteral("a.mov"), QStringLiteral("b.mov"), QStringLiteral("c.mov"),
                                QStringLiteral("d.mov")})
        fileItem(name);
    cloud->injectFault(slowSession);
    std::stop_source stop;
    request.stop = stop.get_token();
    QList<UploadedItem> told;
    // Stops the batch from within the report of the first arrival, before a fourth file can take
    // the free place. The lambda refers to locals of this test, which is fine only because runTask
    // waits until the batch has ended.
    request.arrived = [&](const UploadedItem &item) {
        told.append(item);
        stop.request_stop();
    };
    const qsizetype filesBefore = driveNames().filter(QStringLiteral(".mov")).size();

    const BatchResult result = runTask(run());
    // A stop asked for by the user isn't a failure: the result has no error, yet the batch doesn't
    // say it is complete either.
    EXPECT_FALSE(result.failure);
    ASSERT_EQ(told.size(), 1);
    ASSERT_EQ(result.results.size(), 1);
    EXPECT_EQ(result.results.first().driveFileId, told.first().driveFileId);
    // Counted against the number before, as earlier tests leave `.mov` files on Drive. One more
    // means that neither of the two waiting uploads got through after the stop.
    EXPECT_EQ(driveNames().filter(QStringLiteral(".mov")).size(), filesBefore + 1) << "Drive holds only what was told";
    EXPECT_FALSE(statuses.contains(std::make_pair(QStringLiteral("Upload complete!"), 1.0)));
    const QJsonObject entries = ledger(QStringLiteral("manifest_ledger/personal_alice_example_com"));
    ASSERT_EQ(entries.size(), 1);
    const QJsonArray records = entries.begin().value()[u"files"].toArray();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()[u"driveFileId"].toString(), told.first().driveFileId);
    EXPECT_TRUE(tempFolderEmpty());
}
