#include "sources/media_file_listing.h"

#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList relativePaths(const QList<MacFileEntry> &entries, const QString &root)
{
    QStringList paths;
    for (const MacFileEntry &entry : entries)
        paths.append(QFile::decodeName(entry.path).mid(root.size() + 1));
    return paths;
}

void touch(const TempDir &dir, const QString &name, const QByteArray &bytes = "x")
{
    ASSERT_TRUE(MediaFixtures::writeFile(dir.filePath(name), bytes)) << name.toStdString();
}
} // namespace

TEST(MediaListing, KeepsMediaFilesAndThinsSiblings)
{
    const TempDir dir;
    for (const char *name : {"IMG_0001.JPG", "IMG_0001.CR2",           // RAW beside its JPEG: JPEG only
                             "IMG_0002.CR2", "img_0002.dng",           // two RAWs: both
                             "IMG_0003.HEIC", "IMG_0003.MOV",          // a live-photo pair: both
                             "CLIP.MP4", "CLIP.MOV",                   // one clip, two containers: MOV
                             "CLIP2.AVI", "clip2.MTS",                 // MTS ranks above AVI
                             "a/IMG_0004.JPG", "b/IMG_0004.CR2",       // other folders: both
                             "photo.JPEG", "photo.bmp", "notes.txt", "noextension",
                             ".hidden.jpg", ".cache/inside.jpg", "deep/er/still/IMG_0005.webp"})
        touch(dir, QString::fromLatin1(name));
    // Links are never followed, a loop of them included; a FIFO is not a file.
    ASSERT_EQ(::symlink(dir.filePath(QStringLiteral("IMG_0001.JPG")).toLocal8Bit().constData(),
                        dir.filePath(QStringLiteral("link.jpg")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink(dir.path().toLocal8Bit().constData(), dir.filePath(QStringLiteral("a/loop")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("knot2.mov", dir.filePath(QStringLiteral("knot1.mov")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("knot1.mov", dir.filePath(QStringLiteral("knot2.mov")).toLocal8Bit().constData()), 0);
    ASSERT_EQ(::mkfifo(dir.filePath(QStringLiteral("pipe.jpg")).toLocal8Bit().constData(), 0600), 0);

    const QList<MacFileEntry> entries = listMediaFiles(dir.path());
    EXPECT_EQ(relativePaths(entries, dir.path()),
              QStringList({"CLIP.MOV", "IMG_0001.JPG", "IMG_0002.CR2", "IMG_0003.HEIC", "IMG_0003.MOV",
                           "a/IMG_0004.JPG", "b/IMG_0004.CR2", "clip2.MTS", "deep/er/still/IMG_0005.webp",
                           "img_0002.dng", "photo.JPEG"}));
}

TEST(MediaListing, RecordsSizeAndModificationTime)
{
    const TempDir dir;
    touch(dir, QStringLiteral("IMG_0001.JPG"), QByteArray(1234, 'x'));
    const QDateTime stamp(QDate(2024, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    QFile file(dir.filePath(QStringLiteral("IMG_0001.JPG")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    const QList<MacFileEntry> entries = listMediaFiles(dir.path());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].path, QFile::encodeName(dir.filePath(QStringLiteral("IMG_0001.JPG"))));
    EXPECT_EQ(entries[0].size, 1234);
    EXPECT_NEAR(entries[0].mtime, stamp.toMSecsSinceEpoch() / 1000.0, 1e-6);
}

TEST(MediaListing, ReportsProgressEvery500FilesAndStopsWhenAsked)
{
    const TempDir dir;
    for (int i = 0; i < 1200; ++i)
        touch(dir, QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
    QList<int> reports;
    EXPECT_EQ(listMediaFiles(dir.path(), [&](int count) { reports.append(count); }).size(), 1200);
    EXPECT_EQ(reports, QList<int>({500, 1000}));

    std::stop_source stop;
    const QList<MacFileEntry> partial = listMediaFiles(dir.path(), [&](int) { stop.request_stop(); }, stop.get_token());
    EXPECT_EQ(partial.size(), 500);

    reports.clear();
    EXPECT_TRUE(listMediaFiles(dir.filePath(QStringLiteral("missing")), [&](int count) { reports.append(count); }).isEmpty());
    EXPECT_TRUE(reports.isEmpty());
}

TEST(MediaListing, ReadsManyFoldersAtOnceAndListsThemInOneOrder)
{
    // Depth first, names in byte order, each folder where its name falls:
    // the order one reader would give, whichever folder is read first.
    const TempDir dir;
    QStringList expected;
    for (int year = 0; year < 6; ++year) {
        for (int month = 0; month < 8; ++month) {
            for (int shot = 0; shot < 5; ++shot)
                expected.append(QStringLiteral("%1/%2/IMG_%3.JPG").arg(2018 + year).arg(month, 2, 10, QLatin1Char('0')).arg(shot));
            expected.append(QStringLiteral("%1/%2/zz.mov").arg(2018 + year).arg(month, 2, 10, QLatin1Char('0')));
        }
        expected.append(QStringLiteral("%1/A.jpg").arg(2018 + year)); // a file among folders, by its name
    }
    for (const QString &name : std::as_const(expected))
        touch(dir, name);
    const auto byComponents = [](const QString &a, const QString &b) {
        return QFile::encodeName(a).split('/') < QFile::encodeName(b).split('/');
    };
    std::sort(expected.begin(), expected.end(), byComponents);
    EXPECT_EQ(relativePaths(listMediaFiles(dir.path()), dir.path()), expected);
}

TEST(MediaListing, KeepsTheBytesOfNamesThatAreNotUtf8)
{
    // Two Latin-1 names from an old camera card; decoded as UTF-8 both would
    // read "caf\uFFFD.jpg".
    const TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const char *name : {"caf\xE9.jpg", "caf\xE8.jpg"}) {
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QList<MacFileEntry> entries = listMediaFiles(dir.path());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].path, folder + "/caf\xE8.jpg");
    EXPECT_EQ(entries[1].path, folder + "/caf\xE9.jpg");
}

TEST(MediaListing, ThinningKeepsTheOrderAndTheEarliestOfEqualRanks)
{
    const QList<MacFileEntry> entries{{"/d/Clip.mov"}, {"/d/b.jpg"}, {"/d/clip.MOV"}, {"/d/CLIP.mp4"}, {"/d/b.NEF"},
                                      {"/e/b.nef"}, {"/e/\xC3\x84.jpg"}, {"/e/\xC3\xA4.dng"}, {"/e/\xC4.jpg"}, {"/e/\xE4.dng"}};
    const QList<MacFileEntry> kept = thinSiblingFiles(entries);
    QList<QByteArray> paths;
    for (const MacFileEntry &entry : kept)
        paths.append(entry.path);
    // "Ä" and "ä" are one name in any case; Latin-1 bytes match only themselves.
    EXPECT_EQ(paths, QList<QByteArray>({"/d/Clip.mov", "/d/b.jpg", "/e/b.nef", "/e/\xC3\x84.jpg", "/e/\xC4.jpg", "/e/\xE4.dng"}));
}
