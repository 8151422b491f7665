#include "support/dev_cloud.h"

#include "platform/json_codec.h"

#include <sys/prctl.h>

#include <csignal>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QUrlQuery>

#include <httplib.h>

#include <stdexcept>


DevCloud::DevCloud() : DevCloud(Options{}) {}

DevCloud::DevCloud(const Options &options)
{
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
    for (const QString &email : options.adminEmails)
        arguments << QStringLiteral("--admin") << email;
    if (!options.seedFile.isEmpty())
        arguments << QStringLiteral("--seed") << options.seedFile;
    if (!options.dataFolder.isEmpty())
        arguments << QStringLiteral("--data") << options.dataFolder;
    if (!options.gazetteerFile.isEmpty())
        arguments << QStringLiteral("--gazetteer") << options.gazetteerFile;
    if (options.requestTimeLimitSeconds > 0)
        arguments << QStringLiteral("--request-time-limit") << QString::number(options.requestTimeLimitSeconds);
    if (options.connectionsPerAddress > 0)
        arguments << QStringLiteral("--connections-per-address") << QString::number(options.connectionsPerAddress);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server dies with the test binary, even when that crashes, so no
    // orphan keeps CTest waiting on its output.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(options.program.isEmpty() ? QStringLiteral(LOOMVALE_DEVCLOUD_PATH) : options.program, arguments);

    // The server prints its address once it listens.
    const QByteArray marker = "listening on http://127.0.0.1:";
    QByteArray output;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && !output.contains('\n')) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        output += m_process.readAllStandardOutput();
    }
    const qsizetype at = output.indexOf(marker);
    if (at >= 0)
        m_port = output.mid(at + marker.size()).trimmed().toInt();
    if (m_port <= 0) {
        m_process.kill();
        m_process.waitForFinished();
        throw std::runtime_error("the stand-in cloud did not start: " + output.toStdString());
    }
}

DevCloud::~DevCloud()
{
    m_process.kill();
    m_process.waitForFinished();
}

QUrl DevCloud::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl DevCloud::databaseUrl() const { return baseUrl(); }
QUrl DevCloud::functionsUrl() const { return QUrl(baseUrl().toString() + QStringLiteral("/functions")); }
QUrl DevCloud::googleAccountsUrl() const { return baseUrl(); }
QUrl DevCloud::googleOAuth2Url() const { return baseUrl(); }
QUrl DevCloud::googleApisUrl() const { return baseUrl(); }
QUrl DevCloud::nominatimUrl() const { return QUrl(baseUrl().toString() + QStringLiteral("/nominatim")); }
QString DevCloud::mapTilesUrl() const { return baseUrl().toString() + QStringLiteral("/tiles/{z}/{x}/{y}.png"); }

void DevCloud::applyToEnvironment() const
{
    qputenv("LOOMVALE_DATABASE_URL", databaseUrl().toEncoded());
    qputenv("LOOMVALE_FUNCTIONS_URL", functionsUrl().toEncoded());
    qputenv("LOOMVALE_GOOGLE_ACCOUNTS_URL", googleAccountsUrl().toEncoded());
    qputenv("LOOMVALE_GOOGLE_OAUTH2_URL", googleOAuth2Url().toEncoded());
    qputenv("LOOMVALE_GOOGLE_APIS_URL", googleApisUrl().toEncoded());
    qputenv("LOOMVALE_UPLOAD_SESSION_ORIGIN", baseUrl().toEncoded());
    qputenv("LOOMVALE_NOMINATIM_URL", nominatimUrl().toEncoded());
    qputenv("LOOMVALE_MAP_TILES_URL", mapTilesUrl().toUtf8());
}

QByteArray DevCloud::call(const char *method, const QString &path, const QByteArray &body) const
{
    httplib::Client client("127.0.0.1", m_port);
    // The library gives up after 5 s without a byte; a busy machine can stall
    // the server that long while it copies a large Drive file.
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    httplib::Request request;
    request.method = method;
    request.path = path.toStdString();
    request.body = body.toStdString();
    if (!body.isEmpty())
        request.set_header("Content-Type", "application/json");
    const auto result = client.send(request);
    if (!result || result->status != 200)
        throw std::runtime_error("stand-in cloud control call failed: " + std::string(method) + " "
                                 + request.path);
    return QByteArray::fromStdString(result->body);
}

QJsonValue DevCloud::callJson(const char *method, const QString &path, const QJsonValue &body) const
{
    return JsonCodec::parse(call(method, path, body.isUndefined() ? QByteArray() : JsonCodec::serialize(body)))
        .value_or(QJsonValue());
}

QString DevCloud::mintToken(const QString &uid, const QString &email, int expiresInSeconds, const QString &scope)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uid"), uid);
    query.addQueryItem(QStringLiteral("email"), email);
    query.addQueryItem(QStringLiteral("expiresIn"), QString::number(expiresInSeconds));
    if (!scope.isEmpty())
        query.addQueryItem(QStringLiteral("scope"), scope);
    const QString path = QStringLiteral("/_test/token?") + query.toString(QUrl::FullyEncoded);
    return callJson("GET", path).toObject().value(QStringLiteral("access_token")).toString();
}

void DevCloud::seed(const QJsonValue &tree)
{
    callJson("PUT", QStringLiteral("/_test/database"), tree);
}

void DevCloud::reset()
{
    seed(QJsonValue::Null);
    clearFaults();
    clearRequests();
}

QJsonValue DevCloud::database() const
{
    return callJson("GET", QStringLiteral("/_test/database"));
}

QJsonValue DevCloud::databaseAt(const QString &path) const
{
    QJsonValue node = database();
    for (const QString &key : path.split(u'/', Qt::SkipEmptyParts)) {
        if (node.isArray()) {
            bool isIndex = false;
            const int index = key.toInt(&isIndex);
            node = isIndex ? node.toArray().at(index) : QJsonValue();
        } else {
            node = node.toObject().value(key);
        }
        if (node.isUndefined())
            return QJsonValue::Null;
    }
    return node;
}

void DevCloud::setAdmins(const QStringList &emails)
{
    callJson("PUT", QStringLiteral("/_test/admins"), QJsonArray::fromStringList(emails));
}

void DevCloud::setOAuth(const QJsonObject &knobs)
{
    callJson("POST", QStringLiteral("/_test/oauth"), knobs);
}

void DevCloud::setScanOffer(const QString &uid, QJsonObject offer)
{
    offer.insert(QStringLiteral("uid"), uid);
    callJson("POST", QStringLiteral("/_test/scanOffer"), offer);
}

void DevCloud::injectFault(const Fault &fault)
{
    callJson("POST", QStringLiteral("/_test/faults"), fault.toJson());
}

void DevCloud::clearFaults()
{
    call("DELETE", QStringLiteral("/_test/faults"));
}

QJsonArray DevCloud::requests() const
{
    return callJson("GET", QStringLiteral("/_test/requests")).toArray();
}

void DevCloud::clearRequests()
{
    call("DELETE", QStringLiteral("/_test/requests"));
}

QJsonArray DevCloud::driveFiles() const
{
    return callJson("GET", QStringLiteral("/_test/drive")).toArray();
}

QByteArray DevCloud::driveContent(const QString &fileId) const
{
    return call("GET", QStringLiteral("/_test/drive/") + fileId);
}
