/*
 * Checks that reading a chunk of listed files yields records the drive memory can keep, and that a
 * file which could not be read leaves no record. Each test writes real files into a temporary
 * folder, lists them as entries, passes them to the chunk reader and turns the resulting items
 * into a key and an optional record. Paths travel as raw bytes from the listing to the key,
 * because a file name need not be valid UTF-8. The last test runs a whole scan twice over one
 * memory folder, to show that an earlier failure does not hide a file later.
 */
#include "sources/mac_file_info.h"
#include "sources/metadata_scan.h"

#include "platform/json_codec.h"
#include "model/capture_calendar.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using MediaFixtures::wallClock;

// Takes the date in the EXIF form, with colons in the day part, as in "2023:06:15 14:30:00".
QByteArray jpegTaken(const std::string &when)
{
    return MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Photo.DateTimeOriginal", when}});
}

// Writes the file by the bytes of its path, which need not be UTF-8.
QByteArray written(const QByteArray &path, const QByteArray &bytes)
{
    // A QFile opened by name would take the path through QString, which can lose bytes that are
    // not UTF-8. So the file is opened by its raw path and QFile adopts the descriptor.
    QFile file;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path.toStdString();
    // AutoCloseHandle hands the descriptor over to the QFile, which closes it when it goes out of
    // scope. The data is therefore flushed before a caller stats the returned path.
    EXPECT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

MacFileEntry entryOf(const QByteArray &path)
{
    // Zeroed first, so a path that cannot be statted gives size 0 and time 0 instead of stray
    // values.
    struct stat status {};
    ::stat(path.constData(), &status);
    // Seconds and nanoseconds become one double: 1700000000 s and 500000000 ns give 1700000000.5.
    return {path, qint64(status.st_size), double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9};
}

// What the drive memory keeps of a chunk's file, as the scan hands it over:
// a file that failed to read has no record.
std::optional<MacDriveMemory::Record> recordOf(const ChunkItem &item)
{
    if (!item.reading.readable)
        return std::nullopt;
    return MacDriveMemory::Record::of(item.entry, item.reading.info);
}

// The root is encoded to bytes first, since the key comes from comparing it with the raw path of
// the entry.
QByteArray keyOf(const ChunkItem &item, const QString &root)
{
    return MacDriveMemory::recordKey(item.entry.path, QFile::encodeName(root));
}
} // namespace

TEST(ChunkReader, BuildsRecordsKeyedUnderTheRoot)
{
    const TempDir dir;
    const QString root = dir.filePath(QStringLiteral("Drive"));
    const QString photo = dir.filePath(QStringLiteral("Drive/DCIM/IMG_0001.JPG"));
    // The latitude is given as degrees, minutes and seconds: 1 + 30/60 + 0/3600 = 1.5. The "W"
    // reference turns the longitude of 2 into -2.0.
    ASSERT_TRUE(MediaFixtures::writeFile(photo, MediaFixtures::withExif(MediaFixtures::tinyJpeg(),
                                                                        {{"Exif.Photo.DateTimeOriginal", "2023:06:15 14:30:00"},
                                                                         {"Exif.GPSInfo.GPSLatitude", "1/1 30/1 0/1"},
                                                                         {"Exif.GPSInfo.GPSLongitude", "2/1 0/1 0/1"},
                                                                         {"Exif.GPSInfo.GPSLongitudeRef", "W"}})));
    const QString clip = dir.filePath(QStringLiteral("Drive/clip.MOV"));
    // The creation date has no time zone, so it is expected as the same wall clock time as the
    // photo's. No length is passed, so the 12 seconds expected below come from the fixture itself.
    ASSERT_TRUE(MediaFixtures::writeFile(clip, MediaFixtures::movie({.items = {{QStringLiteral("com.apple.quicktime.creationdate"),
                                                                                 QStringLiteral("2023-06-15T14:30:00")}}})));
    const QString outside = dir.filePath(QStringLiteral("elsewhere/notes.jpg"));
    ASSERT_TRUE(MediaFixtures::writeFile(outside, QByteArray("not an image")));
    // The sizes and times are made up and do not match the files on disk. Finding them again in
    // the records shows that they are copied from the entry, not taken from a second look at the
    // file.
    const QList<MacFileEntry> entries{{QFile::encodeName(photo), 11, 1700000000.5},
                                      {QFile::encodeName(clip), 22, 1700000001.25},
                                      {QFile::encodeName(outside), 33, 3}};

    const QList<ChunkItem> items = MacFileInfo::readChunk(entries);
    ASSERT_EQ(items.size(), 3);
    // Both files carry the same wall clock time, so one expected value serves for both records.
    const double date = JsonCodec::referenceSeconds(wallClock(2023, 6, 15, 14, 30, 0));
    EXPECT_EQ(keyOf(items[0], root), QByteArray("/DCIM/IMG_0001.JPG"));
    EXPECT_EQ(recordOf(items[0]), (MacDriveMemory::Record{11, 1700000000.5, date, 1.5, -2.0, true, 0, {}, 0, 0}));
    EXPECT_EQ(keyOf(items[1], root), QByteArray("/clip.MOV"));
    EXPECT_EQ(recordOf(items[1]), (MacDriveMemory::Record{22, 1700000001.25, date, {}, {}, true, 12, {}, 0, 0}));
    // A file outside the root keeps its full path as its key.
    EXPECT_EQ(keyOf(items[2], root), QFile::encodeName(outside));
    // Read and without facts: remembered, so it is not read again.
    EXPECT_EQ(recordOf(items[2]), (MacDriveMemory::Record{33, 3, {}, {}, {}, false, 0, {}, 0, 0}));
    EXPECT_FALSE(items[2].reading.info);
    EXPECT_EQ(items[1].entry, entries[1]);

    // With a stop requested before the call, the result is an empty list, so no file is reported
    // as read.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(MacFileInfo::readChunk(entries, stop.get_token()).isEmpty());
}

TEST(ChunkReader, OpensNamesThatAreNotUtf8AndKeysThemApart)
{
    const TempDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // The two names differ in one Latin-1 byte, and neither is valid UTF-8. Decoding both would
    // turn them into the same replacement character, and their keys would collide. The dates
    // differ too, so a mix-up of the contents would show.
    const QList<MacFileEntry> entries{entryOf(written(root + "/caf\xE9.jpg", jpegTaken("2023:06:15 14:30:00"))),
                                      entryOf(written(root + "/caf\xE8.jpg", jpegTaken("2023:06:16 09:00:00")))};
    const QList<ChunkItem> items = MacFileInfo::readChunk(entries);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(keyOf(items[0], dir.path()), QByteArray("/caf\xE9.jpg"));
    EXPECT_EQ(keyOf(items[1], dir.path()), QByteArray("/caf\xE8.jpg"));
    // Asserted, because the next lines dereference both.
    ASSERT_TRUE(items[0].reading.info && items[1].reading.info);
    EXPECT_EQ(items[0].reading.info->date, wallClock(2023, 6, 15, 14, 30, 0));
    EXPECT_EQ(items[1].reading.info->date, wallClock(2023, 6, 16, 9, 0, 0));
}

TEST(ChunkReader, RemembersOnlyFilesThatWereRead)
{
    const TempDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    // The entry is taken while the file still exists, as a listing would do, and the file is
    // deleted before the reading.
    const MacFileEntry gone = entryOf(written(root + "/gone.jpg", jpegTaken("2023:06:15 14:30:00")));
    ASSERT_EQ(::unlink(gone.path.constData()), 0);
    ASSERT_EQ(::mkdir((root + "/folder.jpg").constData(), 0700), 0);
    ASSERT_EQ(::mkfifo((root + "/pipe.mov").constData(), 0600), 0); // never waited on
    // The folder and the pipe have media extensions, so their names alone do not rule them out.
    // Their sizes and times are invented, as neither should get as far as a record.
    QList<MacFileEntry> entries{gone, {root + "/folder.jpg", 4096, 1}, {root + "/pipe.mov", 0, 1}};
    if (::geteuid() != 0) { // permissions do not stop the superuser
        const MacFileEntry locked = entryOf(written(root + "/locked.jpg", jpegTaken("2023:06:15 14:30:00")));
        ASSERT_EQ(::chmod(locked.path.constData(), 0), 0);
        entries.append(locked);
    }
    for (const ChunkItem &item : MacFileInfo::readChunk(entries)) {
        EXPECT_FALSE(recordOf(item)) << item.entry.path.toStdString();
        EXPECT_FALSE(item.reading.info) << item.entry.path.toStdString();
    }

    // A read that fails part-way (here reading a folder's descriptor, which
    // fails as a failing disk's reads do) leaves nothing known either.
    QFile failing;
    const int fd = ::open(root.constData(), O_RDONLY | O_CLOEXEC);
    // Unbuffered, so that reads go straight to the descriptor and meet its error. Opening a folder
    // read-only succeeds, and it is reading from it that fails.
    ASSERT_TRUE(failing.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle));
    ASSERT_GT(failing.size(), 0); // so the readers do try to read it
    // Photos and videos are requested in turn, so both ways of reading must report the failure.
    for (const bool video : {false, true}) {
        // Clears the error left by the pass before, so that the second result rests on its own
        // failed read.
        failing.unsetError();
        EXPECT_FALSE(MacFileInfo::readFile(failing, video).readable) << video;
    }
}

TEST(ChunkReader, AFileThatCouldNotBeReadIsReadOnceItCanBe)
{
    // The whole scan: a file that went missing between listing and reading
    // is not remembered as "no facts", so once it is back it is read.
    const TempDir dir;
    // Holds the stored memory, apart from the folder being scanned.
    const TempDir base;
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray bytes = jpegTaken("2023:06:15 14:30:00");
    const MacFileEntry entry = entryOf(written(root + "/IMG_0001.JPG", bytes));
    ASSERT_EQ(::rename(entry.path.constData(), (root + "/aside").constData()), 0);

    ScanSetup setup;
    // Fixes the answer about the volume, so the scan does not depend on the machine running the
    // test.
    setup.isInternalVolume = [](const QString &) { return true; };
    // Builds a new memory over the same base folder on each call, so the second scan knows of the
    // first only through what was stored on disk.
    const auto foundIn = [&] {
        MacDriveMemory memory(dir.path(), base.path());
        qsizetype found = 0;
        scanEntriesForSearch({entry}, memory, {}, [&](const FoundFiles &files) { found += files.size(); }, 0, 1,
                             [](int, int, std::optional<double>) {}, setup);
        return found;
    };
    EXPECT_EQ(foundIn(), 0);
    // Renaming keeps the size and modification time, so the old entry still matches exactly. Had
    // the first scan stored a record without facts, it would be a hit here and the count would
    // stay 0.
    ASSERT_EQ(::rename((root + "/aside").constData(), entry.path.constData()), 0);
    EXPECT_EQ(foundIn(), 1);
}
