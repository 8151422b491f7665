#pragma once

#include "platform/library_asset.h"
#include "platform/picture_library.h"
#include "sources/mac_file_entry.h"
#include "sources/mac_file_info.h"
#include "sources/metadata_scan.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <stop_token>

// Turns the picture library's folder into its assets. The folder is listed
// like any folder the user adds, and each file's facts come from the
// folder's drive memory when its size and modification time are unchanged,
// else from reading it (the memory then keeps them); so opening the library
// again reads no media file. Every listed photo and video becomes an asset;
// one whose capture date could not be read has no creation date.
//
// How an item came in is told by where it lies: a top-level folder named
// "Shared" or "Shared Albums" holds items kept from others' shared albums,
// one named "Imported" or "Imports" items brought from another computer
// (any case). A screenshot lies in a folder named "Screenshots" at any depth,
// or carries a screen-capture tool's name. Items of others' shared albums are
// not the user's to send, so the library's files, its assets and its count
// leave them out.
class PictureLibraryIndex {
public:
    // The library's media files (listMediaFiles) outside its shared folders.
    // Blocks; a stop request ends it with the files found so far.
    static QList<MacFileEntry> listFiles(const PictureLibrary &library, std::stop_token stop = {});

    // Blocks; meant for a background thread. A stop request ends it with the
    // assets made so far.
    static QList<LibraryAsset> build(const PictureLibrary &library, const QString &memoryBaseDir,
                                     std::stop_token stop = {}, ScanSetup setup = {});

    // `relativePath` is the file's path below the library folder, with its
    // leading "/", as the file system spells it.
    static LibraryAsset assetOf(QByteArrayView relativePath, const MacFileEntry &entry,
                                const std::optional<MacFileInfo> &facts);

    // Stable while the file keeps its place, size and modification time: a
    // renamed, moved or rewritten file is a new asset, so an item uploaded
    // before is never mistaken for a different picture that took its name.
    // Shaped like the phone's identifiers: a UUID, then "/L0/001".
    static QString localIdentifier(QByteArrayView relativePath, qint64 size, double mtime);
};
