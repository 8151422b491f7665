/*
 * Builds a complete app root over temporary settings for a single page. The constructor writes the
 * folder setting and, if asked, a stored session; only then does it make the root, which restores
 * that session as a real start would. Sample archives come last.
 */
#include "gallery_root.h"

#include "google/session_storage.h"
#include "platform/picture_library.h"
#include "platform/ui_application.h"

#include <QCoroTask>

GalleryRoot::GalleryRoot(bool signedIn, QStringList folders, ScanSetup scan, QUrl databaseUrl, QUrl googleApisUrl)
{
    config.databaseUrl = std::move(databaseUrl);
    config.googleApisUrl = std::move(googleApisUrl);
    defaults.setString(PictureLibrary::folderKey, dir.path());
    if (signedIn) {
        SessionStorage storage(keychain, defaults);
        StoredSession session;
        session.accessToken = QStringLiteral("gallery-token");
        session.tokenExpiry = QDateTime::currentDateTimeUtc().addYears(1);
        session.userEmail = QStringLiteral("demo@loomvale.test");
        session.userId = QStringLiteral("100000000000000000001");
        // Waited for, because restoreSession below reads what is stored here.
        QCoro::waitFor(storage.save(session, SessionStorage::AbsentValues::remove));
    }
    MacSources::Dependencies sources{
        .defaults = defaults,
        .memoryBaseDir = dir.filePath(QStringLiteral("memory")),
        .pickFolders = [] { return QStringList(); },
        .scan = std::move(scan),
    };
    root = std::make_unique<LVAppRoot>(RootPlatform{defaults, keychain, config, UIApplication::shared(),
                                                    SystemClock::instance(), sources});
    QCoro::waitFor(root->auth().restoreSession());
    root->sources().addFolders(folders);
    // Lets the added folders finish loading, so a page never shows them half read.
    root->sources().waitForJobs();
    if (signedIn)
        root->archives().setMyArchives({archive("Demo Summer Series", 2, true)});
    if (signedIn)
        root->archives().setJoinedArchives({archive("Harbour Lights Weekend", 1, false)});
}

Archive GalleryRoot::archive(const QString &name, int events, bool owner)
{
    Archive a;
    a.id = QUuid::createUuid();
    a.name = name;
    a.isOwner = owner;
    // Counts down so the newest event comes first: with two events, Night 2 on 15 June 2025
    // precedes Night 1 on 8 June.
    for (int i = events; i > 0; --i) {
        ArchiveEvent event;
        event.id = QUuid::createUuid();
        event.eventName = QStringLiteral("Night %1").arg(i);
        event.venue = QStringLiteral("Pier 40");
        event.date = QDateTime(QDate(2025, 6, 1).addDays(7 * i), QTime(20, 0), Qt::UTC);
        a.archiveEvents.append(event);
    }
    return a;
}

QWidget *holding(std::shared_ptr<GalleryRoot> root, QWidget *widget)
{
    // The connection's copy of the pointer is released with the widget.
    QObject::connect(widget, &QObject::destroyed, [root] {});
    return widget;
}
