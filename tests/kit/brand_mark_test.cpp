/*
 * Renders the round mark into transparent images and probes single pixels to check its colours,
 * gaps and dark variant. One helper draws at a given size and pixel ratio, the other turns a
 * radius on the 120-unit design grid into a pixel, so the same probes serve every image size. The
 * last test checks the widgets' sizes and the number of rings without drawing.
 */
#include "kit/brand_color.h"
#include "kit/brand_mark.h"
#include "kit/loomvale_mark.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The mark drawn into a transparent image of `size` points at a pixel ratio.
QImage drawn(qreal size, qreal ratio, bool onDark)
{
    LoomvaleMark mark(size, onDark);
    QImage image((QSizeF(size, size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so that the mark paints in points and still fills the image: 34 points
    // at ratio 2 cover 68 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    mark.render(&image);
    return image;
}

// The colour at `gridRadius` units right of the centre, on the design grid.
QColor at(const QImage &image, qreal gridRadius)
{
    // A 240-pixel image has 2 pixels per unit, so radius 27 is read at x = 120 + 54 = 174.
    const qreal pixelsPerUnit = image.width() / 120.0;
    const int x = int(image.width() / 2.0 + gridRadius * pixelsPerUnit);
    return image.pixelColor(x, image.height() / 2);
}

TEST(BrandMark, RingsAndDiscsLieWhereTheGridPutsThemAtAnySizeAndRatio)
{
    struct Probe {
        qreal radius;
        QColor color; // invalid: nothing drawn there
    };
    const Probe probes[] = {
        {0, BrandColor::brandGold()},
        {13, BrandColor::brandRed()},
        {21.5, QColor()},
        {27, BrandColor::fromHex(u"7B3B9E")},
        {36, BrandColor::brandBlue()},
        {45, BrandColor::brandGreen()},
        {54, BrandColor::brandGold()},
        {58.5, QColor()},
    };
    for (qreal size : {28.0, 34.0, 120.0}) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = drawn(size, ratio, false);
            ASSERT_EQ(image.width(), qRound(size * ratio));
            // Of the six combinations only size 120 reaches 100 pixels, so the smaller images
            // check just radii 0 and 13.
            for (const Probe &probe : probes) {
                // Thin rings and the gaps between them only show cleanly where
                // they span whole pixels.
                if (probe.radius >= 20 && size * ratio < 100)
                    continue;
                SCOPED_TRACE(testing::Message() << "size " << size << " ratio " << ratio << " radius " << probe.radius);
                const QColor got = at(image, probe.radius);
                // The colour comparison leaves out alpha; the gaps are checked by alpha alone,
                // since a transparent pixel has no colour to compare.
                if (probe.color.isValid())
                    EXPECT_EQ(got.rgb(), probe.color.rgb());
                else
                    EXPECT_EQ(got.alpha(), 0);
            }
        }
    }
}

TEST(BrandMark, OnDarkChangesOnlyTheCentreDisc)
{
    const QImage light = drawn(120, 1, false);
    const QImage dark = drawn(120, 1, true);
    EXPECT_EQ(at(dark, 13).rgb(), BrandColor::fromHex(u"C13A48").rgb());
    EXPECT_EQ(at(light, 13).rgb(), BrandColor::brandRed().rgb());
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            // Half a pixel is added to measure from the pixel's centre: pixel (60, 60) lies 0.5
            // off the middle on both axes.
            const qreal dx = x + 0.5 - 60, dy = y + 0.5 - 60;
            const qreal r = std::sqrt(dx * dx + dy * dy);
            if (r > 19.5) {
                // An assertion ends the test at the first difference instead of reporting
                // thousands of pixels.
                ASSERT_EQ(light.pixel(x, y), dark.pixel(x, y)) << x << "," << y;
            }
        }
}

TEST(BrandMark, TakesTheSquareOfItsSize)
{
    EXPECT_EQ(LoomvaleMark(28).size(), QSize(28, 28));
    EXPECT_EQ(LVMark(34, true).sizeHint(), QSize(34, 34));
    EXPECT_EQ(BrandMark::rings().size(), 4);
}

} // namespace
