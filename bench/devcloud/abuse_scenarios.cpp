#include "abuse_scenarios.h"

#include "abuse_http.h"
#include "support/dev_cloud.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const httplib::Headers kJson{{"Content-Type", "application/json"}};

// Whether the server still answers a plain request.
const char *stillAnswers(int port)
{
    return timedRequest(port, "GET", "/functions/featuredSummary", {}, {}, std::chrono::seconds(5)).status == 200
               ? "yes"
               : "NO";
}

QJsonObject archiveTree()
{
    return QJsonDocument::fromJson(R"({
        "invites": {"TAVR-OPEN-0001": {"code": "TAVR-OPEN-0001", "archiveName": "Open Air",
                                       "ownerEmail": "olga@loomvale.test", "driveFolderId": "folder-open"}},
        "backend": {"owners": {"olga_loomvale_test": {"drive": true, "uid": "o1"}}}
    })").object();
}

QStringList ledgerKeys(int port)
{
    const TimedReply tree = timedRequest(port, "GET", "/_test/database", {}, {}, std::chrono::seconds(5));
    QStringList keys;
    for (const char *ledger : {"manifest_ledger", "user_ledger"}) {
        const QJsonObject archives = tree.json().toObject().value(QString::fromLatin1(ledger)).toObject();
        for (const QJsonValue &entries : archives)
            for (const QString &key : entries.toObject().keys())
                keys << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(ledger), key);
    }
    return keys;
}

} // namespace

void rolloverBatchKey(const QString &server)
{
    std::printf("\n== Confirmation whose batch key's stamp rolls over (\"99999999_999999_x\", 4 times)\n");
    DevCloud cloud(DevCloud::Options{{}, {}, {}, {}, server});
    cloud.seed(archiveTree());
    const QString carl = cloud.mintToken(QStringLiteral("c1"), QStringLiteral("carl@loomvale.test"));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), carl},
                                                      {QStringLiteral("code"), QStringLiteral("TAVR-OPEN-0001")},
                                                      {QStringLiteral("batchKey"), QStringLiteral("99999999_999999_x")},
                                                      {QStringLiteral("manifest"), QJsonObject{{QStringLiteral("totalFiles"), 1}}}})
                                .toJson(QJsonDocument::Compact);
    for (int i = 1; i <= 4; ++i) {
        const TimedReply reply =
            timedRequest(cloud.port(), "POST", "/functions/confirmUpload", body, kJson, std::chrono::seconds(10));
        std::printf("  confirmation %d: status %d after %.2f s %s\n", i, reply.status, reply.seconds,
                    reply.status == 0 ? "(no answer within 10 s)" : reply.body.left(80).constData());
    }
    std::printf("  server answers afterwards: %s\n", stillAnswers(cloud.port()));
    const QStringList keys = ledgerKeys(cloud.port());
    std::printf("  ledger keys stored: %s\n", keys.isEmpty() ? "none" : qPrintable(keys.join(QStringLiteral(", "))));
}

void negativePageToken(const QString &server)
{
    std::printf("\n== Drive listing with pageToken=-1\n");
    DevCloud cloud(DevCloud::Options{{}, {}, {}, {}, server});
    const QString token = cloud.mintToken(QStringLiteral("d1"), QStringLiteral("dana@loomvale.test"));
    httplib::Headers headers = bearerHeader(token);
    headers.emplace("Content-Type", "application/json");
    for (const char *name : {"one", "two"})
        timedRequest(cloud.port(), "POST", "/drive/v3/files",
                     QByteArray(R"({"name":")") + name + R"(","mimeType":"application/vnd.google-apps.folder"})", headers);
    const TimedReply reply = timedRequest(cloud.port(), "GET", "/drive/v3/files?q=trashed%20%3D%20false&pageToken=-1",
                                          {}, bearerHeader(token), std::chrono::seconds(10));
    std::printf("  listing: status %d %s\n", reply.status, reply.body.left(100).constData());
    std::printf("  server answers afterwards: %s\n", stillAnswers(cloud.port()));
}

void deepValueThenRestart(const QString &server)
{
    std::printf("\n== A value nested 1,022 deep, then a restart over the same data folder\n");
    QTemporaryDir data;
    QString token;
    {
        DevCloud cloud(DevCloud::Options{{}, {}, data.path(), {}, server});
        token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
        timedRequest(cloud.port(), "PUT", "/users/p1/kept.json", "1", bearerHeader(token));
        const int levels = 1022;
        const QByteArray deep = QByteArray("{\"a\":").repeated(levels) + "1" + QByteArray("}").repeated(levels);
        const TimedReply reply = timedRequest(cloud.port(), "PUT", "/users/p1/deep.json", deep, bearerHeader(token));
        std::printf("  deep write: status %d\n", reply.status);
    }
    try {
        DevCloud restarted(DevCloud::Options{{}, {}, data.path(), {}, server});
        const TimedReply kept = timedRequest(restarted.port(), "GET", "/users/p1/kept.json", {}, bearerHeader(token));
        std::printf("  restarted; the earlier value reads: status %d, %s\n", kept.status, kept.body.constData());
    } catch (const std::exception &error) {
        std::printf("  refused to start (its message is on stderr above)\n");
    }
}

void largeWriteBesideReads(const QString &server, int mebibytes)
{
    std::printf("\n== A %d MiB PUT while another client reads a small value every 10 ms\n", mebibytes);
    DevCloud cloud(DevCloud::Options{{}, {}, {}, {}, server});
    const QString token = cloud.mintToken(QStringLiteral("p1"), QStringLiteral("pia@loomvale.test"));
    timedRequest(cloud.port(), "PUT", "/users/p1/small.json", "1", bearerHeader(token));

    // An object of 1,000-character strings, each within the string limit.
    QByteArray body = "{";
    const QByteArray value = '"' + QByteArray(1000, 'x') + '"';
    for (int i = 0; body.size() < qsizetype(mebibytes) * 1024 * 1024; ++i)
        body += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + value;
    body += '}';

    std::atomic<bool> done = false;
    TimedReply written;
    std::thread writer([&] {
        written = timedRequest(cloud.port(), "PUT", "/users/p1/big.json", body, bearerHeader(token),
                               std::chrono::seconds(600));
        done = true;
    });
    std::vector<double> reads;
    int failedReads = 0;
    while (!done) {
        const TimedReply read = timedRequest(cloud.port(), "GET", "/users/p1/small.json", {}, bearerHeader(token),
                                             std::chrono::seconds(120));
        reads.push_back(read.seconds);
        failedReads += read.status != 200;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    writer.join();
    std::sort(reads.begin(), reads.end());
    std::printf("  write: status %d in %.2f s\n", written.status, written.seconds);
    std::printf("  reads meanwhile: %zu (failed %d), median %.3f s, slowest %.3f s\n", reads.size(), failedReads,
                reads.empty() ? 0.0 : reads.at(reads.size() / 2), reads.empty() ? 0.0 : reads.back());
    std::printf("  server's peak resident memory: %.0f MiB\n", peakResidentMiB(cloud.processId()));
}
