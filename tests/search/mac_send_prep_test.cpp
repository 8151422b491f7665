/*
 * Checks how MacSendPrep turns the user's choices into what an upload needs. The tests of prepare
 * cover reading, dropping unreadable or repeated files, the limit on parallel reads and the
 * counters; those of prepareMatches cover events, source labels, partial reasons and library
 * items. The helpers build choices, events and matches, and runTask runs the returned task to its
 * end, so results and counters are read once the work is over.
 */
#include "send/mac_send_prep.h"
#include "support/media_fixtures.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {
// Parent folders are created first, since the tests write into subfolders that do not exist yet.
// The open uses EXPECT_TRUE because an ASSERT cannot be used in a function that returns a value.
// The file is closed on return, so its bytes are flushed before it is read.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The key is separate from the path, so a test can tell which of two choices with equal bytes
// survived.
SendChoice fileChoice(const QString &key, const QString &path)
{
    FileSourceReader::Request request;
    request.path = QFile::encodeName(path);
    request.sourceLabel = QStringLiteral("Shoot");
    return {key, request};
}

std::shared_ptr<const MacEvent> event(const QString &id, const QString &name)
{
    auto made = std::make_shared<MacEvent>();
    made->id = id;
    made->name = name;
    made->venue = QStringLiteral("Pier 40");
    made->date = QDateTime(QDate(2024, 6, 10), QTime(0, 0), Qt::UTC);
    return made;
}

// A partial reason also leaves the item without coordinates, and the partial flag follows from the
// reason, so the two cannot disagree. The id joins path and event, so one file ticked for two
// events gives two different matches.
MacMatch fileMatch(const QString &path, const std::shared_ptr<const MacEvent> &to,
                   std::optional<QString> partialReason = std::nullopt)
{
    auto item = std::make_shared<MacItem>();
    item->key = path;
    item->file = QFile::encodeName(path);
    item->date = QDateTime(QDate(2024, 6, 10), QTime(21, 30), Qt::UTC);
    if (!partialReason) {
        item->lat = 40.75;
        item->lon = -73.99;
    }
    return {MacMatch::idOf(path, to->id), item, to, partialReason.has_value(), partialReason};
}

QStringList keysOf(const QList<PreparedChoice> &prepared)
{
    QStringList keys;
    for (const PreparedChoice &choice : prepared)
        keys.append(choice.itemKey);
    return keys;
}
} // namespace

TEST(MacSendPrep, DropsUnreadableFilesAndRepeatedShotsKeepingTheFirst)
{
    TempDir dir;
    // These same bytes are written under two names, which makes them one shot. The Nikon tag later
    // shows that the record was read from the file.
    const QByteArray shot = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Image.Make", "Nikon"}});
    const QString first = writeFile(dir.filePath(QStringLiteral("Shoot/a.jpg")), shot);
    const QString copy = writeFile(dir.filePath(QStringLiteral("Backup/a copy.jpg")), shot);
    const QString other = writeFile(dir.filePath(QStringLiteral("Shoot/b.jpg")), MediaFixtures::tinyPng());
    const QList<SendChoice> choices{
        fileChoice(QStringLiteral("copy"), copy), // chosen first, so it wins over the same bytes later
        {QStringLiteral("library-1"), std::nullopt},
        fileChoice(QStringLiteral("first"), first),
        fileChoice(QStringLiteral("gone"), dir.filePath(QStringLiteral("Shoot/gone.jpg"))),
        fileChoice(QStringLiteral("other"), other),
    };

    MacSendPrep prep;
    QSignalSpy working(&prep, &MacSendPrep::workingChanged);
    const QList<PreparedChoice> prepared = runTask(prep.prepare(choices));

    // What is kept stays in the chosen order. The library choice has no file request and passes
    // through unread.
    EXPECT_EQ(keysOf(prepared), (QStringList{QStringLiteral("copy"), QStringLiteral("library-1"), QStringLiteral("other")}));
    ASSERT_TRUE(prepared[0].file);
    EXPECT_EQ(prepared[0].file->path, QFile::encodeName(copy));
    EXPECT_EQ(prepared[0].file->cameraMake, QStringLiteral("Nikon"));
    EXPECT_FALSE(prepared[1].file);
    EXPECT_EQ(prep.total(), 5);
    // Done counts dropped choices as well: 3 kept, 1 unreadable and 1 repeated make 5, so progress
    // reaches the total.
    EXPECT_EQ(prep.done(), 5);
    EXPECT_EQ(prep.unreadable(), 1);
    EXPECT_EQ(prep.sameShotDropped(), 1);
    EXPECT_FALSE(prep.working());
    // The signal fires twice, once when work begins and once when it ends.
    EXPECT_EQ(working.size(), 2);
}

// With nothing chosen, the task still completes, with an empty list and 0 of 0 done.
TEST(MacSendPrep, NothingChosen)
{
    MacSendPrep prep;
    EXPECT_TRUE(runTask(prep.prepare({})).isEmpty());
    EXPECT_EQ(prep.total(), 0);
    EXPECT_EQ(prep.done(), 0);
    EXPECT_FALSE(prep.working());
}

TEST(MacSendPrep, AtMostFourReadsAtOnce)
{
    // Each read waits until four are under way (or every read has started),
    // so the reads must overlap four deep, and any fifth would be seen.
    constexpr int files = 10;
    // The reads run on several threads, so this mutex guards all three counters.
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int started = 0;
    int mostAtOnce = 0;
    MacSendPrep prep([&](const FileSourceReader::Request &request) -> std::optional<LVFileSource> {
        std::unique_lock lock(mutex);
        ++started;
        // The count is raised before it is compared, so a read includes itself: the fourth to
        // enter records 4.
        mostAtOnce = std::max(mostAtOnce, ++running);
        changed.notify_all();
        // Waiting gives up the mutex, which lets other reads enter. When one read leaves, running
        // drops from 4 to 3 and the rest wait until the next one starts. With 10 files the last
        // reads can no longer make four, so the test on started lets them finish. The timeout
        // turns too little overlap into a failed check instead of a hang.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return running >= MacSendPrep::readsAtOnce || started == files; });
        --running;
        LVFileSource file;
        file.path = request.path;
        file.sha256 = QString::fromLatin1(request.path); // each its own shot
        return file;
    });
    // These paths need not exist, because the reader above answers from the request alone.
    QList<SendChoice> choices;
    for (int i = 0; i < files; ++i)
        choices.append(fileChoice(QString::number(i), QStringLiteral("/shoot/%1.jpg").arg(i)));

    const QList<PreparedChoice> prepared = runTask(prep.prepare(choices));

    EXPECT_EQ(prepared.size(), files);
    EXPECT_EQ(mostAtOnce, MacSendPrep::readsAtOnce);
    // Reads may finish in any order, but the results must still follow the order of the choices.
    EXPECT_EQ(keysOf(prepared).first(), QStringLiteral("0"));
    EXPECT_EQ(keysOf(prepared).last(), QStringLiteral("9"));
}

TEST(MacSendPrep, ChosenMatchesBecomeTheUploadsItemsEachItemOnce)
{
    TempDir dir;
    const QString shoot = dir.filePath(QStringLiteral("Shoot"));
    const QString inShoot = writeFile(shoot + QStringLiteral("/a.jpg"), MediaFixtures::tinyJpeg());
    const QString elsewhere = writeFile(dir.filePath(QStringLiteral("Loose/b.png")), MediaFixtures::tinyPng());
    // The id is a valid UUID in text form, so the archive event below can carry the same one.
    // OTHER-EVENT is no UUID and has no archive event.
    const QString known = QStringLiteral("6F1C2A9E-0000-4000-8000-000000000001");
    const auto night = event(known, QStringLiteral("Searched name"));
    const auto other = event(QStringLiteral("OTHER-EVENT"), QStringLiteral("Other night"));

    auto libraryItem = std::make_shared<MacItem>();
    libraryItem->key = QStringLiteral("lib-7");
    libraryItem->asset = LibraryAsset{.localIdentifier = QStringLiteral("lib-7"), .mediaType = LibraryAsset::MediaType::video,
                                      .duration = 12, .path = "/pictures/clip.mp4", .originalFilename = QStringLiteral("clip.mp4")};
    libraryItem->isVideo = true;
    libraryItem->duration = 12;
    const MacMatch library{MacMatch::idOf(libraryItem->key, other->id), libraryItem, other, false, std::nullopt};

    // Five matches hold four items, because a.jpg appears twice, and gone.jpg cannot be read. That
    // gives a total of 4 and 3 photos.
    const QList<MacMatch> chosen{
        fileMatch(inShoot, night),
        fileMatch(elsewhere, other, QStringLiteral("no_gps")),
        fileMatch(inShoot, other), // the same file ticked for a second event
        fileMatch(dir.filePath(QStringLiteral("Shoot/gone.jpg")), night),
        library,
    };
    ArchiveEvent own;
    own.id = QUuid::fromString(known);
    // The archive's event shares its id with night but not its name, so the name in the result
    // shows which of the two was used.
    own.eventName = QStringLiteral("The archive's name");
    std::optional<Archive> archive = Archive();
    archive->archiveEvents = {own};
    // Only Shoot is given as a source folder. The file in Loose lies outside it and must be
    // labelled with the name of its own parent folder.
    MacFolderSource folder;
    folder.id = shoot;
    folder.url = QUrl::fromLocalFile(shoot);
    folder.name = QStringLiteral("Shoot");
    const QList<MacFolderSource> folders{folder};

    MacSendPrep prep;
    const QList<MatchedPhoto> photos = runTask(prep.prepareMatches(chosen, archive, folders));

    ASSERT_EQ(photos.size(), 3);
    EXPECT_EQ(prep.total(), 4);
    EXPECT_EQ(prep.unreadable(), 1);
    for (const MatchedPhoto &photo : photos)
        EXPECT_TRUE(photo.isSelected) << photo.id.toStdString();

    // Of the two matches for a.jpg, the one chosen first is kept, with its event.
    EXPECT_EQ(photos[0].id, chosen[0].id);
    EXPECT_EQ(photos[0].show.eventName, QStringLiteral("The archive's name"));
    ASSERT_TRUE(photos[0].file);
    EXPECT_EQ(photos[0].file->sourceLabel, QStringLiteral("Shoot"));
    // The tiny JPEG is written without GPS tags, so this latitude can only have come from the
    // matched item.
    EXPECT_EQ(photos[0].file->latitude, 40.75);
    EXPECT_FALSE(photos[0].partial);
    EXPECT_EQ(photos[0].partialReason, QString());

    EXPECT_EQ(photos[1].id, chosen[1].id);
    EXPECT_EQ(photos[1].show.eventName, QStringLiteral("Other night"));
    EXPECT_EQ(photos[1].file->sourceLabel, QStringLiteral("Loose"));
    EXPECT_TRUE(photos[1].partial);
    EXPECT_EQ(photos[1].partialReason, QStringLiteral("no_gps"));

    EXPECT_EQ(photos[2].id, library.id);
    // A library item carries an asset in place of a file record, and its original path goes along
    // unchanged.
    EXPECT_FALSE(photos[2].file);
    ASSERT_TRUE(photos[2].asset);
    EXPECT_EQ(photos[2].asset->originalPath, QByteArray("/pictures/clip.mp4"));
    EXPECT_TRUE(photos[2].isVideo);
}

TEST(MacSendPrep, AFileWhoseNameIsNotTextIsReadAndSentByItsBytes)
{
    TempDir dir;
    const QByteArray shoot = QFile::encodeName(dir.path());
    // The byte 0xff never occurs in valid UTF-8. Decoding it to a QString gives U+FFFD, and
    // encoding that again yields other bytes, so a path that passed through text would no longer
    // find the file.
    const QByteArray oddName = shoot + "/\xff.jpg"; // a Latin-1 name, no UTF-8
    const QByteArray plainName = shoot + "/plain.jpg";
    const QByteArray odd = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Image.Make", "Nikon"}});
    ASSERT_TRUE(MediaFixtures::writeFileAt(oddName, odd));
    ASSERT_TRUE(MediaFixtures::writeFileAt(plainName, MediaFixtures::tinyPng()));
    const auto night = event(QStringLiteral("E"), QStringLiteral("Night"));
    QList<MacMatch> chosen;
    // The items are built from raw byte paths through MacItem::fromFile, not through fileMatch,
    // which takes a QString and would lose the odd byte.
    for (const QByteArray &path : {oddName, plainName}) {
        MacFileInfo info;
        info.date = QDateTime(QDate(2024, 6, 10), QTime(21, 30), Qt::UTC);
        info.hasCapture = true;
        const auto item = std::make_shared<const MacItem>(MacItem::fromFile({path, 1, 0}, info));
        chosen.append({MacMatch::idOf(item->key, night->id), item, night, false, std::nullopt});
    }

    MacSendPrep prep;
    // Neither an archive nor source folders are given, so preparing must work without both.
    const QList<MatchedPhoto> photos = runTask(prep.prepareMatches(chosen, std::nullopt, {}));

    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(prep.unreadable(), 0);
    ASSERT_TRUE(photos[0].file);
    EXPECT_EQ(photos[0].file->path, oddName);
    // Size and camera make together show that the odd file itself was opened: the plain one was
    // written without a Make tag.
    EXPECT_EQ(photos[0].file->bytes, odd.size());
    EXPECT_EQ(photos[0].file->cameraMake, QStringLiteral("Nikon"));
    // The path keeps the exact bytes, while the name is text and shows the replacement character
    // for the byte that could not be decoded.
    EXPECT_EQ(photos[0].file->originalName, QStringLiteral("\uFFFD.jpg"));
}
