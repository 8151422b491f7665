// Gallery pages of the window: the shell signed out and signed in with the
// demo archives, the settings page and the get-ready states.
#include "gallery_registry.h"

#include "app/app_root.h"
#include "app/mac_shell.h"
#include "app/prep_control.h"
#include "google/session_storage.h"
#include "kit/brand_color.h"
#include "platform/app_config.h"
#include "platform/keychain.h"
#include "platform/picture_library.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// One root per page over throw-away settings; it reaches no network, since
// nothing here starts the launch refresh and the addresses are empty.
struct GalleryRoot {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    MemoryKeychain keychain;
    AppConfig config = [] {
        AppConfig c;
        c.version = QStringLiteral("2.3");
        c.buildNumber = QStringLiteral("41");
        return c;
    }();
    std::unique_ptr<LVAppRoot> root;

    explicit GalleryRoot(bool signedIn, QStringList folders = {})
    {
        defaults.setString(PictureLibrary::folderKey, dir.path());
        if (signedIn) {
            SessionStorage storage(keychain, defaults);
            StoredSession session;
            session.accessToken = QStringLiteral("gallery-token");
            session.tokenExpiry = QDateTime::currentDateTimeUtc().addYears(1);
            session.userEmail = QStringLiteral("demo@loomvale.test");
            session.userId = QStringLiteral("100000000000000000001");
            QCoro::waitFor(storage.save(session, SessionStorage::AbsentValues::remove));
        }
        MacSources::Dependencies sources{
            .defaults = defaults,
            .memoryBaseDir = dir.filePath(QStringLiteral("memory")),
            .pickFolders = [] { return QStringList(); },
        };
        root = std::make_unique<LVAppRoot>(RootPlatform{defaults, keychain, config, UIApplication::shared(),
                                                        SystemClock::instance(), sources});
        QCoro::waitFor(root->auth().restoreSession());
        root->sources().addFolders(folders);
        root->sources().waitForJobs();
        if (signedIn)
            root->archives().setMyArchives({archive("Demo Summer Series", 2, true)});
        if (signedIn)
            root->archives().setJoinedArchives({archive("Harbour Lights Weekend", 1, false)});
    }

    static Archive archive(const QString &name, int events, bool owner)
    {
        Archive a;
        a.id = QUuid::createUuid();
        a.name = name;
        a.isOwner = owner;
        a.archiveEvents.resize(events);
        return a;
    }
};

// Keeps the root alive as long as the page.
QWidget *holding(std::shared_ptr<GalleryRoot> root, QWidget *widget)
{
    QObject::connect(widget, &QObject::destroyed, [root] {});
    return widget;
}

QWidget *shellOn(MacPane pane, bool signedIn, QStringList folders = {})
{
    auto root = std::make_shared<GalleryRoot>(signedIn, folders);
    auto *shell = new MacShell(*root->root);
    shell->setPane(pane);
    QCoreApplication::sendPostedEvents();
    return holding(root, shell);
}

QString galleryFolder(const QString &name)
{
    static QTemporaryDir base;
    QDir(base.path()).mkpath(name);
    return QDir(base.path()).filePath(name);
}

const GalleryPage signedOut("app/window-signed-out", QSize(1380, 900), [] {
    return shellOn(MacPane::Home, false);
});

const GalleryPage signedIn("app/window-signed-in", QSize(1380, 900), [] {
    return shellOn(MacPane::SearchMac, true);
});

const GalleryPage settings("app/settings", QSize(1380, 1100), [] {
    return shellOn(MacPane::Settings, true, {galleryFolder(QStringLiteral("Holiday Photos"))});
});

// A folder never made ready beside one that is.
const GalleryPage prepStates("app/get-ready-states", QSize(520, 200), [] {
    auto root = std::make_shared<GalleryRoot>(true, QStringList{galleryFolder(QStringLiteral("Camera Roll")),
                                                                galleryFolder(QStringLiteral("Archive Drive"))});
    MacSources &sources = root->root->sources();
    sources.startPrep(sources.folders().value(1).id);
    sources.waitForJobs();
    QCoreApplication::sendPostedEvents();
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, BrandColor::card());
    page->setPalette(paper);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    for (const MacFolderSource &folder : sources.folders())
        column->addWidget(new MacPrepControl(sources, folder.id), 0, Qt::AlignLeft);
    column->addStretch();
    return holding(root, page);
});

} // namespace
