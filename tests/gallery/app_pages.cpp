// Gallery pages of the window: the shell signed out and signed in with the
// demo archives, the settings page (its pictures folder readable or not) and
// the get-ready states.
#include "gallery_registry.h"
#include "gallery_root.h"

#include "app/app_root.h"
#include "app/mac_search_hub.h"
#include "app/mac_shell.h"
#include "model/archive_manager.h"
#include "app/prep_control.h"
#include "kit/brand_color.h"
#include "platform/picture_library.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

#include <QCoroTask>

namespace {

QWidget *shellOn(MacPane pane, bool signedIn, QStringList folders = {})
{
    auto root = std::make_shared<GalleryRoot>(signedIn, folders);
    auto *shell = new MacShell(root->root->shellServices());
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

// An archive picked in the hub: its search screen under the way back.
const GalleryPage archivePicked("app/window-archive-picked", QSize(1380, 900), [] {
    auto root = std::make_shared<GalleryRoot>(true);
    auto *shell = new MacShell(root->root->shellServices());
    shell->setPane(MacPane::SearchMac);
    auto *hub = shell->findChild<MacSearchHub *>();
    if (hub)
        hub->setSelected(root->root->archives().myArchives().value(0).id);
    QCoreApplication::sendPostedEvents();
    return holding(root, shell);
});

const GalleryPage settings("app/settings", QSize(1380, 1420), [] {
    return shellOn(MacPane::Settings, true, {galleryFolder(QStringLiteral("Holiday Photos"))});
});

// The pictures folder can't be read: the notice under its row, and the row's
// chooser to pick another.
const GalleryPage settingsUnreadable("app/settings-pictures-unreadable", QSize(1380, 900), [] {
    auto root = std::make_shared<GalleryRoot>(false);
    root->defaults.setString(PictureLibrary::folderKey, galleryFolder(QStringLiteral("Gone")) + QStringLiteral("/missing"));
    auto *shell = new MacShell(root->root->shellServices());
    shell->setPane(MacPane::Settings);
    QCoreApplication::sendPostedEvents();
    return holding(root, shell);
});

// A folder never made ready beside one that is.
const GalleryPage prepStates("app/get-ready-states", QSize(520, 200), [] {
    // The third folder's job reads until the page goes, so it shows running.
    ScanSetup scan;
    scan.readChunk = [](const QList<MacFileEntry> &, std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return QList<ChunkItem>();
    };
    const QString bigDrive = galleryFolder(QStringLiteral("Big Drive"));
    QFile shot(QDir(bigDrive).filePath(QStringLiteral("shot.jpg")));
    if (shot.open(QIODevice::WriteOnly))
        shot.write("pixels");
    auto root = std::make_shared<GalleryRoot>(true,
                                              QStringList{galleryFolder(QStringLiteral("Camera Roll")),
                                                          galleryFolder(QStringLiteral("Archive Drive")),
                                                          bigDrive},
                                              scan);
    MacSources &sources = root->root->sources();
    sources.startPrep(sources.folders().value(1).id);
    sources.waitForJobs();
    sources.startPrep(sources.folders().value(2).id);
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
