#pragma once

#include "cloud_state.h"
#include "fault_injector.h"
#include "request_log.h"

#include <QString>
#include <QStringList>

#include <httplib.h>

#include <chrono>

struct ServerOptions {
    QString dataFolder;   // empty: nothing is kept across restarts
    QString seedFile;     // loaded when the database starts empty
    QString gazetteerFile; // empty: the built-in gazetteer
    QStringList adminEmails;
    QStringList redirectSchemes; // custom schemes the OAuth client registered
    // How long one connection (one request) may take, from its arrival to its
    // reply; the client's own requests give up after 60 seconds.
    std::chrono::seconds requestTimeLimit{60};
    // How many connections one address may hold at once; a quarter of the
    // server's workers, far above what one copy of the program opens.
    size_t connectionsPerAddress = 128;
};

// The stand-in cloud: one HTTP server on loopback that answers as the
// realtime database, Google OAuth, Drive, the cloud functions, Nominatim and
// a map tile server do, plus the "/_test/" control endpoints the test helper
// drives.
class DevCloudServer {
public:
    // Throws StateFileError when the data folder holds a file it can't read.
    explicit DevCloudServer(const ServerOptions &options);

    // Binds 127.0.0.1 on the port (0: any free one); the bound port or -1.
    int bind(int port);
    // Serves until the process ends.
    void serve();

private:
    void loadState(const ServerOptions &options);
    httplib::Server::HandlerResponse beforeRouting(const httplib::Request &request, httplib::Response &response);
    void afterRouting(const httplib::Request &request, httplib::Response &response);

    httplib::Server m_server;
    int m_listeningSocket = -1;
    int m_port = 0;
    CloudState m_state;
    RequestLog m_log;
    FaultInjector m_faults;
};
