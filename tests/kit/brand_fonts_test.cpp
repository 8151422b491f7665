/*
 * Checks that the brand font helpers give fonts sized in pixels and that the bundled faces cover
 * the scripts names are written in. The second test registers the faces, resolves each font to a
 * raw face for one script, then asks that face for every sample letter.
 */
#include "kit/brand_fonts.h"
#include "platform/app_fonts.h"

#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

TEST(BrandFonts, SizesAreDeviceIndependentPixels)
{
    for (int size : {9, 12, 14, 22}) {
        EXPECT_EQ(QFontInfo(BrandFonts::archivo(size, QFont::DemiBold)).pixelSize(), size);
        EXPECT_EQ(QFontInfo(BrandFonts::spaceMono(size)).pixelSize(), size);
    }
}

// A name in any of these scripts is drawn by one bundled face throughout, so
// a Polish or Vietnamese word never switches typeface mid-word.
TEST(BrandFonts, BundledFacesCoverLatinExtendedVietnameseGreekAndCyrillic)
{
    // Asserted rather than expected: without the bundled faces the lookups below would report
    // whatever fonts the machine has.
    ASSERT_EQ(AppFonts::registerBundled(), 10);
    struct Case {
        QFont font;
        QFontDatabase::WritingSystem script;
        const char16_t *letters;
        const char *family;
    };
    const Case cases[] = {
        {BrandFonts::archivo(14), QFontDatabase::Latin, u"ŁłśżźćńęąŘřžťůĎďČčĚěŒœ", "Archivo"},
        {BrandFonts::archivo(14), QFontDatabase::Vietnamese, u"ơƠưƯđĐệỆấẤữỮ", "Archivo"},
        {BrandFonts::archivo(14), QFontDatabase::Greek, u"ΑαΒβΓγΔδΩωάέήίόύώ", "Inter"},
        {BrandFonts::archivo(14), QFontDatabase::Cyrillic, u"АаБбЖжЩщЫыЁёЇїЄєЎў", "Inter"},
        {BrandFonts::spaceMono(12), QFontDatabase::Latin, u"ŁłśżźŘřžťůČčĚě", "Space Mono"},
        {BrandFonts::spaceMono(12), QFontDatabase::Vietnamese, u"ơưđệấữ", "Space Mono"},
        {BrandFonts::spaceMono(12), QFontDatabase::Greek, u"ΑαΒβΓγΩω", "JetBrains Mono"},
        {BrandFonts::spaceMono(12), QFontDatabase::Cyrillic, u"АаБбЖжЩщЫыЁё", "JetBrains Mono"},
    };
    for (const Case &c : cases) {
        // The script steers the choice: the same Archivo request resolves to Archivo for Latin but
        // to Inter for Cyrillic.
        const QRawFont raw = QRawFont::fromFont(c.font, c.script);
        SCOPED_TRACE(c.family);
        EXPECT_EQ(raw.familyName(), QString::fromLatin1(c.family));
        // Letters are walked by UTF-16 unit, which works because no sample letter needs a
        // surrogate pair.
        for (QChar letter : QStringView(c.letters))
            EXPECT_TRUE(raw.supportsCharacter(letter)) << QString(letter).toStdString();
    }
}

} // namespace
