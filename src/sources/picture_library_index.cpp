#include "sources/picture_library_index.h"

#include "media/media_paths.h"
#include "platform/sha256.h"
#include "sources/camera_original_file.h"
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"

#include <QFile>
#include <QUuid>

namespace {
const QByteArray sharedFolders[] = {"shared", "shared albums"};
const QByteArray importedFolders[] = {"imported", "imports"};
const QByteArray screenshotFolder = "screenshots";

bool isOneOf(const QByteArray &folder, const auto &names)
{
    return std::find(std::begin(names), std::end(names), folder) != std::end(names);
}

// The first folder below the root of `path`, lower-cased; empty for a file
// that lies in the root itself.
QByteArray topFolderOf(QByteArrayView path, QByteArrayView root)
{
    const QByteArray below = MacDriveMemory::recordKey(path, root);
    const qsizetype start = below.startsWith('/') ? 1 : 0;
    const qsizetype end = below.indexOf('/', start);
    return end < 0 ? QByteArray() : below.sliced(start, end - start).toLower();
}

// The folder names of a relative path ("/a/b/name" gives a and b), lower-cased.
QList<QByteArray> foldersOf(QByteArrayView relativePath)
{
    QList<QByteArray> parts = relativePath.toByteArray().toLower().split('/');
    parts.removeAll(QByteArray());
    if (!parts.isEmpty())
        parts.removeLast();
    return parts;
}
} // namespace

QString PictureLibraryIndex::localIdentifier(QByteArrayView relativePath, qint64 size, double mtime)
{
    Sha256 digest;
    digest.addData(relativePath);
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(QByteArray::number(size));
    digest.addData(QByteArrayView("\0", 1));
    digest.addData(QByteArray::number(mtime, 'g', 17));
    const QByteArray bytes = digest.result().first(16);
    const QUuid uuid = QUuid::fromRfc4122(bytes);
    return uuid.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("/L0/001");
}

QList<MacFileEntry> PictureLibraryIndex::listFiles(const PictureLibrary &library, std::stop_token stop)
{
    QList<MacFileEntry> entries = listMediaFiles(library.folder(), {}, std::move(stop));
    const QByteArray root = QFile::encodeName(library.folder());
    entries.removeIf([&root](const MacFileEntry &entry) { return isOneOf(topFolderOf(entry.path, root), sharedFolders); });
    return entries;
}

LibraryAsset PictureLibraryIndex::assetOf(QByteArrayView relativePath, const MacFileEntry &entry,
                                          const std::optional<MacFileInfo> &facts)
{
    LibraryAsset asset;
    asset.localIdentifier = localIdentifier(relativePath, entry.size, entry.mtime);
    asset.path = entry.path;
    const QString fileName = QFile::decodeName(entry.path.mid(entry.path.lastIndexOf('/') + 1));
    asset.originalFilename = fileName;
    const bool video = MediaPaths::isVideo(entry.path);
    asset.mediaType = video ? LibraryAsset::MediaType::video : LibraryAsset::MediaType::image;
    if (facts) {
        asset.creationDate = facts->date;
        if (facts->lat && facts->lon)
            asset.location = LibraryLocation{*facts->lat, *facts->lon, facts->altitude};
        asset.duration = facts->duration;
        asset.pixelWidth = facts->pixelWidth;
        asset.pixelHeight = facts->pixelHeight;
    }
    const QList<QByteArray> folders = foldersOf(relativePath);
    if (!folders.isEmpty() && isOneOf(folders.front(), sharedFolders))
        asset.source = LibraryAsset::Source::shared;
    else if (!folders.isEmpty() && isOneOf(folders.front(), importedFolders))
        asset.source = LibraryAsset::Source::imported;
    asset.screenshot = folders.contains(screenshotFolder) || isScreenCaptureName(fileName.toLower());
    return asset;
}

QList<LibraryAsset> PictureLibraryIndex::build(const PictureLibrary &library, const QString &memoryBaseDir,
                                               std::stop_token stop, ScanSetup setup)
{
    if (library.authorization() != PictureLibrary::Authorization::authorized)
        return {};
    const QList<MacFileEntry> entries = listFiles(library, stop);
    MacDriveMemory memory(library.folder(), memoryBaseDir);
    scanEntriesForPrep(entries, memory, stop, [](int, int) {}, std::move(setup));
    // The scan has filled the memory; every file it read or knew is there now.
    QList<LibraryAsset> assets;
    assets.reserve(entries.size());
    for (const MacFileEntry &entry : entries) {
        const std::optional<MacDriveMemory::Record> record = memory.lookup(entry);
        if (!record)
            continue; // not read: stopped, or the file could not be opened
        const QByteArray key = memory.recordKey(entry);
        assets.append(assetOf(key, entry, record->facts()));
    }
    return assets;
}
