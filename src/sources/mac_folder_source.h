#pragma once

#include "sources/volume_info.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// One folder or drive the user added to search.
struct MacFolderSource {
    QString id;                      // the path when it was added; never changes
    QUrl url;                        // where it is in this run
    QString name;
    bool isDrive = false;
    QByteArray bookmark;             // FolderBookmark data
    bool on = true;                  // the user wants it searched
    bool connected = false;          // reachable when loaded or added in this run; not stored
    std::optional<int> fileCount;    // media files in the latest kept listing; not stored
    std::optional<QDateTime> readyAt; // when Get-ready last ended without being stopped

    friend bool operator==(const MacFolderSource &, const MacFolderSource &) = default;

    struct Naming {
        bool isDrive = false;
        QString name;
    };
    // A volume, or a folder under a drive mount folder, is a drive. A drive
    // whose volume name differs from its last path component is named
    // "<volume> · <component>".
    static Naming nameFor(const QString &path, const VolumeInfo::Description &volume);
};
