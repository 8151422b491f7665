#include "abuse_scenarios.h"
#include "load_scenarios.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the stand-in cloud under load and abuse and prints what it measured."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The server to run (default: this build's)."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Run only the scenarios whose name contains NAME."),
                                  QStringLiteral("NAME"));
    parser.addOptions({server, only});
    parser.process(app);
    const QString program = parser.value(server);

    const std::vector<std::pair<QString, std::function<void()>>> scenarios{
        {QStringLiteral("rollover"), [&] { rolloverBatchKey(program); }},
        {QStringLiteral("page-token"), [&] { negativePageToken(program); }},
        {QStringLiteral("deep-restart"), [&] { deepValueThenRestart(program); }},
        // Within the stand-in's 16 MiB limit on one write; the larger ones show the refusal's cost.
        {QStringLiteral("large-write-15"), [&] { largeWriteBesideReads(program, 15); }},
        {QStringLiteral("large-write-100"), [&] { largeWriteBesideReads(program, 100); }},
        {QStringLiteral("large-write-200"), [&] { largeWriteBesideReads(program, 200); }},
        {QStringLiteral("large-write-300"), [&] { largeWriteBesideReads(program, 300); }},
        {QStringLiteral("writes-memory"), [&] { writesAsTheTreeGrows(program, false); }},
        {QStringLiteral("writes-data"), [&] { writesAsTheTreeGrows(program, true); }},
        {QStringLiteral("burst"), [&] { burstsOfConcurrentRequests(program, 100, 10); }},
        {QStringLiteral("slow-8"), [&] { slowClientsBesideANormalOne(program, 8); }},
        {QStringLiteral("slow-32"), [&] { slowClientsBesideANormalOne(program, 32); }},
        {QStringLiteral("log"), [&] { requestLogGrowth(program, 100000); }},
    };
    for (const auto &[name, run] : scenarios) {
        if (!parser.isSet(only) || name.contains(parser.value(only))) {
            run();
            std::fflush(stdout);
        }
    }
    return 0;
}
