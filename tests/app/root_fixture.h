/*
 * Builds a complete LVAppRoot for a test and pumps the event loop while its work runs. SetUp fills
 * `config` with the cloud's addresses; a test then changes the config, defaults or scan setup as
 * it needs, calls makeRoot, and only after that starts the root or signs in. The waiting helpers
 * run on real time, while the root is given the manual clock. TearDown drops the root before the
 * members it was built from.
 */
#pragma once

#include "support/browser_player.h"
#include "app/app_root.h"
#include "platform/app_config.h"
#include "platform/keychain.h"
#include "platform/ui_application.h"
#include "support/dev_cloud_test.h"
#include "support/json_text.h"
#include "support/manual_clock.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

// A composition root over the stand-in cloud, with its own defaults, an
// in-memory keychain, a manual clock, a browser that approves the stand-in's
// consent page at once, and a folder picker that answers `pickedFolders`.
class RootFixture : public DevCloudTest {
protected:
    // The uid and e-mail are written out again in seedDemoArchive and in the tests' own seeds, so
    // a change here has to be made there too.
    static inline const QJsonObject demo{{QStringLiteral("uid"), QStringLiteral("100000000000000000001")},
                                         {QStringLiteral("email"), QStringLiteral("demo@loomvale.test")},
                                         {QStringLiteral("name"), QStringLiteral("Demo Owner")}};

    void SetUp() override
    {
        // Comes first, because the lines below already use the cloud.
        DevCloudTest::SetUp();
        signInAs(demo);
        config.databaseUrl = cloud->databaseUrl();
        config.functionsUrl = cloud->functionsUrl();
        config.googleAccountsUrl = cloud->googleAccountsUrl();
        config.googleOAuth2Url = cloud->googleOAuth2Url();
        config.googleApisUrl = cloud->googleApisUrl();
        config.uploadSessionOrigin = cloud->baseUrl();
        config.oauthClientId = QStringLiteral("loomvale-desktop-dev");
        config.version = QStringLiteral("2.3");
        config.buildNumber = QStringLiteral("41");
        config.siteUrl = QUrl(QStringLiteral("https://loomvale.test"));
        config.contactEmail = QStringLiteral("help@loomvale.test");
    }

    void TearDown() override
    {
        // Members live until the fixture is destroyed, which is after TearDown, so the root can
        // still use its clock, defaults and keychain while it shuts down.
        root.reset();
    }

    static void signInAs(const QJsonObject &account)
    {
        // Sets the account the cloud answers the next sign-in with, so a test that wants another
        // user calls this before signing in.
        cloud->setOAuth(QJsonObject{{QStringLiteral("account"), account}});
    }

    // The stand-in's demo archive, owned by the demo user.
    static void seedDemoArchive()
    {
        cloud->seed(json(R"({
          "invites": {"TAVR-DEMO-2024": {"code": "TAVR-DEMO-2024", "archiveName": "Demo Summer Series",
            "ownerEmail": "demo@loomvale.test", "driveFolderId": "demo-archive-folder",
            "contributorPermission": "Upload Only", "createdAt": "2024-05-01T12:00:00Z",
            "events": [{"id": "6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", "name": "Opening Night",
              "venue": "Prospect Park", "latitude": 40.6602, "longitude": -73.969, "radiusKm": 1,
              "dateISO": "2024-06-07T16:00:00Z", "allTime": false, "isEnabled": true}]}},
          "users": {"100000000000000000001": {"profile": {"email": "demo@loomvale.test"}}}
        })"));
    }

    // The reference holds until the next makeRoot or TearDown. On a second call the new root is
    // built before the old one is destroyed.
    LVAppRoot &makeRoot()
    {
        // The folder picker reads `pickedFolders` when it is asked, not now, so a test may still
        // fill the list after this call. Defaults, clock and directory are the same ones the root
        // gets below, so both work on the same stored state.
        MacSources::Dependencies sources{
            .defaults = defaults.defaults(),
            .memoryBaseDir = memory.path(),
            .clock = clock,
            .pickFolders = [this] { return pickedFolders; },
            .scan = scan,
        };
        root = std::make_unique<LVAppRoot>(RootPlatform{
            .defaults = defaults.defaults(),
            .keychain = keychain,
            .config = config,
            .application = UIApplication::shared(),
            .clock = clock,
            .sources = sources,
            .dataBaseDir = memory.path(),
        });
        // Done before the root is handed out, so that the first sign-in already goes through the
        // player.
        root->auth().setBrowser(browser.opener());
        return *root;
    }

    // Needs a root from makeRoot, and returns only once the sign-in has ended.
    bool signIn() { return runTask(root->auth().signInAndWait(false)); }

    // Runs the event loop until `done` holds, or fails after a generous bound.
    template<typename Done>
    static bool waitUntil(Done done)
    {
        // `done` is asked before the deadline, so a condition that already holds succeeds at once,
        // and one met in the last round still counts.
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            // Deferred deletes are sent separately below, because processEvents called from
            // outside a running event loop leaves them undone.
            QCoreApplication::sendPostedEvents();
            // Widgets replaced by a refresh are deleted later.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The 20 ms limit lets a steady stream of events still give way to `done` and the
            // deadline.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Succeeds at once if the signal has already come, so the spy has to exist before the action
    // that sets it off.
    static bool waitFor(QSignalSpy &spy)
    {
        return waitUntil([&] { return !spy.isEmpty(); });
    }

    // Starts the root, signs in through the consent page and waits for the
    // home screen's refresh after the sign-in to end.
    bool startSignedIn()
    {
        runTask(root->start());
        // Made after the start and before the sign-in, so a refresh that ended during the start
        // isn't taken for the one awaited.
        QSignalSpy refreshed(&root->lifecycle(), &SessionLifecycle::refreshEnded);
        // A failed sign-in returns at once instead of waiting out the deadline.
        return signIn() && waitFor(refreshed);
    }

    AppConfig config;
    MemoryKeychain keychain;
    IsolatedDefaults defaults;
    TempDir memory;
    ManualClock clock;
    BrowserPlayer browser;
    QStringList pickedFolders;
    ScanSetup scan;
    // Declared last and so destroyed first, even when TearDown hasn't run.
    std::unique_ptr<LVAppRoot> root;
};
