#include "model/capture_calendar.h"
#include "sources/picture_library_index.h"

#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>

namespace {
QByteArray photoTaken(const char *when)
{
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Photo.DateTimeOriginal", when},
                                                               {"Exif.GPSInfo.GPSLatitude", "48/1 30/1 0/1"},
                                                               {"Exif.GPSInfo.GPSLongitude", "2/1 0/1 0/1"}});
}

const LibraryAsset *named(const QList<LibraryAsset> &assets, const QString &name)
{
    for (const LibraryAsset &asset : assets) {
        if (asset.originalFilename == name)
            return &asset;
    }
    return nullptr;
}
} // namespace

TEST(PictureLibrary, AccessIsTheFolderBeingReadable)
{
    const TempDir dir;
    EXPECT_EQ(PictureLibrary(dir.path()).authorization(), PictureLibrary::Authorization::authorized);
    EXPECT_EQ(PictureLibrary(dir.filePath(QStringLiteral("missing"))).authorization(),
              PictureLibrary::Authorization::denied);
    EXPECT_EQ(PictureLibrary(QString()).authorization(), PictureLibrary::Authorization::denied);
    const QString file = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(MediaFixtures::writeFile(file, "x"));
    EXPECT_EQ(PictureLibrary(file).authorization(), PictureLibrary::Authorization::denied);

    IsolatedDefaults settings;
    EXPECT_EQ(PictureLibrary::fromSettings(settings.defaults()).folder(), PictureLibrary::picturesFolder());
    settings.defaults().setString(PictureLibrary::folderKey, dir.path());
    EXPECT_EQ(PictureLibrary::fromSettings(settings.defaults()).folder(), dir.path());
}

TEST(PictureLibraryIndex, AssetsCarryFactsKindsAndWhereTheyCameFrom)
{
    const TempDir dir;
    const QString library = dir.filePath(QStringLiteral("Pictures"));
    const struct File {
        const char *path;
        QByteArray bytes;
    } files[] = {
        {"2024/IMG_0001.JPG", photoTaken("2024:06:10 21:15:00")},
        {"imported/IMG_0003.JPG", photoTaken("2024:06:10 21:17:00")},
        {"2024/Screenshots/IMG_0004.JPG", photoTaken("2024:06:10 21:18:00")},
        {"2024/Screenshot 2024-06-10.jpg", photoTaken("2024:06:10 21:19:00")},
        {"2024/undated.jpg", MediaFixtures::tinyJpeg()},
        {"2024/clip.MOV", MediaFixtures::movie({.items = {{QStringLiteral("com.apple.quicktime.creationdate"),
                                                          QStringLiteral("2024-06-10T21:20:00")}}})},
    };
    for (const File &file : files)
        ASSERT_TRUE(MediaFixtures::writeFile(library + u'/' + QString::fromLatin1(file.path), file.bytes));
    const QString memory = dir.filePath(QStringLiteral("memory"));

    const QList<LibraryAsset> assets = PictureLibraryIndex::build(PictureLibrary(library), memory);
    ASSERT_EQ(assets.size(), qsizetype(std::size(files)));

    const LibraryAsset *first = named(assets, QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->creationDate, CaptureCalendar::instant(2024, 6, 10, 21, 15, 0));
    ASSERT_TRUE(first->location);
    EXPECT_DOUBLE_EQ(first->location->latitude, 48.5);
    EXPECT_DOUBLE_EQ(first->location->longitude, 2);
    EXPECT_EQ(first->mediaType, LibraryAsset::MediaType::image);
    EXPECT_EQ(first->source, LibraryAsset::Source::userLibrary);
    EXPECT_FALSE(first->screenshot);
    EXPECT_EQ(QFile::decodeName(first->path), library + QStringLiteral("/2024/IMG_0001.JPG"));

    EXPECT_EQ(named(assets, QStringLiteral("IMG_0003.JPG"))->source, LibraryAsset::Source::imported);
    EXPECT_TRUE(named(assets, QStringLiteral("IMG_0004.JPG"))->screenshot);
    EXPECT_TRUE(named(assets, QStringLiteral("Screenshot 2024-06-10.jpg"))->screenshot);
    EXPECT_FALSE(named(assets, QStringLiteral("undated.jpg"))->creationDate);
    const LibraryAsset *clip = named(assets, QStringLiteral("clip.MOV"));
    EXPECT_EQ(clip->mediaType, LibraryAsset::MediaType::video);
    EXPECT_DOUBLE_EQ(clip->duration, 12);

    QSet<QString> identifiers;
    for (const LibraryAsset &asset : assets)
        identifiers.insert(asset.localIdentifier);
    EXPECT_EQ(identifiers.size(), assets.size());
}

TEST(PictureLibraryIndex, OpeningAgainReadsNoMediaFile)
{
    const TempDir dir;
    const QString library = dir.filePath(QStringLiteral("Pictures"));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(MediaFixtures::writeFile(library + QStringLiteral("/IMG_%1.JPG").arg(i),
                                             photoTaken("2024:06:10 21:15:00")));
    }
    const QString memory = dir.filePath(QStringLiteral("memory"));
    const QList<LibraryAsset> first = PictureLibraryIndex::build(PictureLibrary(library), memory);
    ASSERT_EQ(first.size(), 40);

    std::atomic<int> reads = 0;
    ScanSetup counting;
    counting.readChunk = [&](const QList<MacFileEntry> &entries, std::stop_token stop) {
        reads += int(entries.size());
        return MacFileInfo::readChunk(entries, std::move(stop));
    };
    EXPECT_EQ(PictureLibraryIndex::build(PictureLibrary(library), memory, {}, counting), first);
    EXPECT_EQ(reads, 0);

    // A rewritten file is read again and becomes a new asset; the rest stay.
    ASSERT_TRUE(MediaFixtures::writeFile(library + QStringLiteral("/IMG_7.JPG"), photoTaken("2024:06:11 09:00:00")));
    const QList<LibraryAsset> again = PictureLibraryIndex::build(PictureLibrary(library), memory, {}, counting);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(again.size(), 40);
    int changed = 0;
    for (qsizetype i = 0; i < again.size(); ++i)
        changed += again[i].localIdentifier != first[i].localIdentifier;
    EXPECT_EQ(changed, 1);
}

TEST(PictureLibraryIndex, IdentifiersFollowPlaceSizeAndTime)
{
    const QString id = PictureLibraryIndex::localIdentifier("/2024/IMG_0001.JPG", 1000, 1.7e9);
    EXPECT_EQ(id, PictureLibraryIndex::localIdentifier("/2024/IMG_0001.JPG", 1000, 1.7e9));
    EXPECT_TRUE(id.endsWith(QStringLiteral("/L0/001")));
    EXPECT_EQ(id.size(), 36 + 7);
    EXPECT_NE(id, PictureLibraryIndex::localIdentifier("/2024/IMG_0002.JPG", 1000, 1.7e9));
    EXPECT_NE(id, PictureLibraryIndex::localIdentifier("/2024/IMG_0001.JPG", 1001, 1.7e9));
    EXPECT_NE(id, PictureLibraryIndex::localIdentifier("/2024/IMG_0001.JPG", 1000, 1.7e9 + 0.5));
}

TEST(PictureLibraryIndex, OthersSharedAlbumsAreLeftOut)
{
    const TempDir dir;
    const QString library = dir.filePath(QStringLiteral("Pictures"));
    const char *kept[] = {"IMG_0001.JPG", "2024/IMG_0002.JPG", "2024/Shared/IMG_0003.JPG", "Shared notes/IMG_0004.JPG"};
    const char *shared[] = {"Shared/IMG_0005.JPG", "Shared Albums/Tour/IMG_0006.JPG", "shared albums/IMG_0007.JPG",
                            "SHARED/Trip/clip.mov"};
    for (const char *path : kept)
        ASSERT_TRUE(MediaFixtures::writeFile(library + u'/' + QString::fromLatin1(path), photoTaken("2024:06:10 21:15:00")));
    for (const char *path : shared)
        ASSERT_TRUE(MediaFixtures::writeFile(library + u'/' + QString::fromLatin1(path), photoTaken("2024:06:10 21:15:00")));

    QStringList listed;
    for (const MacFileEntry &entry : PictureLibraryIndex::listFiles(PictureLibrary(library)))
        listed.append(QFile::decodeName(entry.path).mid(library.size() + 1));
    listed.sort();
    QStringList expected;
    for (const char *path : kept)
        expected.append(QString::fromLatin1(path));
    expected.sort();
    EXPECT_EQ(listed, expected);

    const QList<LibraryAsset> assets = PictureLibraryIndex::build(PictureLibrary(library), dir.filePath(QStringLiteral("memory")));
    EXPECT_EQ(assets.size(), qsizetype(std::size(kept)));
}
