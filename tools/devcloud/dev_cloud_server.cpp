#include "dev_cloud_server.h"

#include "cloud_functions.h"
#include "connection_workers.h"
#include "safety_functions.h"
#include "database_limits.h"
#include "database_service.h"
#include "drive_service.h"
#include "fault.h"
#include "http_replies.h"
#include "map_tiles.h"
#include "nominatim_service.h"
#include "oauth_service.h"
#include "request_body.h"
#include "test_control.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr const char *kDropMarker = "X-Devcloud-Drop-Reply";
// Connections wait in the kernel's queue instead of being reset when many
// arrive at once (the library listens with a queue of 5).
constexpr int kListenBacklog = 1024;
// Connections served at once; more wait for a worker. A connection that stays
// silent this long is closed.
constexpr size_t kMostWorkers = 512;
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;

// A reply whose promised body never comes: the connection closes mid-reply,
// which the client sees as a dropped connection. The length header is set by
// hand because a served reply has its headers worked out already.
void dropConnection(httplib::Response &response)
{
    constexpr size_t promised = 1024;
    response.body.clear();
    response.headers.erase("Content-Length");
    response.set_header("Content-Length", std::to_string(promised));
    response.set_content_provider(promised, "application/octet-stream",
                                  [](size_t, size_t, httplib::DataSink &) { return false; });
}

// The seed file's accounts and database; empty without one.
QJsonObject loadSeed(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    QFile file(fileName);
    QJsonParseError error;
    const QJsonDocument seed =
        QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), &error);
    if (!seed.isObject())
        std::fprintf(stderr, "loomvale-devcloud: seed %s is not a JSON object (%s)\n", qPrintable(fileName),
                     qPrintable(error.errorString()));
    return seed.object();
}

// A fault's answer to a request with a body goes out once the body has been
// read, as a real server answers: answered before, the connection would close
// under a client still sending, which then sends the request again by itself.
httplib::Server::HandlerResponse answerAfterBody(bool carriesBody, httplib::Response &response)
{
    if (!carriesBody)
        return httplib::Server::HandlerResponse::Handled;
    replies::markAnsweredByFault(response);
    return httplib::Server::HandlerResponse::Unhandled;
}

bool isTestControl(const httplib::Request &request)
{
    return request.path.rfind("/_test/", 0) == 0;
}

// A body whose length isn't announced can't be held to the size limit before
// it is read, so it is refused.
bool bodyWithoutLength(const httplib::Request &request)
{
    const bool carriesBody = request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    return carriesBody && !request.has_header("Content-Length");
}

} // namespace

DevCloudServer::DevCloudServer(const ServerOptions &options)
{
    for (const QString &email : options.adminEmails)
        m_state.adminEmails.insert(email.trimmed().toLower());
    for (const QString &scheme : options.redirectSchemes)
        m_state.redirectSchemes.append(scheme.trimmed().toLower());
    loadState(options);

    // One request per connection: idle keep-alive connections would hold the
    // server (and every test suite using it) open for seconds after the last request.
    m_server.set_keep_alive_max_count(1);
    m_server.new_task_queue = [this, limits = ConnectionWorkers::Limits{kMostWorkers, options.connectionsPerAddress,
                                                                        options.requestTimeLimit,
                                                                        std::chrono::seconds(kReadTimeoutSeconds)}] {
        return new ConnectionWorkers(m_port, limits);
    };
    m_server.set_read_timeout(kReadTimeoutSeconds, 0);
    m_server.set_write_timeout(kWriteTimeoutSeconds, 0);
    m_server.set_payload_max_length(DatabaseLimits::kLargestBodyBytes);
    m_server.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        m_listeningSocket = socket;
    });
    m_server.set_pre_routing_handler(
        [this](const httplib::Request &request, httplib::Response &response) {
            return beforeRouting(request, response);
        });
    m_server.set_post_routing_handler(
        [this](const httplib::Request &request, httplib::Response &response) { afterRouting(request, response); });

    addDatabaseRoutes(m_server, m_state);
    addOAuthRoutes(m_server, m_state);
    addDriveRoutes(m_server, m_state);
    addCloudFunctionRoutes(m_server, m_state);
    addSafetyFunctionRoutes(m_server, m_state);
    addNominatimRoutes(m_server, loadGazetteer(options.gazetteerFile));
    addMapTileRoutes(m_server);
    addTestControlRoutes(m_server, m_state, m_log, m_faults);
}

void DevCloudServer::loadState(const ServerOptions &options)
{
    // Everything is read before anything is written, so a start refused over
    // one unreadable file leaves the whole folder as it was.
    m_state.files.setFolder(options.dataFolder);
    m_state.databaseFiles.setFolder(options.dataFolder);
    QJsonValue tree = m_state.databaseFiles.load();
    m_state.credentials.restore(m_state.files.loadCredentials());
    m_state.drive.restore(m_state.files.loadDriveIndex(),
                          [this](const QString &id) { return m_state.files.loadDriveContent(id); });
    const QJsonObject seed = loadSeed(options.seedFile);
    for (const QJsonValue &account : seed.value(QStringLiteral("accounts")).toArray())
        if (auto parsed = Account::fromJson(account.toObject()))
            m_state.credentials.addAccount(*parsed);
    if (tree.isNull())
        tree = seed.value(QStringLiteral("database"));
    m_state.replaceDatabase(tree);
}

int DevCloudServer::bind(int port)
{
    const int bound = port == 0 ? m_server.bind_to_any_port("127.0.0.1")
                                : (m_server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        return -1;
    m_port = bound;
    m_state.origin = QStringLiteral("http://127.0.0.1:%1").arg(bound);
    // Listening again on a listening socket only changes its queue's length.
    if (::listen(m_listeningSocket, kListenBacklog) != 0)
        std::fprintf(stderr, "loomvale-devcloud: could not lengthen the connection queue\n");
    return bound;
}

void DevCloudServer::serve()
{
    m_server.listen_after_bind();
}

httplib::Server::HandlerResponse DevCloudServer::beforeRouting(const httplib::Request &request,
                                                               httplib::Response &response)
{
    using Handled = httplib::Server::HandlerResponse;
    if (bodyWithoutLength(request)) {
        response.status = 411;
        return Handled::Handled;
    }
    // A read asks its question in the address; the server reads the body of
    // a GET before routing it, so only a small one is taken.
    if (request.method == "GET" && !RequestBody::announcedWithin(request, RequestLog::kLargestLoggedBody)) {
        response.status = 413;
        return Handled::Handled;
    }
    if (isTestControl(request)) {
        if (request.remote_addr == "127.0.0.1")
            return Handled::Unhandled;
        response.status = 403;
        return Handled::Handled;
    }
    const bool carriesBody = request.get_header_value<uint64_t>("Content-Length") > 0;
    const auto fault =
        m_faults.take(QString::fromStdString(request.method), QString::fromStdString(request.path), carriesBody);
    if (!fault)
        return Handled::Unhandled;
    if (fault->delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    switch (fault->action) {
    case Fault::Action::Delay:
        return Handled::Unhandled;
    case Fault::Action::DropReply:
        response.set_header(kDropMarker, "1");
        return Handled::Unhandled;
    case Fault::Action::PartialBody:
        response.set_header(kDropMarker, "1");
        response.set_header(Fault::kKeepBytesMarker, std::to_string(fault->keepBytes));
        return Handled::Unhandled;
    case Fault::Action::Drop:
        dropConnection(response);
        return Handled::Handled;
    case Fault::Action::Malformed:
        response.status = 200;
        response.set_content("{\"malformed\": [", "application/json");
        return answerAfterBody(carriesBody, response);
    case Fault::Action::Status:
        response.status = fault->status;
        response.set_content(fault->body.toStdString(), "application/json");
        return answerAfterBody(carriesBody, response);
    }
    return Handled::Unhandled;
}

void DevCloudServer::afterRouting(const httplib::Request &request, httplib::Response &response)
{
    // Recorded before the reply is written, so a client that has its answer
    // always finds its request in the log.
    replies::clearFaultMark(response);
    if (!isTestControl(request))
        m_log.record(request, response);
    if (!response.has_header(kDropMarker))
        return;
    response.headers.erase(kDropMarker);
    response.headers.erase(Fault::kKeepBytesMarker);
    // A lost reply sends nothing at all: a status line sent before the cut
    // could still reach the client as an answer, depending on timing.
    ConnectionWorkers::cutCurrentConnection();
    dropConnection(response);
}
