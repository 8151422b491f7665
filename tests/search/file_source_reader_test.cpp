/*
 * Checks how FileSourceReader turns a file on disk into an LVFileSource record. The reading tests
 * build image bytes, write them into a TempDir, send the path through requestFor and compare the
 * record with what was written. Size, digest, pixel size and Exif fields must come from the file,
 * while latitude, longitude and source label must come from the request. The last test calls
 * mimeType on bare paths and needs no files.
 */
#include "platform/sha256.h"
#include "search/still_fixtures.h"
#include "send/file_source_reader.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// Encodes the JPEG in memory: the buffer writes straight into bytes, so no file is involved and
// the exact content is known to the caller.
QByteArray jpegOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so without the fill the encoded picture would be
    // undefined.
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The label and coordinates here appear in no file these tests write. Finding them in a record
// therefore proves that they were taken from the request.
FileSourceReader::Request requestFor(const QString &path)
{
    return {QFile::encodeName(path), QStringLiteral("Shoot"), 40.5, -74.25, 0};
}
} // namespace

TEST(FileSourceReader, StillFieldsFromTheFileAndPlaceFromTheSearch)
{
    TempDir dir;
    // The two dates differ by one minute, so the check on originalDateText shows which tag was
    // chosen.
    const QByteArray bytes = MediaFixtures::withExif(jpegOfSize(120, 80), {
        {"Exif.Image.Make", "Canon"},
        {"Exif.Image.Model", "EOS R5"},
        {"Exif.Photo.DateTimeOriginal", "2023:06:15 14:30:00"},
        {"Exif.Photo.DateTimeDigitized", "2023:06:15 14:31:00"},
        {"Exif.GPSInfo.GPSAltitude", "25/2"},
        {"Exif.GPSInfo.GPSAltitudeRef", "1"},
    });
    const QString path = dir.writeFile(QStringLiteral("IMG_1.jpg"), bytes);

    const std::optional<LVFileSource> read = FileSourceReader::read(requestFor(path));

    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, QFile::encodeName(path));
    EXPECT_EQ(read->originalName, QStringLiteral("IMG_1.jpg"));
    EXPECT_EQ(read->bytes, bytes.size());
    EXPECT_EQ(read->sha256.toLatin1(), Sha256::hex(bytes));
    EXPECT_EQ(read->pixelWidth, 120);
    EXPECT_EQ(read->pixelHeight, 80);
    EXPECT_EQ(read->cameraMake, QStringLiteral("Canon"));
    EXPECT_EQ(read->cameraModel, QStringLiteral("EOS R5"));
    EXPECT_EQ(read->originalDateText, QStringLiteral("2023:06:15 14:30:00"));
    // The tag 25/2 is 12.5 metres, and reference 1 means below sea level, hence the minus sign.
    EXPECT_EQ(read->altitude, -12.5);
    EXPECT_EQ(read->latitude, 40.5);
    EXPECT_EQ(read->longitude, -74.25);
    EXPECT_EQ(read->sourceLabel, QStringLiteral("Shoot"));
}

TEST(FileSourceReader, AltitudeAndDateTextRules)
{
    // An empty optional in a case means that the record must lack that field, not that the field
    // goes unchecked.
    struct Case {
        const char *name;
        MediaFixtures::ExifTags tags;
        std::optional<double> altitude;
        std::optional<QString> dateText;
    };
    const Case cases[] = {
        {"below sea level", {{"Exif.GPSInfo.GPSAltitude", "25/2"}, {"Exif.GPSInfo.GPSAltitudeRef", "1"}}, -12.5, {}},
        {"above sea level", {{"Exif.GPSInfo.GPSAltitude", "25/2"}, {"Exif.GPSInfo.GPSAltitudeRef", "0"}}, 12.5, {}},
        {"no reference", {{"Exif.GPSInfo.GPSAltitude", "25/2"}}, 12.5, {}},
        {"reference alone", {{"Exif.GPSInfo.GPSAltitudeRef", "1"}}, {}, {}},
        {"digitized only", {{"Exif.Photo.DateTimeDigitized", "2020:01:02 03:04:05"}}, {}, QStringLiteral("2020:01:02 03:04:05")},
        {"original wins", {{"Exif.Photo.DateTimeOriginal", "2021:01:01 00:00:00"}, {"Exif.Photo.DateTimeDigitized", "2020:01:02 03:04:05"}},
         {}, QStringLiteral("2021:01:01 00:00:00")},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), c.tags);
        // Every case reuses the name a.jpg, so each read has to reflect the bytes just written and
        // not an earlier case.
        const std::optional<LVFileSource> read = FileSourceReader::read(requestFor(dir.writeFile(QStringLiteral("a.jpg"), image)));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->altitude, c.altitude);
        EXPECT_EQ(read->originalDateText, c.dateText);
    }
}

TEST(FileSourceReader, FilesOfEveryShape)
{
    TempDir dir;
    // One byte past a whole piece, so the digest spans two reads.
    QByteArray large(FileSourceReader::pieceSize + 1, '\0');
    // Cut to a char, i * 7 runs through all 256 byte values before it repeats, because 7 and 256
    // share no factor.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    // The Make tag gives the cameraMake check something to catch: if the clip were read as an
    // image, Sony would appear in the record.
    const QByteArray movie = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Image.Make", "Sony"}});

    struct Case {
        QString name;
        QByteArray bytes;
        bool hasImageFields;
    };
    const Case cases[] = {
        {QStringLiteral("empty.jpg"), {}, false},
        {QStringLiteral("large.bin"), large, false},
        // A video by its extension alone: no image fields even though the bytes are a JPEG.
        {QStringLiteral("CLIP.MOV"), movie, false},
        {QStringLiteral("not-a-picture.jpg"), QByteArray("plain text, not pixels"), false},
        {QStringLiteral("tiny.png"), MediaFixtures::tinyPng(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<LVFileSource> read = FileSourceReader::read(requestFor(dir.writeFile(c.name, c.bytes)));
        // An empty or undecodable file still gives a record with its size and digest. Only the
        // image fields stay unset.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->bytes, c.bytes.size());
        EXPECT_EQ(read->sha256.toLatin1(), Sha256::hex(c.bytes));
        EXPECT_EQ(read->pixelWidth.has_value(), c.hasImageFields);
        EXPECT_FALSE(read->cameraMake);
    }
}

TEST(FileSourceReader, PixelSizeAsShownForEveryDecoder)
{
    struct Case {
        QString name;
        QByteArray bytes;
        QSize size;
    };
    const QByteArray heic = StillFixtures::heic({64, 32}, {{"Exif.Image.Make", "Apple"}});
    const Case cases[] = {
        // A RAW turned a quarter by its orientation is as tall as it is shown.
        {QStringLiteral("IMG_3.DNG"), StillFixtures::linearDng({120, 40}, 6), {40, 120}},
        {QStringLiteral("IMG_4.HEIC"), heic, {64, 32}},
        {QStringLiteral("IMG_5.png"), MediaFixtures::tinyPng(), {8, 8}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // An empty sample fails its own case, but ADD_FAILURE does not leave the test, so the
        // remaining formats are still checked.
        if (c.bytes.isEmpty()) {
            ADD_FAILURE() << "no sample: this libheif has no HEVC encoder";
            continue;
        }
        const std::optional<LVFileSource> read = FileSourceReader::read(requestFor(dir.writeFile(c.name, c.bytes)));
        // A failed ASSERT_TRUE returns from the test, which keeps the lines below from
        // dereferencing an empty optional.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->pixelWidth, c.size.width());
        EXPECT_EQ(read->pixelHeight, c.size.height());
    }
}

// Unlike an empty file, a missing one yields no record at all, so callers must test the optional
// before using it.
TEST(FileSourceReader, MissingFileGivesNoRecord)
{
    TempDir dir;
    EXPECT_FALSE(FileSourceReader::read(requestFor(dir.filePath(QStringLiteral("gone.jpg")))));
}

// The type follows from the path alone, since none of these files is created. Upper and lower case
// extensions both work, and an absent or unknown extension falls back to image/jpeg.
TEST(FileSourceReader, OriginalsKeepTheirOwnType)
{
    struct Case {
        const char *path;
        const char *mimeType;
    };
    const Case cases[] = {
        {"/p/IMG_1.JPG", "image/jpeg"},
        {"/p/IMG_2.HEIC", "image/heif"},
        {"/p/a.png", "image/png"},
        {"/p/clip.mp4", "video/mp4"},
        {"/p/clip.MOV", "video/quicktime"},
        {"/p/clip.m4v", "video/mp4"},
        {"/p/raw.dng", "image/x-adobe-dng"},
        {"/p/no-extension", "image/jpeg"},
        {"/p/odd.zzqq", "image/jpeg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileSourceReader::mimeType(c.path), QString::fromUtf8(c.mimeType)) << c.path;
}
