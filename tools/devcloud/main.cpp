#include "dev_cloud_server.h"
#include "state_files.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loomvale-devcloud"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for Loomvale's cloud services."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder that keeps the state across restarts."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("JSON seed loaded into an empty database."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption gazetteer(QStringLiteral("gazetteer"),
                                       QStringLiteral("Places answered by the Nominatim endpoints."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption admin(QStringLiteral("admin"), QStringLiteral("Administrator e-mail (repeatable)."),
                                   QStringLiteral("EMAIL"));
    const QCommandLineOption timeLimit(QStringLiteral("request-time-limit"),
                                       QStringLiteral("Seconds one request may take from arrival to reply (default 60)."),
                                       QStringLiteral("SECONDS"), QStringLiteral("60"));
    const QCommandLineOption perAddress(QStringLiteral("connections-per-address"),
                                        QStringLiteral("Connections one address may hold at once (default 128)."),
                                        QStringLiteral("N"), QStringLiteral("128"));
    parser.addOptions({port, data, seed, gazetteer, admin, timeLimit, perAddress});
    parser.process(app);

    bool portOk = false;
    const int requestedPort = parser.value(port).toInt(&portOk);
    if (!portOk || requestedPort < 0 || requestedPort > 65535) {
        std::fprintf(stderr, "loomvale-devcloud: --port needs a number from 0 to 65535\n");
        return 2;
    }
    bool timeLimitOk = false;
    const int timeLimitSeconds = parser.value(timeLimit).toInt(&timeLimitOk);
    if (!timeLimitOk || timeLimitSeconds < 1) {
        std::fprintf(stderr, "loomvale-devcloud: --request-time-limit needs a whole number of seconds, at least 1\n");
        return 2;
    }
    bool perAddressOk = false;
    const int connectionsPerAddress = parser.value(perAddress).toInt(&perAddressOk);
    if (!perAddressOk || connectionsPerAddress < 1) {
        std::fprintf(stderr, "loomvale-devcloud: --connections-per-address needs a whole number, at least 1\n");
        return 2;
    }
    QStringList admins = parser.values(admin);
    // The same allow-list and redirect scheme the client reads, so one setting serves both.
    admins += qEnvironmentVariable("LOOMVALE_ADMIN_EMAILS").split(u',', Qt::SkipEmptyParts);
    const QString redirectScheme =
        qEnvironmentVariable("LOOMVALE_OAUTH_REDIRECT_SCHEME", QStringLiteral(LOOMVALE_OAUTH_REDIRECT_SCHEME));

    std::unique_ptr<DevCloudServer> server;
    try {
        server = std::make_unique<DevCloudServer>(ServerOptions{parser.value(data), parser.value(seed),
                                                                parser.value(gazetteer), admins, {redirectScheme},
                                                                std::chrono::seconds(timeLimitSeconds),
                                                                size_t(connectionsPerAddress)});
    } catch (const StateFileError &error) {
        std::fprintf(stderr,
                     "loomvale-devcloud: %s; the data folder is left as it is: repair the file or move the folder "
                     "away to start afresh\n",
                     error.what());
        return 1;
    }
    const int bound = server->bind(requestedPort);
    if (bound < 0) {
        std::fprintf(stderr, "loomvale-devcloud: cannot listen on 127.0.0.1:%d\n", requestedPort);
        return 1;
    }
    // The test helper reads this line to learn the port.
    std::printf("loomvale-devcloud listening on http://127.0.0.1:%d\n", bound);
    std::fflush(stdout);
    server->serve();
    return 0;
}
