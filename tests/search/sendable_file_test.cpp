/*
 * Follows a file from its source on disk to what is handed over for sending. The tests write a
 * source into a TempDir, prepare it against a PrivateTempFolder, then look at both the returned
 * SendableFile and what the folder holds. An original is passed on by its own path, while a shrunk
 * copy or a link lives in the private folder until its last holder goes. The details recorded
 * afterwards are read from the prepared file, so it must still exist at that point.
 */
#include "platform/private_temp_folder.h"
#include "platform/sha256.h"
#include "search/send_prep_error.h"
#include "send/file_source_reader.h"
#include "send/sendable_file.h"
#include "send/sent_asset_details.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
LVFileSource sourceAt(const TempDir &dir, const QString &name, const QByteArray &bytes)
{
    // The path is kept twice: as text to write the file, and as encoded bytes in the source, the
    // form that can also hold names that are no text.
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    LVFileSource source;
    source.path = QFile::encodeName(path);
    source.originalName = name;
    return source;
}

QStringList filesIn(const PrivateTempFolder &folder)
{
    // Hidden and System widen the listing to dot files and to links whose target is gone, so a
    // leftover of that kind would fail the emptiness checks too.
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
} // namespace

TEST(PrivateTempFolder, OnlyTheUserMayEnterAndItGoesWithItsFiles)
{
    std::unique_ptr<PrivateTempFolder> folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    const std::unique_ptr<PrivateTempFolder> other = PrivateTempFolder::create();
    ASSERT_TRUE(other);
    EXPECT_NE(folder->path(), other->path());
    // Clearing the owner's bits leaves those of group and others, which must be none. Qt reports
    // the current user's rights separately from the owner's, so both sets are cleared. A folder
    // with mode 0700 leaves nothing; 0750 would leave the group's read and enter bits.
    EXPECT_EQ(QFileInfo(folder->path()).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFileDevice::Permissions());

    const std::unique_ptr<QFile> file = folder->createFile(QStringLiteral(".jpg"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(QFileInfo(file->fileName()).fileName().endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(QFileInfo(file->fileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    file->write("x");
    file->close();

    // The path is copied first, as the folder object can't be asked once it is gone. The folder
    // still holds a file at that moment, so its removal has to take the contents along.
    const QString path = folder->path();
    folder.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(SendableFile, OriginalsAndVideosAreSentAsTheyAre)
{
    TempDir dir;
    const auto folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    struct Case {
        const char *name;
        bool forceOriginal;
        const char *mimeType;
        const char *extension;
    };
    // Stills are forced to go as originals, while the videos do so without being forced.
    // Extensions come out in lower case, and a name without one gives an empty extension and falls
    // back to image/jpeg.
    const Case cases[] = {
        {"IMG_1.HEIC", true, "image/heif", "heic"},
        {"IMG_2.jpg", true, "image/jpeg", "jpg"},
        {"CLIP.MOV", false, "video/quicktime", "mov"},
        {"clip.mp4", false, "video/mp4", "mp4"},
        {"no-extension", true, "image/jpeg", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are no picture at all: nothing is read when the original is sent.
        const LVFileSource source = sourceAt(dir, QString::fromUtf8(c.name), "not decoded");
        const SendableFile sendable = SendableFile::prepare(source, c.forceOriginal, *folder);
        EXPECT_EQ(sendable.path(), QFile::decodeName(source.path));
        EXPECT_FALSE(sendable.isTemporary());
        EXPECT_EQ(sendable.mimeType(), QString::fromUtf8(c.mimeType));
        EXPECT_EQ(sendable.sentAs(), QStringLiteral("original"));
        EXPECT_EQ(sendable.extension(), QString::fromUtf8(c.extension));
    }
    EXPECT_TRUE(filesIn(*folder).isEmpty());
}

TEST(SendableFile, ShrunkCopyLivesInThePrivateFolderUntilDropped)
{
    TempDir dir;
    const auto folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    // A name from the file itself must not steer where the copy goes.
    const LVFileSource source = sourceAt(dir, QStringLiteral("..%2Fescape.jpg"), MediaFixtures::tinyJpeg());

    // Held in an optional so that the test can end this object's life with reset() at a chosen
    // moment.
    std::optional<SendableFile> sendable = SendableFile::prepare(source, false, *folder);
    EXPECT_TRUE(sendable->isTemporary());
    EXPECT_EQ(sendable->mimeType(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(sendable->sentAs(), QStringLiteral("jpeg_2048"));
    EXPECT_EQ(sendable->extension(), QStringLiteral("jpg"));
    EXPECT_EQ(QFileInfo(sendable->path()).absolutePath(), folder->path());
    EXPECT_TRUE(QFileInfo(sendable->path()).fileName().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(QFileInfo(sendable->path()).size() > 0);

    // Moving hands the copy on; only the last holder removes it.
    SendableFile moved = std::move(*sendable);
    // Destroying the moved-from object must leave the file alone, since the copy now belongs to
    // the other holder.
    sendable.reset();
    EXPECT_TRUE(QFileInfo::exists(moved.path()));
    // Taken before the next move, after which this object no longer stands for the copy.
    const QString copyPath = moved.path();
    { SendableFile dropped = std::move(moved); }
    EXPECT_FALSE(QFileInfo::exists(copyPath));
    EXPECT_TRUE(filesIn(*folder).isEmpty());
}

TEST(SendableFile, FailureLeavesNothingBehind)
{
    TempDir dir;
    const auto folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    // The file exists and opens, but its content can't be decoded, so preparing fails after the
    // source was found. The message names the source by its original name.
    const LVFileSource source = sourceAt(dir, QStringLiteral("notes.jpg"), "plain text, not pixels");
    try {
        SendableFile::prepare(source, false, *folder);
        // Reached only if nothing was thrown; without it a prepare that wrongly succeeds would
        // pass unnoticed.
        ADD_FAILURE() << "prepared a copy";
    } catch (const SendPrepError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Couldn't read notes.jpg"));
    }
    EXPECT_TRUE(filesIn(*folder).isEmpty());
}

TEST(SendableFile, CopyWhoseFileCannotBeCreatedIsNotPrepared)
{
    TempDir dir;
    const auto folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    // Deleting the directory while its object lives makes creating the copy fail although the
    // picture is readable. That must be told apart from an unreadable source: the code is
    // notPrepared and the text says "prepare", not "read".
    ASSERT_TRUE(QDir(folder->path()).removeRecursively());
    const LVFileSource source = sourceAt(dir, QStringLiteral("IMG_3.jpg"), MediaFixtures::tinyJpeg());
    try {
        SendableFile::prepare(source, false, *folder);
        ADD_FAILURE() << "prepared a copy";
    } catch (const SendPrepError &error) {
        EXPECT_EQ(error.code(), SendPrepError::Code::notPrepared);
        EXPECT_EQ(error.description(), QStringLiteral("Couldn't prepare IMG_3.jpg"));
    }
}

TEST(SentAssetDetails, DescribeTheFileThatWent)
{
    TempDir dir;
    const auto folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    const QByteArray still = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Image.Make", "Apple"},
                                                                                 {"Exif.Photo.DateTimeOriginal", "2024:05:01 10:00:00"}});
    const LVFileSource original = sourceAt(dir, QStringLiteral("IMG_7.jpg"), still);
    const LVFileSource video = sourceAt(dir, QStringLiteral("IMG_8.MOV"), "movie bytes");
    // Keeps the original's name but points to a path that was never written. Preparing still
    // succeeds, because a forced original isn't opened at that stage.
    LVFileSource gone = original;
    gone.path = QFile::encodeName(dir.filePath(QStringLiteral("gone.jpg")));

    struct Case {
        const char *name;
        LVFileSource source;
        bool isVideo;
        bool forceOriginal;
        const char *sentAs;
    };
    // For a video the details say "video_export", although the SendableFile itself calls a file
    // sent as it is "original".
    const Case cases[] = {
        {"shrunk still", original, false, false, "jpeg_2048"},
        {"original still", original, false, true, "original"},
        {"video, whatever the quality", video, true, false, "video_export"},
        {"sent file unreadable", gone, false, true, "original"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SendableFile sent = SendableFile::prepare(c.source, c.forceOriginal, *folder);
        // The name passed here differs from the one in the source (IMG_7.jpg), so the check below
        // proves that the details take it from this argument.
        const LVAssetDetails details = sentAssetDetails(QStringLiteral("IMG_7.HEIC"), c.isVideo, sent);
        EXPECT_EQ(details.originalName, QStringLiteral("IMG_7.HEIC"));
        EXPECT_EQ(details.sentAs, QString::fromUtf8(c.sentAs));
        QFile sentFile(sent.path());
        // Taken by the row whose file is missing: size and digest must then be absent, not zero or
        // the digest of no bytes.
        if (!sentFile.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(details.sentBytes);
            EXPECT_FALSE(details.sentSha256);
            continue;
        }
        // The digest and size are those of the bytes that went, not the original's.
        const QByteArray bytes = sentFile.readAll();
        EXPECT_EQ(details.sentBytes, bytes.size());
        EXPECT_EQ(details.sentSha256, QString::fromLatin1(Sha256::hex(bytes)));
        // Both still rows expect the camera and date, so the shrunk copy has to carry the
        // original's metadata over. The movie bytes hold none.
        EXPECT_EQ(details.cameraMake.has_value(), !c.isVideo);
        EXPECT_EQ(details.originalDateText.has_value(), !c.isVideo);
    }
}

TEST(SendableFile, AnOriginalWhoseNameIsNotTextGoesThroughALinkToItsOwnBytes)
{
    TempDir dir;
    const auto folder = PrivateTempFolder::create();
    ASSERT_TRUE(folder);
    // "\xff" is no UTF-8: the name's text form would open nothing.
    const QByteArray path = QFile::encodeName(dir.path()) + "/clip\xff.mp4";
    ASSERT_TRUE(MediaFixtures::writeFileAt(path, "the clip's own bytes"));
    LVFileSource source;
    source.path = path;
    source.originalName = QStringLiteral("clip\uFFFD.mp4");

    std::optional<SendableFile> sendable = SendableFile::prepare(source, false, *folder);
    // Temporary although the original is sent: what gets dropped later is the link in the private
    // folder, whose own name is plain text and can be opened through a QString.
    EXPECT_TRUE(sendable->isTemporary());
    EXPECT_EQ(sendable->sentAs(), QStringLiteral("original"));
    EXPECT_EQ(sendable->mimeType(), QStringLiteral("video/mp4"));
    EXPECT_EQ(sendable->extension(), QStringLiteral("mp4"));
    EXPECT_EQ(QFileInfo(sendable->path()).absolutePath(), folder->path());
    QFile sent(sendable->path());
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), QByteArray("the clip's own bytes"));
    sent.close();

    sendable.reset();
    EXPECT_TRUE(filesIn(*folder).isEmpty());
    // Asked with the raw bytes, since a QString path could not name this file. Dropping the link
    // must not reach through to its target.
    EXPECT_EQ(::access(path.constData(), F_OK), 0) << "the original stays";
}
