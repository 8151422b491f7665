// What the pass road costs per item beyond moving its bytes: a batch of small
// photos sent through upload passes into the stand-in (each item asks the
// backend for a pass and sends its bytes to the session it names), against
// the same items sent one by one through the bare pass call. Both runs start
// the stand-in afresh.
// Run: scripts/bench.sh upload_batch_bench [--count N] [--kb N]

#include "google/google_drive_service.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/function_client.h"
#include "platform/http_client.h"
#include "platform/private_temp_folder.h"
#include "platform/ui_application.h"
#include "send/arrival_journal.h"
#include "send/upload_batch.h"
#include "support/dev_cloud.h"
#include "support/run_task.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>

namespace {
constexpr auto kBound = std::chrono::hours(1);
const QString kCode = QStringLiteral("TAVR-OPEN-0001");
const QString kEmail = QStringLiteral("bench@loomvale.test");

const char *kTree = R"({
  "invites": {"TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Bench", "ownerEmail": "olga@loomvale.test",
                                  "driveFolderId": "folderBench", "events": []}},
  "backend": {"owners": {"olga_loomvale_test": {"drive": true, "photos": false, "uid": "o1"}}}
})";

// The stand-in, seeded, with a client wired to it the way the program wires its own.
struct Rig {
    DevCloud cloud;
    QString token;
    HttpClient http;
    AppConfig config;
    std::unique_ptr<FunctionClient> functions;
    std::unique_ptr<DatabaseClient> database;
    std::unique_ptr<GoogleDriveService> drive;

    Rig()
    {
        cloud.seed(QJsonDocument::fromJson(kTree).object());
        token = cloud.mintToken(QStringLiteral("bench"), kEmail, 3600 * 4);
        config.functionsUrl = cloud.functionsUrl();
        config.databaseUrl = cloud.databaseUrl();
        config.googleApisUrl = cloud.googleApisUrl();
        config.uploadSessionOrigin = cloud.baseUrl();
        const QString bearer = token;
        const AccessTokenProvider provider = [bearer]() -> QCoro::Task<QString> { co_return QString(bearer); };
        functions = std::make_unique<FunctionClient>(http, config.functionsUrl);
        functions->setAccessTokenProvider(provider);
        database = std::make_unique<DatabaseClient>(http, config.databaseUrl);
        database->setAccessTokenProvider(provider);
        drive = std::make_unique<GoogleDriveService>(http, *functions, UIApplication::shared(), config);
    }
};

ConcertShow benchEvent()
{
    ConcertShow event;
    event.id = QUuid::createUuid();
    event.eventName = QStringLiteral("Bench");
    event.venue = QStringLiteral("Hall");
    event.date = QDateTime(QDate(2024, 5, 1), QTime(20, 0), Qt::UTC);
    return event;
}

QList<MatchedPhoto> writeItems(const PrivateTempFolder &folder, int count, int kilobytes, const ConcertShow &event)
{
    QList<MatchedPhoto> items;
    QByteArray bytes(kilobytes * 1024, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        for (qsizetype b = 0; b < bytes.size(); ++b)
            bytes[b] = char((b + i) * 2654435761u >> 13);
        const std::unique_ptr<QFile> file = folder.createFile(QStringLiteral(".jpg"));
        file->write(bytes);
        file->close();
        MatchedPhoto item;
        item.id = QString::number(i);
        item.show = event;
        item.isSelected = true;
        item.dateTaken = event.date.addSecs(i);
        LVFileSource source;
        source.path = QFile::encodeName(file->fileName());
        source.originalName = QFileInfo(file->fileName()).fileName();
        source.sha256 = QString::number(i);
        item.file = source;
        items.append(item);
    }
    return items;
}

PassUploadContext context()
{
    return PassUploadContext{kCode, kEmail, QStringLiteral("bench")};
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("count"), QStringLiteral("Photos in the batch."), QStringLiteral("n"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("kb"), QStringLiteral("Size of each photo in KiB."), QStringLiteral("n"), QStringLiteral("20")});
    parser.process(app);
    const int count = parser.value(QStringLiteral("count")).toInt();
    const int kilobytes = parser.value(QStringLiteral("kb")).toInt();

    const std::unique_ptr<PrivateTempFolder> folder = PrivateTempFolder::create();
    const ConcertShow event = benchEvent();
    const QList<MatchedPhoto> items = writeItems(*folder, count, kilobytes, event);

    double batchSeconds = 0;
    {
        Rig rig;
        ArrivalJournal journal(folder->path());
        UploadBatch batch(*rig.drive, *rig.database, SystemClock::instance(), *folder, journal);
        BatchRequest request;
        request.event = event;
        request.contributorEmail = kEmail;
        request.contributorUid = QStringLiteral("bench");
        request.quality = UploadQuality::original;
        request.pass = context();
        QElapsedTimer timer;
        timer.start();
        const BatchResult result = runTask(batch.uploadMatches(items, request), kBound);
        batchSeconds = timer.nsecsElapsed() / 1e9;
        result.rethrowFailure();
        if (result.results.size() != count)
            qFatal("the batch sent %lld of %d", qlonglong(result.results.size()), count);
    }
    double bareSeconds = 0;
    {
        Rig rig;
        QElapsedTimer timer;
        timer.start();
        for (const MatchedPhoto &item : items) {
            const QString name = item.file->originalName;
            const QString mime = QStringLiteral("image/jpeg");
            runTask(rig.drive->uploadPass().send(QFile::decodeName(item.file->path), name, mime, event, context()), kBound);
        }
        bareSeconds = timer.nsecsElapsed() / 1e9;
    }
    std::printf("pass road, %d photos of %d KiB against the stand-in\n", count, kilobytes);
    std::printf("  batch (window of %d, names, preparation, manifest, confirmation): %.2f s, %.2f ms per item\n",
                UploadBatch::uploadsAtOnce, batchSeconds, batchSeconds * 1000 / count);
    std::printf("  bare pass calls one after another:                                 %.2f s, %.2f ms per item\n",
                bareSeconds, bareSeconds * 1000 / count);
    return 0;
}
