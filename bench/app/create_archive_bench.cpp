// Creating an archive with 500 chosen saved events against the stand-in
// cloud: from Create to the created screen's state (the owner-status check,
// the Drive folders, the invite record with every event, the stored archive
// and the saved events linked to it). A plain program that prints what it
// measured, per run.
#include "support/dev_cloud.h"

#include "app/app_root.h"
#include "gates/gate_keys.h"
#include "google/session_storage.h"
#include "model/event_store.h"
#include "platform/app_config.h"
#include "platform/keychain.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/create/create_archive_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <QCoroTask>

#include <cstdio>

namespace {

constexpr int kEvents = 500;
constexpr int kRuns = 3;
const QString kUid = QStringLiteral("100000000000000000001");
const QString kEmail = QStringLiteral("demo@loomvale.test");

QList<ConcertShow> savedShows()
{
    QList<ConcertShow> shows;
    const QDateTime first(QDate(2026, 1, 2), QTime(20, 0), QTimeZone::utc());
    for (int i = 0; i < kEvents; ++i) {
        ConcertShow show;
        show.id = QUuid::createUuid();
        show.eventName = QStringLiteral("Night %1").arg(i + 1);
        show.venue = QStringLiteral("Hall %1").arg(i % 97);
        show.latitude = 40 + i * 1e-3;
        show.longitude = -73 - i * 1e-3;
        show.radiusKm = 1.5;
        show.date = first.addDays(i);
        shows << show;
    }
    return shows;
}

template<typename Done>
bool waitUntil(Done done)
{
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DevCloud cloud;
    // The owner may create archives and has connected Drive with the backend already.
    cloud.seed(QJsonObject{
        {QStringLiteral("users"),
         QJsonObject{{kUid, QJsonObject{{QStringLiteral("profile"), QJsonObject{{QStringLiteral("email"), kEmail}}}}}}},
        {QStringLiteral("beta_config"),
         QJsonObject{{QStringLiteral("allowed_owners"), QJsonObject{{GateKeys::emailKey(kEmail), kEmail}}}}},
        {QStringLiteral("backend"),
         QJsonObject{{QStringLiteral("owners"),
                      QJsonObject{{GateKeys::emailKey(kEmail),
                                   QJsonObject{{QStringLiteral("drive"), true}, {QStringLiteral("uid"), kUid}}}}}}},
    });
    const QString token =
        cloud.mintToken(kUid, kEmail, 24 * 3600, QStringLiteral("https://www.googleapis.com/auth/drive"));

    AppConfig config;
    config.databaseUrl = cloud.databaseUrl();
    config.functionsUrl = cloud.functionsUrl();
    config.googleAccountsUrl = cloud.googleAccountsUrl();
    config.googleOAuth2Url = cloud.googleOAuth2Url();
    config.googleApisUrl = cloud.googleApisUrl();
    config.oauthClientId = QStringLiteral("loomvale-desktop-dev");

    std::printf("creating an archive with %d chosen events\n", kEvents);
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        MemoryKeychain keychain;
        {
            SessionStorage storage(keychain, defaults);
            StoredSession session;
            session.accessToken = token;
            session.tokenExpiry = QDateTime::currentDateTimeUtc().addDays(1);
            session.userEmail = kEmail;
            session.userId = kUid;
            QCoro::waitFor(storage.save(session, SessionStorage::AbsentValues::remove));
        }
        LVAppRoot root(RootPlatform{
            .defaults = defaults,
            .keychain = keychain,
            .config = config,
            .application = UIApplication::shared(),
            .clock = SystemClock::instance(),
            .sources = MacSources::Dependencies{.defaults = defaults,
                                                .memoryBaseDir = dir.filePath(QStringLiteral("memory")),
                                                .pickFolders = [] { return QStringList(); }},
            .dataBaseDir = dir.path(),
        });
        QCoro::waitFor(root.auth().restoreSession());
        const QList<ConcertShow> shows = savedShows();
        root.home().events().setShows(shows);

        CreateArchiveController controller(root.createArchiveServices(), {});
        controller.setArchiveName(QStringLiteral("Touring Year %1").arg(run + 1));
        controller.selectImportedShows(shows);
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        QObject::connect(&controller, &CreateArchiveController::creationEnded, [&] { ended = true; });
        controller.startCreation();
        const bool reached = waitUntil([&] { return ended; });
        const qint64 ms = clock.elapsed();
        const auto &state = controller.state();
        std::printf("run %d: %s after %lld ms%s\n", run + 1,
                    state.createdInviteCode ? qPrintable(QStringLiteral("created ") + *state.createdInviteCode)
                                            : qPrintable(QStringLiteral("stopped: ") + state.errorMessage.value_or(QString())),
                    static_cast<long long>(ms), reached ? "" : " (NOT REACHED)");
    }
    return 0;
}
