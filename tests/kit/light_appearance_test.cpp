/*
 * Checks that applying the light appearance replaces a dark desktop palette and installs the
 * brand's style. Each test starts from a dark application palette set by the fixture, applies the
 * appearance, then reads palette colours, renders a field or asks the style for scroll bar
 * geometry. Style and palette belong to the whole application, so the fixture saves them first and
 * restores them after each test.
 */
#include "kit/brand_color.h"
#include "kit/brand_style.h"
#include "kit/light_appearance.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace {

// Starts from a dark desktop's palette, as a dark theme hands it to the
// program, and puts the test program's own style and palette back after.
class LightAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The style is remembered by name, not by pointer, because the application deletes its old
        // style when a new one is set.
        m_styleName = QApplication::style()->name();
        m_palette = QApplication::palette();
        QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        // A theme may hand over a palette for one kind of widget too; the
        // application's own palette wins over it.
        QApplication::setPalette(dark, "QLineEdit");
    }
    // The line edit palette is put back separately, since the palette for one widget class is kept
    // apart from the general one.
    void TearDown() override
    {
        QApplication::setStyle(QStyleFactory::create(m_styleName));
        QApplication::setPalette(m_palette);
        QApplication::setPalette(m_palette, "QLineEdit");
    }

private:
    QString m_styleName;
    QPalette m_palette;
};

TEST_F(LightAppearanceTest, TheBrandsPaletteReplacesADarkThemesInEveryGroup)
{
    LightAppearance::apply(*qApp);
    const QPalette palette = QApplication::palette();
    struct Case {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor expected;
    };
    // Disabled widgets differ in two ways: their texts turn muted, and their base takes the paper
    // colour instead of white, so a disabled field blends into the window.
    const Case cases[] = {
        {QPalette::Active, QPalette::Window, BrandColor::paper()},
        {QPalette::Active, QPalette::WindowText, BrandColor::ink()},
        {QPalette::Active, QPalette::Base, Qt::white},
        {QPalette::Active, QPalette::Text, BrandColor::ink()},
        {QPalette::Active, QPalette::Button, Qt::white},
        {QPalette::Active, QPalette::ButtonText, BrandColor::ink()},
        {QPalette::Active, QPalette::Highlight, BrandColor::brandBlue()},
        {QPalette::Active, QPalette::HighlightedText, Qt::white},
        {QPalette::Active, QPalette::PlaceholderText, BrandColor::muted()},
        {QPalette::Active, QPalette::ToolTipBase, Qt::white},
        {QPalette::Active, QPalette::ToolTipText, BrandColor::ink()},
        {QPalette::Inactive, QPalette::Window, BrandColor::paper()},
        {QPalette::Inactive, QPalette::Base, Qt::white},
        {QPalette::Inactive, QPalette::Highlight, BrandColor::brandBlue()},
        {QPalette::Disabled, QPalette::Window, BrandColor::paper()},
        {QPalette::Disabled, QPalette::WindowText, BrandColor::muted()},
        {QPalette::Disabled, QPalette::Text, BrandColor::muted()},
        {QPalette::Disabled, QPalette::ButtonText, BrandColor::muted()},
        {QPalette::Disabled, QPalette::Base, BrandColor::paper()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(palette.color(c.group, c.role), c.expected) << int(c.group) << " " << int(c.role);
}

TEST_F(LightAppearanceTest, FieldsDrawLightAndScrollBarsSlimWithoutArrows)
{
    LightAppearance::apply(*qApp);
    // The geometry checks below only mean something with the brand's style in place, so the test
    // stops here without it.
    ASSERT_NE(qobject_cast<BrandStyle *>(QApplication::style()), nullptr);

    QLineEdit field;
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(field.palette().color(QPalette::Text), BrandColor::ink());
    field.resize(160, 28);
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    // The image starts black, so a white pixel in the middle can only have been painted by the
    // field. The field has no text that could cover that point.
    image.fill(Qt::black);
    field.render(&image);
    EXPECT_EQ(image.pixelColor(80, 14).rgb(), QColor(Qt::white).rgb());

    QScrollBar bar(Qt::Vertical);
    // With a range of 300 and a page of 100, the handle should take 100 / (300 + 100) of the
    // 400-point track, which is 100 points.
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(bar.sizeHint().width(), 400);
    EXPECT_EQ(bar.sizeHint().width(), BrandStyle::scrollBarExtent);
    QStyleOptionSlider option;
    // This copies the general state and the rectangle from the bar but none of the slider values,
    // so the range, page and position are filled in by hand.
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 300;
    option.pageStep = 100;
    option.sliderPosition = 0;
    QStyle *style = QApplication::style();
    // An empty rectangle for both arrow buttons leaves the whole length to the handle's track.
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar).isEmpty());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar).isEmpty());
    // The handle shows the visible quarter of the content, from the top.
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar),
              QRect(0, 0, BrandStyle::scrollBarExtent, 100));
}

} // namespace
