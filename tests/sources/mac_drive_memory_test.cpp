/*
 * Checks the store that remembers what was read from each file of a drive, so that unchanged files
 * need not be read again. Records go in under keys relative to the root and are looked up by full
 * path, size and modification time. Saving writes one JSON file per root, and constructing a
 * memory for the same root and base folder loads it. The tests follow that round trip and also
 * write the JSON by hand, to fix which variations are accepted and which make the whole file count
 * as empty.
 */
#include "sources/mac_drive_memory.h"

#include "platform/sha256.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// The tests use this path as text: it goes into keys and file names, and no such folder has to
// exist.
const QString travelDrive = QStringLiteral("/media/someone/Travel");
const QByteArray travelDrivePath = QFile::encodeName(travelDrive);

// Gives empty bytes when the file cannot be opened, so a missing file fails the comparison that
// follows.
QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(Sha256, DigestsAsLowerCaseHex)
{
    EXPECT_EQ(Sha256::hex("abc"), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    Sha256 pieces;
    // Data added in pieces must give the same digest as the whole, wherever it is split.
    pieces.addData("a");
    pieces.addData("bc");
    EXPECT_EQ(pieces.result().toHex(), Sha256::hex("abc"));
}

TEST(DriveMemory, OneFilePerRootNamedByTheDigestOfItsPath)
{
    const TempDir base;
    const QString path = MacDriveMemory::filePath(travelDrive, base.path());
    EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(Sha256::hex(travelDrive.toUtf8()) + ".json"));
    // 64 hex digits and the 5 characters of ".json" make 69.
    EXPECT_EQ(QFileInfo(path).fileName().size(), 69);
    EXPECT_EQ(QFileInfo(path).absolutePath(), base.filePath(QStringLiteral("Loomvale/DriveMemory")));
    // No memory has been created yet, so asking for the path is enough to create the folder.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    EXPECT_EQ(MacDriveMemory::filePath(travelDrive, base.path()), path);
    // A second mount of a drive with the same label often gets such a suffix. It must not share a
    // file with the first.
    EXPECT_NE(MacDriveMemory::filePath(travelDrive + QStringLiteral(" 1"), base.path()), path);
}

TEST(DriveMemory, RecordKeysAreRelativeToTheRoot)
{
    EXPECT_EQ(MacDriveMemory::recordKey(travelDrivePath + "/DCIM/IMG_0001.JPG", travelDrivePath), QByteArray("/DCIM/IMG_0001.JPG"));
    // A path outside the root stays whole, so it cannot be taken for one inside.
    EXPECT_EQ(MacDriveMemory::recordKey("/elsewhere/a.jpg", travelDrivePath), QByteArray("/elsewhere/a.jpg"));
}

TEST(DriveMemory, AHitNeedsTheExactSizeAndModificationTime)
{
    const TempDir base;
    MacDriveMemory memory(travelDrive, base.path());
    const QByteArray file = travelDrivePath + "/DCIM/a.jpg";
    const MacDriveMemory::Record stored{1000, 1700000000.25, 700000000, 1.5, 2.5, true, 0, {}, 0, 0};
    const MacDriveMemory::Record withoutFacts{2000, 5, {}, {}, {}, false, 0, {}, 0, 0};
    // Stored by relative key, while the lookups below pass the full path and leave it to the
    // memory to shorten it.
    memory.store({{"/DCIM/a.jpg", stored}, {"/b.mov", withoutFacts}});

    EXPECT_EQ(memory.lookup({file, 1000, 1700000000.25}), stored);
    // One microsecond off is a miss. A double near 1.7e9 has steps of about 0.24 microseconds, so
    // the two times really are different numbers.
    EXPECT_FALSE(memory.lookup({file, 1000, 1700000000.250001}));
    EXPECT_FALSE(memory.lookup({file, 1001, 1700000000.25}));
    // The same relative part under another root is no hit, because this path is looked up as a
    // whole.
    EXPECT_FALSE(memory.lookup({"/other/DCIM/a.jpg", 1000, 1700000000.25}));
    // A file that gave no facts is a hit like any other.
    EXPECT_EQ(memory.lookup({travelDrivePath + "/b.mov", 2000, 5}), withoutFacts);

    const MacDriveMemory::Record newer{1001, 1700000100, {}, {}, {}, false, 0, {}, 0, 0};
    // Storing a known key replaces its record, so the old size and time miss afterwards. Storing
    // an empty list clears nothing.
    memory.store({{"/DCIM/a.jpg", newer}});
    memory.store({});
    EXPECT_EQ(memory.lookup({file, 1001, 1700000100}), newer);
    EXPECT_FALSE(memory.lookup({file, 1000, 1700000000.25}));
}

TEST(DriveMemory, SavedContentComesBackInTheNextMemory)
{
    const TempDir base;
    {
        MacDriveMemory memory(travelDrive, base.path());
        // The values test the text form: a key with quotes, a backslash and a newline, a size
        // beyond 32 bits, and times such as 1699999999.123456 that must come back as the very same
        // double, since a lookup compares exactly.
        memory.store({{"/a \"quoted\"\\name\n.jpg", {1, 0.1, -3.25, -89.9, 179.5, true, 0, {}, 0, 0}},
                      {QStringLiteral("/Fotos/Ünïcødé.HEIC").toUtf8(), {123456789012, 1699999999.123456, {}, {}, {}, false, 0, {}, 0, 0}},
                      {"/clip.mov", {5, 6, 7, {}, {}, true, 12.5, {}, 0, 0}},
                      {"/tall.jpg", {9, 1, 7, 40.5, -73.5, true, 0, -12.5, 4032, 3024}},
                      // Numbers past 64-bit whole numbers, as a damaged file may give.
                      {"/huge.mov", {8, 2.5555555555555557e21, 7, {}, {}, true, 1.8446744073709552e19, {}, 0, 0}}});
        // The lane count is stored beside the records and must survive the reload as well.
        memory.setLanes(8);
        memory.save();
    }
    const QByteArray text = fileText(MacDriveMemory::filePath(travelDrive, base.path()));
    EXPECT_FALSE(text.contains('\n')); // compact: the newline in a key is escaped
    const MacDriveMemory reloaded(travelDrive, base.path());
    EXPECT_EQ(reloaded.lanes(), 8);
    EXPECT_TRUE(text.contains(QStringLiteral("\"/Fotos/Ünïcødé.HEIC\"").toUtf8())); // UTF-8 keys as they are
    EXPECT_EQ(reloaded.lookup({travelDrivePath + "/a \"quoted\"\\name\n.jpg", 1, 0.1}),
              (MacDriveMemory::Record{1, 0.1, -3.25, -89.9, 179.5, true, 0, {}, 0, 0}));
    EXPECT_EQ(reloaded.lookup({travelDrivePath + QStringLiteral("/Fotos/Ünïcødé.HEIC").toUtf8(), 123456789012, 1699999999.123456}),
              (MacDriveMemory::Record{123456789012, 1699999999.123456, {}, {}, {}, false, 0, {}, 0, 0}));
    EXPECT_EQ(reloaded.lookup({travelDrivePath + "/clip.mov", 5, 6})->durationSeconds, 12.5);
    EXPECT_EQ(reloaded.lookup({travelDrivePath + "/tall.jpg", 9, 1}),
              (MacDriveMemory::Record{9, 1, 7, 40.5, -73.5, true, 0, -12.5, 4032, 3024}));
    EXPECT_EQ(reloaded.lookup({travelDrivePath + "/huge.mov", 8, 2.5555555555555557e21})->durationSeconds, 1.8446744073709552e19);
}

TEST(DriveMemory, ReadsAFileWhateverRoomItsLastPageLeaves)
{
    // The file is mapped when its last page leaves the parser room to read
    // past the end, and read into memory otherwise; both give the same records.
    for (const qsizetype fileSize : {qsizetype(4000), qsizetype(4090), qsizetype(4096), qsizetype(8192 + 7)}) {
        const QByteArray before = R"({"recs":{"/)";
        const QByteArray after = R"(.jpg":{"s":1,"m":2,"c":true,"du":0,"d":5}},"lanes":2})";
        // The key is padded with "x" to bring the file to the wanted size, as the rest of the text
        // has a fixed length.
        const QByteArray name = QByteArray(fileSize - before.size() - after.size(), 'x');
        const TempDir base;
        const QString path = MacDriveMemory::filePath(travelDrive, base.path());
        ASSERT_TRUE(MediaFixtures::writeFile(path, before + name + after));
        // Guards the setup: at any other size the case would no longer test the page end it was
        // chosen for.
        ASSERT_EQ(QFileInfo(path).size(), fileSize);
        const MacDriveMemory memory(travelDrive, base.path());
        const auto record = memory.lookup({travelDrivePath + "/" + name + ".jpg", 1, 2});
        ASSERT_TRUE(record) << fileSize;
        EXPECT_EQ(record->captureReferenceSeconds, 5) << fileSize;
        EXPECT_EQ(memory.lanes(), 2) << fileSize;
    }
}

TEST(DriveMemory, KeysThatAreNotUtf8KeepTheirBytesAndNeverMeetAnotherName)
{
    // Latin-1 "é" and "è", and the UTF-8 name they would both decode to.
    const QByteArray latinE = "/caf\xE9.jpg";
    const QByteArray latinEGrave = "/caf\xE8.jpg";
    // These three bytes are U+FFFD, the replacement character. As a real file name it must stay
    // apart from the two names that merely decode to it.
    const QByteArray replacement = "/caf\xEF\xBF\xBD.jpg";
    const TempDir base;
    {
        MacDriveMemory memory(travelDrive, base.path());
        memory.store({{latinE, {1, 1, 10, {}, {}, true, 0, {}, 0, 0}}, {latinEGrave, {2, 2, 20, {}, {}, true, 0, {}, 0, 0}},
                      {replacement, {3, 3, 30, {}, {}, true, 0, {}, 0, 0}}});
        memory.save();
    }
    const QByteArray text = fileText(MacDriveMemory::filePath(travelDrive, base.path()));
    // The byte E9 is written as an escaped NUL followed by its two hex digits. A file name cannot
    // contain NUL, so the mark cannot be confused with a real name.
    EXPECT_TRUE(text.contains(R"("/caf\u0000E9.jpg")")) << text.toStdString();
    const MacDriveMemory reloaded(travelDrive, base.path());
    // Each key has its own size, time and date, so a key that came back as one of the others would
    // miss or show the wrong date.
    EXPECT_EQ(reloaded.lookup({travelDrivePath + latinE, 1, 1})->captureReferenceSeconds, 10);
    EXPECT_EQ(reloaded.lookup({travelDrivePath + latinEGrave, 2, 2})->captureReferenceSeconds, 20);
    EXPECT_EQ(reloaded.lookup({travelDrivePath + replacement, 3, 3})->captureReferenceSeconds, 30);
}

TEST(DriveMemory, ReadsTheStoredFormatLeniently)
{
    // Unknown fields are skipped at both levels, an escaped slash equals a plain one, 3e0 counts
    // as the whole number 3, and a null date means no date.
    const auto saved = MacDriveMemory::Saved::fromJson(
        R"({"future":1,"recs":{"\/DCIM\/a.jpg":{"s":10,"m":2.5,"c":true,"du":0,"d":1,"x":"y"},"/b.jpg":{"s":3e0,"m":4,"c":false,"du":0,"d":null}}})");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->lanes);
    const MacDriveMemory::Record *escapedKey = saved->records.find("/DCIM/a.jpg");
    ASSERT_TRUE(escapedKey);
    EXPECT_EQ(*escapedKey, (MacDriveMemory::Record{10, 2.5, 1, {}, {}, true, 0, {}, 0, 0}));
    const MacDriveMemory::Record *nullDate = saved->records.find("/b.jpg");
    ASSERT_TRUE(nullDate);
    EXPECT_FALSE(nullDate->captureReferenceSeconds);
    // An empty set of records is valid, whereas a file without "recs" counts as damaged in the
    // next test.
    EXPECT_TRUE(MacDriveMemory::Saved::fromJson(R"({"recs":{}})"));
}

TEST(DriveMemory, ADamagedFileReadsAsEmptyAndIsReplacedAtTheNextSave)
{
    // One fault anywhere discards the whole file. With "lanes":"eight" the record itself is sound,
    // yet it must not be found either. The last size is 2 to the power of 64, one more than an
    // unsigned 64-bit number can hold.
    const char *damaged[] = {
        "",
        "not json",
        R"({"recs":{"/a.jpg":{"s":1,"m":2,"du":0}}})",              // no "c"
        R"({"recs":{"/a.jpg":{"m":2,"c":true,"du":0}}})",           // no "s"
        R"({"recs":{"/a.jpg":{"s":1.5,"m":2,"c":true,"du":0}}})",   // size not whole
        R"({"recs":{"/a.jpg":{"s":1,"m":"2","c":true,"du":0}}})",
        R"({"recs":{"/a.jpg":{"s":1,"m":2,"c":true,"du":0,"la":"north"}}})",
        R"({"recs":{"/a.jpg":{"s":1,"m":2,"c":true,"du":0}},"lanes":"eight"})",
        R"({"recs":[]})",
        R"({"lanes":4})",
        R"([1,2,3])",
        R"({"recs":{"/a.jpg":{"s":1,"m":2,"c":true,"du":0})",       // broken off
        R"({"recs":{"/a.jpg":{"s":1,"m":2,"c":tru,"du":0}}})",
        R"({"recs":{"/a.jpg":{"s":18446744073709551616,"m":2,"c":true,"du":0}}})",
    };
    for (const char *text : damaged) {
        const TempDir base;
        const QString path = MacDriveMemory::filePath(travelDrive, base.path());
        ASSERT_TRUE(MediaFixtures::writeFile(path, text));
        MacDriveMemory memory(travelDrive, base.path());
        // Size 1 and time 2 are what most of the damaged records carry, so a record rescued from
        // them would be a hit here.
        EXPECT_FALSE(memory.lookup({travelDrivePath + "/a.jpg", 1, 2})) << text;
        EXPECT_FALSE(memory.lanes()) << text;
        memory.store({{"/new.jpg", {7, 8, {}, {}, {}, false, 0, {}, 0, 0}}});
        memory.save();
        // The text is compared exactly: nothing of the damaged file is left, facts that are not
        // known are omitted, and a duration of 0 is still written.
        EXPECT_EQ(fileText(path), QByteArray(R"({"recs":{"/new.jpg":{"s":7,"m":8,"c":false,"du":0}}})")) << text;
    }
}
