#pragma once

#include "app/app_root.h"
#include "platform/app_config.h"
#include "platform/keychain.h"
#include "platform/user_defaults.h"
#include "sources/metadata_scan.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// One root per page over throw-away settings; it reaches no network, since
// nothing here starts the launch refresh and the addresses are empty, unless
// a page gives the database's address (of a `CannedServer`).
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

    // `databaseUrl` and `googleApisUrl` are where database and Drive requests
    // go; nowhere when empty.
    explicit GalleryRoot(bool signedIn, QStringList folders = {}, ScanSetup scan = {}, QUrl databaseUrl = {},
                         QUrl googleApisUrl = {});

    static Archive archive(const QString &name, int events, bool owner);
};

// Keeps the root alive as long as the page.
QWidget *holding(std::shared_ptr<GalleryRoot> root, QWidget *widget);
