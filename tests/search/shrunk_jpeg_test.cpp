/*
 * Checks the upright JPEG that is sent in place of a still. Turning is tested by itself, pixel by
 * pixel; then ShrunkJpeg::make gets JPEG, PNG, HEIC and DNG files, and files that can't be
 * decoded. Its result is read back along two paths, the stored pixels without any turning and the
 * EXIF block, because a right picture with a wrong orientation tag would still be shown wrongly.
 * Sources are red on the left and blue on the right, so a turn shows in the colours.
 */
#include "media/upright_image.h"
#include "search/send_prep_error.h"
#include "search/shrunk_jpeg.h"
#include "search/still_fixtures.h"
#include "media/exif_reader.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage pixelsOf(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "JPEG");
    // With automatic turning on, the reader would hide a copy whose pixels were left unturned but
    // tagged. The test needs the pixels as stored.
    reader.setAutoTransform(false);
    return reader.read();
}

StillMetadata metadataOf(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return ExifReader::read(buffer);
}

bool isRed(QRgb pixel)
{
    // The limits leave room for JPEG loss: a pure red of 255, 0, 0 may come back slightly changed.
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60;
}

} // namespace

TEST(UprightImage, EveryOrientationShowsTheImageAsMeant)
{
    // Each stored pixel has its own colour; out(x, y) names the stored pixel
    // the shown one comes from, by the EXIF definitions.
    constexpr int width = 3, height = 2;
    // Unequal sides make a missing swap of width and height show up in the size, and the six
    // pixels all differ in red or green.
    QImage stored(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            stored.setPixel(x, y, qRgb(x * 100, y * 100, 50));
    struct Case {
        int orientation;
        bool turned; // shown width and height swap
        std::function<QPoint(int x, int y)> from;
    };
    // For orientation 6 the shown image is 2 by 3, and its corner (0, 0) comes from stored (0, 1):
    // the bottom left moves to the top left, a clockwise quarter turn. The value 9 lies outside
    // the defined 1 to 8 and must leave the image as it is.
    const Case cases[] = {
        {1, false, [](int x, int y) { return QPoint(x, y); }},
        {2, false, [](int x, int y) { return QPoint(width - 1 - x, y); }},
        {3, false, [](int x, int y) { return QPoint(width - 1 - x, height - 1 - y); }},
        {4, false, [](int x, int y) { return QPoint(x, height - 1 - y); }},
        {5, true, [](int x, int y) { return QPoint(y, x); }},
        {6, true, [](int x, int y) { return QPoint(y, height - 1 - x); }},
        {7, true, [](int x, int y) { return QPoint(width - 1 - y, height - 1 - x); }},
        {8, true, [](int x, int y) { return QPoint(width - 1 - y, x); }},
        {9, false, [](int x, int y) { return QPoint(x, y); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QImage shown = uprightImage(stored, c.orientation);
        // Must stop the test on a mismatch, because the loops below would otherwise look up stored
        // pixels that don't exist.
        ASSERT_EQ(shown.size(), c.turned ? QSize(height, width) : QSize(width, height));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                EXPECT_EQ(shown.pixel(x, y), stored.pixel(c.from(x, y))) << x << "," << y;
    }
}

TEST(ShrunkJpeg, LongerSideAtMost2048AndNeverEnlarged)
{
    struct Case {
        QSize stored;
        int orientation;
        const char *format;
        QSize expected;
    };
    // Limits apply to the shown picture: 4000 by 1000 with orientation 6 is shown as 1000 by 4000,
    // and 2048 / 4000 brings it to 512 by 2048. For 3000 by 100 the short side becomes 100 × 2048
    // / 3000 = 68.27, so 68. A longer side of exactly 2048 stays.
    const Case cases[] = {
        {{4096, 3072}, 1, "JPEG", {2048, 1536}},
        {{300, 200}, 1, "JPEG", {300, 200}},
        {{2048, 100}, 1, "JPEG", {2048, 100}},
        {{4000, 1000}, 6, "JPEG", {512, 2048}},
        {{3000, 100}, 1, "PNG", {2048, 68}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.width());
        const QByteArray image = MediaFixtures::withExif(encoded(StillFixtures::halves(c.stored.width(), c.stored.height()), c.format),
                                                         {{"Exif.Image.Orientation", std::to_string(c.orientation)}});
        const QString path = dir.writeFile(QStringLiteral("still.") + QString::fromLatin1(c.format).toLower(), image);
        const QImage copy = pixelsOf(ShrunkJpeg::make(QFile::encodeName(path), QStringLiteral("still")));
        EXPECT_EQ(copy.size(), c.expected);
    }
}

TEST(ShrunkJpeg, TurnedUprightAndKeepsTheCaptureMetadata)
{
    TempDir dir;
    const QByteArray original = MediaFixtures::withExif(encoded(StillFixtures::halves(4000, 1000), "JPEG"), {
        {"Exif.Image.Orientation", "6"},
        {"Exif.Image.Make", "Canon"},
        {"Exif.Image.Model", "EOS R5"},
        {"Exif.Photo.DateTimeOriginal", "2023:06:15 14:30:00"},
        {"Exif.GPSInfo.GPSLatitudeRef", "N"},
        {"Exif.GPSInfo.GPSLatitude", "40/1 42/1 4608/100"},
        {"Exif.GPSInfo.GPSAltitude", "25/2"},
    });
    const QByteArray jpeg = ShrunkJpeg::make(QFile::encodeName(dir.writeFile(QStringLiteral("IMG_1.jpg"), original)), QStringLiteral("IMG_1.jpg"));

    // A quarter turn clockwise puts the stored left (red) half on top.
    const QImage copy = pixelsOf(jpeg);
    ASSERT_EQ(copy.size(), QSize(512, 2048));
    // Sampled 200 pixels from the top and, at 1848, 200 from the bottom, well away from the seam
    // at 1024 where the colours blend.
    EXPECT_TRUE(isRed(copy.pixel(256, 200)));
    EXPECT_TRUE(isBlue(copy.pixel(256, 1848)));

    const StillMetadata metadata = metadataOf(jpeg);
    // The source said 6, but the pixels are already turned. Keeping the 6 would make a viewer turn
    // them once more.
    EXPECT_EQ(metadata.orientation, 1);
    EXPECT_EQ(metadata.cameraMake, QStringLiteral("Canon"));
    EXPECT_EQ(metadata.cameraModel, QStringLiteral("EOS R5"));
    EXPECT_EQ(metadata.dateTimeOriginal, QStringLiteral("2023:06:15 14:30:00"));
    EXPECT_EQ(metadata.gpsLatitudeRef, QStringLiteral("N"));
    EXPECT_TRUE(metadata.gpsLatitude);
    // EXIF stores the altitude as a fraction: 25/2 is 12.5.
    EXPECT_EQ(metadata.gpsAltitude, 12.5);
}

TEST(ShrunkJpeg, SourceWithoutMetadataGetsOrientationOne)
{
    TempDir dir;
    const QString path = dir.writeFile(QStringLiteral("plain.png"), encoded(StillFixtures::halves(40, 20), "PNG"));
    const StillMetadata metadata = metadataOf(ShrunkJpeg::make(QFile::encodeName(path), QStringLiteral("plain.png")));
    EXPECT_EQ(metadata.orientation, 1);
    // The copy gains an orientation but no made-up capture date.
    EXPECT_FALSE(metadata.dateTimeOriginal);
}

TEST(ShrunkJpeg, HeicDecodedThroughLibheif)
{
    const QByteArray original = StillFixtures::heic({2200, 64}, {{"Exif.Photo.DateTimeOriginal", "2024:02:03 04:05:06"}});
    if (original.isEmpty())
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the sample with";
    TempDir dir;
    const QByteArray jpeg = ShrunkJpeg::make(QFile::encodeName(dir.writeFile(QStringLiteral("IMG_2.HEIC"), original)), QStringLiteral("IMG_2.HEIC"));

    const QImage copy = pixelsOf(jpeg);
    // The height is rounded to the nearest pixel: 64 × 2048 / 2200 = 59.58 gives 60.
    EXPECT_EQ(copy.size(), QSize(2048, 60));
    EXPECT_TRUE(isRed(copy.pixel(200, 30)));
    EXPECT_TRUE(isBlue(copy.pixel(1848, 30)));
    EXPECT_EQ(metadataOf(jpeg).dateTimeOriginal, QStringLiteral("2024:02:03 04:05:06"));
}

TEST(ShrunkJpeg, RawDevelopedThroughLibRawAndTurnedByIt)
{
    TempDir dir;
    const QString path = dir.writeFile(QStringLiteral("IMG_3.dng"), StillFixtures::linearDng({120, 40}, 6));
    const QByteArray jpeg = ShrunkJpeg::make(QFile::encodeName(path), QStringLiteral("IMG_3.dng"));

    // LibRaw applies the quarter turn; applying the EXIF orientation again
    // would turn the picture a second time.
    const QImage copy = pixelsOf(jpeg);
    ASSERT_EQ(copy.size(), QSize(40, 120));
    // Developing a RAW changes colour and brightness, so the test asks which channel leads instead
    // of using the fixed limits of isRed and isBlue.
    EXPECT_GT(qRed(copy.pixel(20, 15)), qBlue(copy.pixel(20, 15)));
    EXPECT_GT(qBlue(copy.pixel(20, 105)), qRed(copy.pixel(20, 105)));
    EXPECT_EQ(metadataOf(jpeg).orientation, 1);
    EXPECT_EQ(metadataOf(jpeg).cameraMake, QStringLiteral("Loomvale"));
}

TEST(ShrunkJpeg, FilesThatAreNoStillCantBeRead)
{
    // A JPEG whose frame header claims 60000 by 60000 pixels, far past any
    // camera: decoding it would take gigabytes.
    QByteArray huge = MediaFixtures::tinyJpeg();
    const qsizetype frame = huge.indexOf("\xff\xc0");
    ASSERT_GE(frame, 0);
    // In a baseline frame header the marker and length take two bytes each and the precision one,
    // so height and width are the four bytes from offset 5. 0xea60 is 60000.
    huge.replace(frame + 5, 4, QByteArray("\xea\x60\xea\x60", 4));
    TempDir dir;
    struct Case {
        QString name;
        std::optional<QByteArray> bytes; // absent: no such file
    };
    // Byte strings with zeros need their length given, or they would end at the first zero. In the
    // HEIC row the literal is split after \x18 because the f of "ftyp" is a hex digit and would be
    // read as part of the escape.
    const Case cases[] = {
        {QStringLiteral("notes.jpg"), QByteArray("plain text, not pixels")},
        {QStringLiteral("cut.jpg"), QByteArray("\xff\xd8\xff\xe0", 4)},
        {QStringLiteral("fake.heic"), QByteArray("\0\0\0\x18" "ftypheic", 12)},
        {QStringLiteral("huge.jpg"), huge},
        {QStringLiteral("gone.jpg"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = c.bytes ? dir.writeFile(c.name, *c.bytes) : dir.filePath(c.name);
        try {
            ShrunkJpeg::make(QFile::encodeName(path), c.name);
            ADD_FAILURE() << "made a copy";
        } catch (const SendPrepError &error) {
            // A missing file is reported just like one that can't be decoded, with the name passed
            // in rather than the path.
            EXPECT_EQ(error.code(), SendPrepError::Code::unreadable);
            EXPECT_EQ(error.description(), QStringLiteral("Couldn't read ") + c.name);
        }
    }
}
