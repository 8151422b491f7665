// Start-up to a usable home pane: a restored sign-in, 200 joined archives
// kept on the computer and 10,000 invite records in the listing the launch
// refresh reads. Prints, per run, when the window showed the home pane with
// every archive listed and when the launch refresh (listing included) ended.
#include "fixtures/large_archives.h"
#include "support/dev_cloud.h"

#include "app/app_root.h"
#include "app/mac_shell.h"
#include "app/main_window.h"
#include "google/session_storage.h"
#include "model/archive_manager.h"
#include "platform/app_config.h"
#include "platform/json_codec.h"
#include "platform/keychain.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/home/home_archive_row.h"
#include "screens/safety/lv_terms_gate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cstdio>

namespace {

constexpr int kRecords = 10'000;
constexpr int kJoined = 200;
constexpr int kRuns = 3;
const QString kUid = QStringLiteral("100000000000000000001");
const QString kEmail = QStringLiteral("demo@loomvale.test");

QJsonObject listing()
{
    QJsonObject invites;
    for (int r = 0; r < kRecords; ++r) {
        const QString letters = QString(QChar(u'A' + r % 26)) + QChar(u'A' + (r / 26) % 26) + QStringLiteral("CD");
        const QString code = QStringLiteral("TAVR-%1-%2").arg(letters).arg(r % 10'000, 4, 10, QLatin1Char('0'));
        QJsonArray events;
        for (int e = 0; e < 5; ++e)
            events.append(QJsonObject{
                {QStringLiteral("id"), JsonCodec::uuidText(QUuid::createUuid())},
                {QStringLiteral("name"), QStringLiteral("Night %1").arg(e)},
                {QStringLiteral("venue"), QStringLiteral("Venue %1").arg(r % 97)},
                {QStringLiteral("latitude"), 40 + r * 1e-4},
                {QStringLiteral("longitude"), -73 - e * 1e-3},
                {QStringLiteral("radiusKm"), 1.5},
                {QStringLiteral("dateISO"), QStringLiteral("2025-06-1%1T19:00:00Z").arg(e)},
                {QStringLiteral("allTime"), false},
                {QStringLiteral("isEnabled"), true},
            });
        invites.insert(code, QJsonObject{
            {QStringLiteral("code"), code},
            {QStringLiteral("archiveName"), QStringLiteral("Archive %1").arg(r)},
            // One in a thousand is the user's own.
            {QStringLiteral("ownerEmail"), r % 1000 == 0 ? kEmail : QStringLiteral("owner%1@example.com").arg(r)},
            {QStringLiteral("driveFolderId"), QStringLiteral("folder-%1").arg(r)},
            {QStringLiteral("contributorPermission"), QStringLiteral("Upload Only")},
            {QStringLiteral("createdAt"), QStringLiteral("2025-03-01T10:00:00Z")},
            {QStringLiteral("events"), events},
        });
    }
    return invites;
}

QList<Archive> joinedArchives()
{
    QList<Archive> joined;
    for (int i = 0; i < kJoined; ++i) {
        Archive archive;
        archive.id = QUuid::createUuid();
        archive.name = QStringLiteral("Joined archive %1").arg(i);
        archive.isOwner = false;
        archive.ownerEmail = QStringLiteral("owner%1@example.com").arg(i);
        archive.inviteCode = QStringLiteral("TAVR-JOIN-%1").arg(i, 4, 10, QLatin1Char('0'));
        for (int e = 0; e < 5; ++e)
            archive.archiveEvents.append(LargeArchives::makeEvent(i * 5 + e));
        joined.append(archive);
    }
    return joined;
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
    cloud.seed(QJsonObject{{QStringLiteral("invites"), listing()},
                           {QStringLiteral("users"),
                            QJsonObject{{kUid, QJsonObject{{QStringLiteral("profile"),
                                                            QJsonObject{{QStringLiteral("email"), kEmail}}}}}}}});
    const QString token = cloud.mintToken(kUid, kEmail, 24 * 3600);

    AppConfig config;
    config.databaseUrl = cloud.databaseUrl();
    config.functionsUrl = cloud.functionsUrl();
    config.googleAccountsUrl = cloud.googleAccountsUrl();
    config.googleOAuth2Url = cloud.googleOAuth2Url();
    config.googleApisUrl = cloud.googleApisUrl();
    config.oauthClientId = QStringLiteral("loomvale-desktop-dev");

    std::printf("start-up with %d invite records and %d joined archives\n", kRecords, kJoined);
    for (int run = 0; run < kRuns; ++run) {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        MemoryKeychain keychain;
        {
            // What an earlier session left: the sign-in, the accepted terms and the joined archives.
            SessionStorage storage(keychain, defaults);
            StoredSession session;
            session.accessToken = token;
            session.tokenExpiry = QDateTime::currentDateTimeUtc().addDays(1);
            session.userEmail = kEmail;
            session.userId = kUid;
            QCoro::waitFor(storage.save(session, SessionStorage::AbsentValues::remove));
            defaults.setString(QStringLiteral("LV_TermsAccepted_") + kUid, config.termsVersion);
            defaults.setString(SessionLifecycle::lastUidKey, kUid);
            LargeArchives::OfflineInviteRecords offline;
            ArchiveManager archives(defaults, offline);
            waitUntil([&] { return archives.isLoaded(); });
            archives.setJoinedArchives(joinedArchives());
            archives.save();
        }

        QElapsedTimer clock;
        clock.start();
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
        bool refreshed = false;
        QObject::connect(&root, &LVAppRoot::launchRefreshed, [&] { refreshed = true; });
        MainWindow window;
        window.setCentralWidget(new LVTermsGate(root.consentServices(), new MacShell(root.shellServices())));
        window.show();
        QCoro::connect(root.start(), &root, [] {});
        const bool usable = waitUntil([&] {
            return root.auth().isSignedIn() && window.findChildren<HomeArchiveRow *>().size() >= kJoined;
        });
        const qint64 homeMs = clock.elapsed();
        const bool done = waitUntil([&] { return refreshed; });
        const qint64 refreshMs = clock.elapsed();
        std::printf("run %d: home pane with %d archives after %lld ms%s; launch refresh ended after %lld ms%s "
                    "(%lld archives after it)\n",
                    run + 1, kJoined, static_cast<long long>(homeMs), usable ? "" : " (NOT REACHED)",
                    static_cast<long long>(refreshMs), done ? "" : " (NOT REACHED)",
                    static_cast<long long>(root.archives().allArchives().size()));
    }
    return 0;
}
