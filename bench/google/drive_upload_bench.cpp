// Resumable uploads of one large file and of a run of medium files into the
// stand-in's Drive, timed against curl sending the same bytes in the same
// chunks to the same kind of session (one process per file sending every
// chunk over one connection, as a client does), with the client's peak
// resident memory.
// The stand-in is started afresh for every run so none holds another's files.

#include "google/drive_rest_client.h"
#include "google/drive_uploads.h"
#include "google/session_transfer.h"
#include "support/dev_cloud.h"
#include "support/run_task.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>

namespace {
constexpr qint64 MB = 1000 * 1000;
constexpr auto kTransferBound = std::chrono::hours(1);

double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Written in blocks of varied bytes, so nothing downstream can shortcut zeros.
void writeFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 2654435761u >> 13);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
}

struct Account {
    std::unique_ptr<DevCloud> cloud;
    QString token;
    QString folderId;
};

Account freshAccount()
{
    Account account;
    account.cloud = std::make_unique<DevCloud>();
    account.token = account.cloud->mintToken(QStringLiteral("bench"), QStringLiteral("bench@loomvale.test"), 3600 * 4,
                                             QStringLiteral("https://www.googleapis.com/auth/drive.file"));
    HttpClient http;
    const QString token = account.token;
    DriveRestClient rest(http, account.cloud->googleApisUrl(), [token]() -> QCoro::Task<QString> { co_return QString(token); });
    account.folderId = runTask(rest.createFolder(QStringLiteral("Bench"), std::nullopt));
    return account;
}

// Seconds the client takes for the files, one after another.
double clientSeconds(const QStringList &paths)
{
    Account account = freshAccount();
    HttpClient http;
    const QString token = account.token;
    DriveRestClient rest(http, account.cloud->googleApisUrl(), [token]() -> QCoro::Task<QString> { co_return QString(token); });
    SessionTransfer transfer(http, account.cloud->baseUrl());
    DriveUploads uploads(rest, transfer);
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        runTask(uploads.uploadResumable(path, QStringLiteral("video/mp4"), account.folderId, name, QString()), kTransferBound);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

QByteArray runShell(const QString &script)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        qFatal("shell step failed: %s", shell.readAllStandardError().constData());
    return shell.readAllStandardOutput();
}

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// The file cut into the client's chunks, as files of their own: curl can send
// a file's bytes but not a range of them. Cut before the clock starts.
QStringList chunkFiles(const QString &path, const QString &folder)
{
    QDir().mkpath(folder);
    runShell(QStringLiteral("split -b %1 -d -a 5 %2 %3")
                 .arg(SessionTransfer::kChunkLength)
                 .arg(quoted(path), quoted(folder + QStringLiteral("/chunk"))));
    QStringList chunks;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("chunk*")}, QDir::Files, QDir::Name))
        chunks.append(folder + u'/' + name);
    return chunks;
}

// Seconds curl takes as a client would use it: per file, one process opens
// the session and one more sends every chunk, with the Content-Range the
// client sends, over one connection (curl keeps it between the transfers of
// one run). Only the session's address, known from the first answer, keeps
// the two apart.
double curlSeconds(const QStringList &paths)
{
    Account account = freshAccount();
    const QString upload = account.cloud->googleApisUrl().toString() + QStringLiteral("/upload/drive/v3/files");
    QList<QStringList> chunks;
    for (const QString &path : paths)
        chunks.append(chunkFiles(path, path + QStringLiteral(".chunks")));
    QElapsedTimer timer;
    timer.start();
    for (qsizetype file = 0; file < paths.size(); ++file) {
        const QString &path = paths[file];
        const qint64 total = QFileInfo(path).size();
        const QString metadata =
            QStringLiteral(R"({"name":"%1","parents":["%2"]})").arg(QFileInfo(path).fileName(), account.folderId);
        const QByteArray headers = runShell(
            QStringLiteral("curl -sS -D - -o /dev/null -X POST -H %1 -H 'Content-Type: application/json; charset=UTF-8' "
                           "-H 'X-Upload-Content-Type: video/mp4' -H 'X-Upload-Content-Length: %2' --data-binary %3 %4")
                .arg(quoted(QStringLiteral("Authorization: Bearer ") + account.token))
                .arg(total)
                .arg(quoted(metadata), quoted(upload + QStringLiteral("?uploadType=resumable&fields=id,name"))));
        QString session;
        for (const QByteArray &line : headers.split('\n'))
            if (line.toLower().startsWith("location:"))
                session = QString::fromUtf8(line.mid(9).trimmed());
        QStringList transfers;
        qint64 offset = 0;
        for (const QString &chunk : chunks[file]) {
            const qint64 last = offset + QFileInfo(chunk).size() - 1;
            transfers.append(QStringLiteral("-sS -o /dev/null -w '%{http_code}\\n' -X PUT -H 'Content-Range: bytes %1-%2/%3' "
                                            "-T %4 %5")
                                 .arg(offset)
                                 .arg(last)
                                 .arg(total)
                                 .arg(quoted(chunk), quoted(session)));
            offset = last + 1;
        }
        const QByteArray statuses = runShell(QStringLiteral("curl ") + transfers.join(QStringLiteral(" --next ")));
        for (const QByteArray &status : statuses.trimmed().split('\n')) {
            if (status != "308" && status != "200")
                qFatal("curl chunk answered %s", status.constData());
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (const QString &path : paths)
        QDir(path + QStringLiteral(".chunks")).removeRecursively();
    return seconds;
}

void report(const char *scenario, qint64 bytes, double client, double curl)
{
    const double mb = double(bytes) / double(MB);
    std::printf("%-16s %9.0f MB  client %7.2f s %7.1f MB/s  curl %7.2f s %7.1f MB/s  client/curl %5.1f %%  peak RSS %6.1f MB\n",
                scenario, mb, client, mb / client, curl, mb / curl, 100.0 * curl / client, peakResidentMB());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times Drive uploads against curl and prints the figures."));
    parser.addHelpOption();
    const QCommandLineOption bigMB(QStringLiteral("big-mb"), QStringLiteral("Size of the large file (default 2000)."),
                                   QStringLiteral("MB"), QStringLiteral("2000"));
    const QCommandLineOption smallCount(QStringLiteral("small-count"), QStringLiteral("Medium files (default 20)."),
                                        QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption smallMB(QStringLiteral("small-mb"), QStringLiteral("Size of each medium file (default 50)."),
                                     QStringLiteral("MB"), QStringLiteral("50"));
    parser.addOptions({bigMB, smallCount, smallMB});
    parser.process(app);

    QDir folder(QDir::temp().filePath(QStringLiteral("loomvale-drive-bench-%1").arg(QCoreApplication::applicationPid())));
    folder.mkpath(QStringLiteral("."));
    std::printf("baseline peak RSS %.1f MB\n", peakResidentMB());

    const qint64 big = parser.value(bigMB).toLongLong() * MB;
    const QString bigPath = folder.filePath(QStringLiteral("big.mp4"));
    writeFile(bigPath, big);
    const double bigClient = clientSeconds({bigPath});
    const double bigCurl = curlSeconds({bigPath});
    report("one large file", big, bigClient, bigCurl);
    QFile::remove(bigPath);

    const qint64 small = parser.value(smallMB).toLongLong() * MB;
    QStringList smallPaths;
    for (int i = 0; i < parser.value(smallCount).toInt(); ++i) {
        smallPaths.append(folder.filePath(QStringLiteral("clip%1.mp4").arg(i)));
        writeFile(smallPaths.last(), small);
    }
    const double smallClient = clientSeconds(smallPaths);
    const double smallCurl = curlSeconds(smallPaths);
    report("medium files", small * smallPaths.size(), smallClient, smallCurl);
    folder.removeRecursively();
    return 0;
}
