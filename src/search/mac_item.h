#pragma once

#include "platform/library_asset.h"
#include "search/time_window.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One picture or video to be searched: an item of the picture library or a
// file of a folder or drive. Exactly one of `asset` and `file` is present.
struct MacItem {
    QString key; // the asset's local identifier, or the file's path
    std::optional<LibraryAsset> asset;
    std::optional<QByteArray> file; // the path as the file system spells it
    QDateTime date;
    CaptureMoment moment; // of `date`, worked out once
    std::optional<double> lat; // present exactly when lon is
    std::optional<double> lon;
    bool isVideo = false;
    double duration = 0; // seconds
    bool hasCapture = true;

    // The caller passes the asset's creation date and skips assets without one.
    static MacItem fromAsset(const LibraryAsset &asset, const QDateTime &date);
    static MacItem fromFile(const MacFileEntry &entry, const MacFileInfo &info);

    bool hasLocation() const { return lat && lon; }
};
