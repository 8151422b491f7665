#include "search/raw_decoder.h"
#include "search/still_fixtures.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {
// What the sensor data develops to is red and blue halves; the embedded
// previews here are green, so each result tells where it came from.
QImage greenPreview(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image;
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 150 && qRed(pixel) < 100 && qBlue(pixel) < 100;
}
} // namespace

TEST(RawDecoder, ViewingTakesTheEmbeddedPreviewOnlyWhenItIsSharpEnough)
{
    const QSize sensor(120, 80);
    struct Case {
        const char *name;
        QSize preview; // empty: none embedded
        int longSide;
        bool fromPreview;
        QSize size;
    };
    const Case cases[] = {
        // A JPEG preview decodes at the smallest scale that still reaches the side.
        {"preview larger than asked", {60, 40}, 40, true, {45, 30}},
        {"preview smaller than asked", {60, 40}, 100, false, {120, 80}},
        {"preview as large as the sensor, asked for more", {120, 80}, 400, true, {120, 80}},
        {"preview of another shape", {120, 60}, 40, false, {60, 40}},
        {"no preview", {}, 40, false, {60, 40}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage preview = c.preview.isEmpty() ? QImage() : greenPreview(c.preview);
        const QString path = dir.writeFile(QStringLiteral("IMG.dng"), StillFixtures::bayerDng(sensor, preview));
        const std::optional<QImage> image = RawDecoder::decodeForViewing(path, c.longSide);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.size);
        const QPoint left(image->width() / 4, image->height() / 2);
        EXPECT_EQ(isGreen(image->pixel(left)), c.fromPreview);
        if (!c.fromPreview) {
            EXPECT_GT(qRed(image->pixel(left)), qBlue(image->pixel(left)));
        }
    }
}

TEST(RawDecoder, EmbeddedPreviewIsTurnedAsTheSensorDataIs)
{
    // Orientation 6: shown a quarter turn clockwise, so the stored top (green
    // here) comes out on the right.
    QImage preview = greenPreview({120, 80});
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            preview.setPixel(x, y, qRgb(255, 255, 255));
    TempDir dir;
    const QString path = dir.writeFile(QStringLiteral("IMG.dng"), StillFixtures::bayerDng({120, 80}, preview, 6));
    const std::optional<QImage> image = RawDecoder::decodeForViewing(path, 120);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(80, 120));
    EXPECT_TRUE(isGreen(image->pixel(70, 60)));
    EXPECT_FALSE(isGreen(image->pixel(10, 60)));
    // The copies that are sent are always developed from the sensor data.
    const std::optional<QImage> developed = RawDecoder::decode(path, 120);
    ASSERT_TRUE(developed);
    EXPECT_FALSE(isGreen(developed->pixel(70, 60)));
}
