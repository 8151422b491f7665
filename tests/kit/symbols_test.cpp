#include "kit/brand_color.h"
#include "kit/brand_button.h"
#include "kit/symbols.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// How many pixels of the image carry any ink.
int inkedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return count;
}

QImage drawnSymbol(QStringView name, int side, qreal ratio)
{
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintSymbol(painter, name, QRectF(0, 0, side, side), BrandColor::ink());
    return image;
}

} // namespace

// The names the screens use, as the design names them, each with a glyph in
// the bundled font.
TEST(Symbols, TheDesignsNamesHaveGlyphs)
{
    const char16_t *names[] = {
        u"xmark", u"checkmark", u"checkmark.circle.fill", u"chevron.up", u"chevron.down", u"magnifyingglass",
        u"gearshape", u"gearshape.fill", u"folder.fill", u"externaldrive.fill", u"photo.on.rectangle.angled",
        u"photo", u"bolt.fill", u"plus.circle.fill", u"pause.circle", u"cloud", u"icloud.and.arrow.up",
        u"icloud.and.arrow.up.fill", u"arrow.right.circle.fill", u"info.circle", u"sparkles", u"envelope",
        u"questionmark.circle", u"ant", u"doc.plaintext", u"lock.shield", u"hand.raised",
        u"exclamationmark.triangle.fill", u"video.fill", u"arrow.up.left.and.arrow.down.right",
    };
    for (const char16_t *name : names)
        EXPECT_TRUE(hasSymbol(name)) << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(hasSymbol(u"no.such.symbol"));
}

// A symbol is a vector glyph: at twice the pixel ratio it covers four times
// the pixels (not an enlarged bitmap), fills its centre solidly, and stays
// inside its box. An unknown name draws nothing.
TEST(Symbols, DrawCrispAtEveryPixelRatio)
{
    const QImage single = drawnSymbol(u"checkmark.circle.fill", 24, 1);
    const QImage doubled = drawnSymbol(u"checkmark.circle.fill", 24, 2);
    const int atOne = inkedPixels(single);
    ASSERT_GT(atOne, 200);
    EXPECT_NEAR(double(inkedPixels(doubled)) / atOne, 4.0, 0.4);
    // The filled disc's rim, a quarter in from the left, is solid ink at both ratios.
    EXPECT_EQ(single.pixelColor(6, 12).rgba(), BrandColor::ink().rgba());
    EXPECT_EQ(doubled.pixelColor(12, 24).rgba(), BrandColor::ink().rgba());
    // The design square keeps a margin: nothing touches the box's edges.
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(single.pixelColor(i, 0).alpha(), 0);
        EXPECT_EQ(single.pixelColor(0, i).alpha(), 0);
    }
    EXPECT_EQ(inkedPixels(drawnSymbol(u"no.such.symbol", 24, 1)), 0);
}

TEST(Symbols, ALabelLeadsItsTextWithTheSymbolInTheTextsColour)
{
    SymbolLabel label;
    label.setText(QStringLiteral("Ready"));
    const int plainWidth = label.sizeHint().width();
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, BrandColor::brandGreen());
    label.setPalette(palette);
    label.setSymbol(QStringLiteral("bolt.fill"));
    EXPECT_EQ(label.text(), u"Ready");
    EXPECT_GT(label.sizeHint().width(), plainWidth);
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, {}, {}, QWidget::DrawChildren);
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < label.indent(); ++x)
            green += image.pixelColor(x, y).rgba() == BrandColor::brandGreen().rgba() ? 1 : 0;
    EXPECT_GT(green, 4);
}
