#include "kit/brand_color.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char16_t *text;
    int red, green, blue, alpha;
};

TEST(BrandColor, HexRuleReadsSixAndEightDigitTextsAndGivesBlackOtherwise)
{
    const HexCase cases[] = {
        {u"2E6CB8", 46, 108, 184, 255},
        {u"#2E6CB8", 46, 108, 184, 255},
        {u"2e6cb8", 46, 108, 184, 255},
        {u" 2E6CB8\n", 46, 108, 184, 255},
        {u"«2E6CB8»", 46, 108, 184, 255},
        {u"802E6CB8", 46, 108, 184, 128},
        // A 0x prefix is skipped but still counts towards the length.
        {u"0x2E6CB8", 46, 108, 184, 0},
        // A trailing combining mark is kept and makes no extra character.
        {u"2E6CB8\u0301", 46, 108, 184, 255},
        {u"FFF", 0, 0, 0, 255},
        {u"", 0, 0, 0, 255},
        {u"#!? \t", 0, 0, 0, 255},
        {u"GGGGGG", 0, 0, 0, 255},
        // Digits stop at the first other character; the length still decides.
        {u"2E6CBZ", 0x02, 0xE6, 0xCB, 255},
        {u"2E6CB8FF00", 0, 0, 0, 255},
        {u"\u0663E6CB8", 0, 0, 0, 255}, // an Arabic-Indic digit is alphanumeric, not hex
    };
    for (const HexCase &c : cases) {
        const QColor color = BrandColor::fromHex(QStringView(c.text));
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(color, color.toRgb()); // an RGB colour, not another model
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        EXPECT_EQ(color.alpha(), c.alpha);
    }
}

TEST(BrandColor, PaletteConstantsAreTheirTextsReadByTheHexRule)
{
    struct Constant {
        const QColor &(*get)();
        const char16_t *hex;
    };
    const Constant constants[] = {
        {BrandColor::paper, u"F7F3EA"},     {BrandColor::card, u"FFFFFF"},      {BrandColor::muted, u"8A7E86"},
        {BrandColor::ink, u"0C0E1F"},       {BrandColor::night, u"14161F"},     {BrandColor::brandRed, u"9E2E3E"},
        {BrandColor::brandBlue, u"2E6CB8"}, {BrandColor::brandGreen, u"43A65B"}, {BrandColor::brandGold, u"F1C43E"},
        {BrandColor::hairline, u"E6E0D3"}, {BrandColor::mutedOnDark, u"ABA1A4"},
    };
    for (const Constant &c : constants) {
        SCOPED_TRACE(QString::fromUtf16(c.hex).toStdString());
        EXPECT_EQ(c.get(), BrandColor::fromHex(QStringView(c.hex)));
        EXPECT_EQ(&c.get(), &c.get()) << "made once";
        EXPECT_EQ(c.get().alpha(), 255);
    }
    EXPECT_EQ(BrandColor::brandBlue(), QColor(46, 108, 184));
}

TEST(BrandColor, ContrastRatioFollowsTheRelativeLuminance)
{
    const struct {
        QColor a;
        QColor b;
        qreal ratio;
    } cases[] = {
        {Qt::white, Qt::black, 21},
        {Qt::black, Qt::white, 21},
        {BrandColor::ink(), BrandColor::ink(), 1},
        {BrandColor::brandBlue(), Qt::white, 5.31},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(BrandColor::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
}

// Small secondary text on the dark grounds (ink to night) keeps well above
// the 4.5:1 body text needs; muted itself only just clears it there.
TEST(BrandColor, SecondaryTextOnTheDarkGroundsReadsClearly)
{
    for (const QColor &ground : {BrandColor::ink(), BrandColor::night()}) {
        EXPECT_GE(BrandColor::contrastRatio(BrandColor::mutedOnDark(), ground), 7.0);
        EXPECT_LT(BrandColor::contrastRatio(BrandColor::muted(), ground), 5.0);
    }
}

} // namespace
