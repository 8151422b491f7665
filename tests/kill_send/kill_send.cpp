// Kills a 50-file send at random moments and checks that nothing is lost or
// doubled. The program plays both sides: run plainly, it starts the stand-in
// cloud, runs itself as the sending client ("--send") five times with a
// kill -9 at a random moment of each, then once to its end, and counts each
// file in the archive owner's Drive, in the archive's ledger and in the
// client's upload history. Each must hold it exactly once (exit status 0).
//
// The client does what the program does on a start and a send: it tells the
// owner of what the journal kept (recording those files in the history),
// then sends every file the history doesn't hold, through the archive's
// upload pass, recording each in the history as it arrives.
#include "send/arrival_journal.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "send/upload_batch.h"
#include "model/upload_history.h"
#include "platform/app_config.h"
#include "platform/clock.h"
#include "platform/database_client.h"
#include "platform/function_client.h"
#include "platform/http_client.h"
#include "platform/keychain.h"
#include "platform/private_temp_folder.h"
#include "platform/sha256.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "support/browser_player.h"
#include "support/dev_cloud.h"
#include "support/run_task.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

const QString kUid = QStringLiteral("uid-alice");
const QString kEmail = QStringLiteral("alice@example.com");
const QString kInviteCode = QStringLiteral("TAVR-OPEN-0001");
const QString kArchiveFolder = QStringLiteral("folderOpen1");
const QString kDestinationKey = QStringLiteral("archive-open-air");
constexpr int kFiles = 50;
constexpr int kKills = 5;
constexpr std::chrono::milliseconds kRequestDelay{100};

// "Open Air", whose owner takes uploads into their Drive through the backend.
const char *kOpenAirTree = R"({
  "invites": {
    "TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air", "ownerEmail": "olga@loomvale.test",
                       "driveFolderId": "folderOpen1", "events": []}
  },
  "backend": {"owners": {"olga_loomvale_test": {"drive": true, "photos": false, "uid": "o1"}}}
})";

void say(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

ConcertShow openAirShow()
{
    ConcertShow show;
    show.id = QUuid(QStringLiteral("{6f1d2c1e-3b7a-4c55-9e0a-0c0ffee00001}"));
    show.eventName = QStringLiteral("Open Air");
    show.venue = QStringLiteral("Harbour Field");
    show.date = QDateTime(QDate(2024, 5, 1), QTime(20, 0), Qt::UTC);
    return show;
}

// The send's files, each of its own bytes, named by their SHA-256.
QList<MatchedPhoto> itemsIn(const QString &folder)
{
    QList<MatchedPhoto> items;
    const ConcertShow show = openAirShow();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        LVFileSource source;
        source.path = QFile::encodeName(file.fileName());
        source.originalName = name;
        source.bytes = file.size();
        source.sha256 = QString::fromLatin1(Sha256::hex(file.readAll()));
        source.sourceLabel = QStringLiteral("Card");
        MatchedPhoto item;
        item.id = name;
        item.show = show;
        item.isSelected = true;
        item.isVideo = true;
        item.dateTaken = show.date.addSecs(items.size());
        item.file = source;
        items.append(item);
    }
    return items;
}

// One start of the client and one send, as far as it gets.
int send(const QString &dataFolder, const QString &filesFolder)
{
    AppConfig config = AppConfig::fromEnvironment();
    config.oauthClientId = QStringLiteral("1234-loomvale.apps.example.com");
    HttpClient http;
    MemoryKeychain keychain;
    UserDefaults defaults(QDir(dataFolder).filePath(QStringLiteral("defaults.ini")));
    BrowserPlayer browser;
    GoogleAuthService auth(http, keychain, defaults, config);
    auth.setBrowser(browser.opener());
    if (!runTask(auth.signInAndWait(false))) {
        say(QStringLiteral("sign-in failed"));
        return 2;
    }
    const AccessTokenProvider token = [&auth]() -> QCoro::Task<QString> {
        co_return (co_await auth.validAccessToken()).value_or(QString());
    };
    FunctionClient functions(http, config.functionsUrl);
    functions.setAccessTokenProvider(token);
    DatabaseClient database(http, config.databaseUrl);
    database.setAccessTokenProvider(token);
    GoogleDriveService drive(http, functions, UIApplication::shared(), config);
    drive.setAuthService(&auth);
    const std::unique_ptr<PrivateTempFolder> temp = PrivateTempFolder::create();
    ArrivalJournal journal(dataFolder);
    UploadBatch batch(drive, database, SystemClock::instance(), *temp, journal);
    UploadHistory history(defaults);

    const auto recordArrived = [&history](const BatchDelivery &delivery) {
        history.markUploaded(delivery.itemIds(), delivery.event, delivery.destinationKey);
    };
    const int told = runTask(batch.confirmArrivals(kUid, [] { return true; }, recordArrived), std::chrono::minutes(2));
    QList<MatchedPhoto> unsent;
    for (const MatchedPhoto &item : itemsIn(filesFolder)) {
        if (!history.uploadedSet().contains(UploadHistory::uploadEntry(item, kDestinationKey)))
            unsent.append(item);
    }
    say(QStringLiteral("start: %1 journalled batches told, %2 files to send").arg(told).arg(unsent.size()));

    BatchRequest request;
    request.event = openAirShow();
    request.contributorEmail = kEmail;
    request.contributorUid = kUid;
    request.quality = UploadQuality::original;
    request.archiveFolder = kArchiveFolder;
    request.pass = PassUploadContext{kInviteCode, kEmail, kUid};
    request.destinationKey = kDestinationKey;
    request.arrived = [&history](const UploadedItem &item) { history.markUploaded({item.photo}, kDestinationKey); };
    const BatchResult result = runTask(batch.uploadMatches(unsent, request), std::chrono::minutes(5));
    defaults.sync();
    say(QStringLiteral("send: %1 arrived").arg(result.results.size()));
    return result.failure ? 1 : 0;
}

// Echoes the client's first line, which says how many files it sends.
std::optional<int> filesToSend(QProcess &client)
{
    if (!client.waitForStarted())
        return std::nullopt;
    while (!client.canReadLine()) {
        if (!client.waitForReadyRead(60000))
            return std::nullopt;
    }
    const QString line = QString::fromUtf8(client.readLine()).trimmed();
    say(line);
    const QStringList words = line.split(u' ');
    bool ok = false;
    const int count = words.value(words.size() - 4).toInt(&ok); // "... , N files to send"
    return ok ? std::optional<int>(count) : std::nullopt;
}

void writeFiles(const QString &folder)
{
    QRandomGenerator random(20260601);
    for (int i = 1; i <= kFiles; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("clip%1.mp4").arg(i, 2, 10, QLatin1Char('0'))));
        QByteArray bytes(int(64 * 1024 + random.bounded(192 * 1024)), Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}

// How often each file (by its SHA-256) is in the owner's Drive, the archive's
// ledger and the history, printed one line a file; true when every count is 1.
bool countEachOnce(const DevCloud &cloud, const QString &dataFolder, const QString &filesFolder)
{
    QMap<QString, int> inDrive;
    for (const QJsonValue &file : cloud.driveFiles()) {
        if (file[u"ownerUid"].toString() == u"o1" && file[u"name"].toString().endsWith(u".mp4"))
            ++inDrive[QString::fromLatin1(Sha256::hex(cloud.driveContent(file[u"id"].toString())))];
    }
    QMap<QString, int> inLedger;
    const QJsonObject entries = cloud.databaseAt(QStringLiteral("manifest_ledger/") + kArchiveFolder).toObject();
    for (const QJsonValue &entry : entries) {
        for (const QJsonValue &record : entry[u"files"].toArray())
            ++inLedger[record[u"assetId"].toString().mid(int(std::strlen("file:")))];
    }
    UserDefaults defaults(QDir(dataFolder).filePath(QStringLiteral("defaults.ini")));
    const UploadHistory history(defaults);

    bool once = true;
    say(QStringLiteral("file          drive ledger history"));
    for (const MatchedPhoto &item : itemsIn(filesFolder)) {
        const QString sha = item.file->sha256;
        const int drive = inDrive.value(sha);
        const int ledger = inLedger.value(sha);
        const int recorded = history.uploadedSet().contains(UploadHistory::uploadEntry(item, kDestinationKey)) ? 1 : 0;
        once = once && drive == 1 && ledger == 1 && recorded == 1;
        say(QStringLiteral("%1 %2 %3 %4").arg(item.id, -13).arg(drive, 5).arg(ledger, 6).arg(recorded, 7));
    }
    const int driveTotal = std::accumulate(inDrive.cbegin(), inDrive.cend(), 0);
    const int ledgerTotal = std::accumulate(inLedger.cbegin(), inLedger.cend(), 0);
    say(QStringLiteral("totals: drive %1, ledger %2, files %3 -> %4")
            .arg(driveTotal)
            .arg(ledgerTotal)
            .arg(kFiles)
            .arg(once ? QStringLiteral("each exactly once") : QStringLiteral("NOT each exactly once")));
    return once && driveTotal == kFiles && ledgerTotal == kFiles;
}

int drive(const QString &program)
{
    DevCloud cloud;
    cloud.seed(QJsonDocument::fromJson(kOpenAirTree).object());
    cloud.setOAuth(QJsonObject{{QStringLiteral("account"),
                                QJsonObject{{QStringLiteral("uid"), kUid},
                                            {QStringLiteral("email"), kEmail},
                                            {QStringLiteral("name"), QStringLiteral("Alice Archer")}}}});
    // Every pass and upload-session request waits a little, so the send
    // takes long enough for the kills to land at every stage of it.
    for (const QString &path : {QStringLiteral("/upload/drive/v3/files"), QStringLiteral("/functions/requestUploadPass")}) {
        Fault slow;
        slow.pathPattern = path;
        slow.action = Fault::Action::Delay;
        slow.delayMs = kRequestDelay.count();
        slow.remaining = 1000000;
        cloud.injectFault(slow);
    }
    cloud.applyToEnvironment();

    QTemporaryDir data;
    QTemporaryDir files;
    writeFiles(files.path());
    QTemporaryDir runtime; // the XDG runtime folder the client's Qt wants
    const QStringList arguments{QStringLiteral("--send"), data.path(), files.path()};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    for (int run = 1; run <= kKills + 1; ++run) {
        QProcess client;
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(program, arguments);
        const std::optional<int> toSend = filesToSend(client);
        if (!toSend) {
            say(QStringLiteral("the client did not start its send"));
            return 2;
        }
        if (run <= kKills) {
            // A moment anywhere in the send: each file takes about two
            // delayed requests, three files at a time.
            const int sendMs = int(*toSend * 2 * kRequestDelay.count() / UploadBatch::uploadsAtOnce);
            const int killAfter = int(random.bounded(sendMs + 1));
            if (client.waitForFinished(killAfter)) {
                say(QString::fromUtf8(client.readAllStandardOutput()).trimmed());
                say(QStringLiteral("run %1 ended before its kill").arg(run));
                continue;
            }
            client.kill(); // SIGKILL
            client.waitForFinished();
            say(QStringLiteral("run %1 killed %2 ms into sending %3 files").arg(run).arg(killAfter).arg(*toSend));
        } else {
            const bool ended = client.waitForFinished(300000) && client.exitCode() == 0;
            say(QString::fromUtf8(client.readAllStandardOutput()).trimmed());
            if (!ended)
                say(QStringLiteral("the last send did not end well"));
        }
    }
    return countEachOnce(cloud, data.path(), files.path()) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LoomvaleKillSend"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == u"--send")
        return send(arguments.at(2), arguments.at(3));
    return drive(QApplication::applicationFilePath());
}
