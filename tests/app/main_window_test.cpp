#include "app/main_window.h"
#include "platform/app_fonts.h"
#include "support/test_paths.h"

#include <QFontInfo>

#include <gtest/gtest.h>

TEST(MainWindow, OpensAtItsDefaultSizeWithTheProgramsTitle)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u"Loomvale");
    EXPECT_EQ(window.size(), QSize(1380, 900));
    EXPECT_EQ(window.minimumSize(), QSize(1080, 720));
    window.resize(800, 600);
    EXPECT_EQ(window.size(), QSize(1080, 720));
}

TEST(AppFonts, BundledFamiliesLoad)
{
    EXPECT_EQ(AppFonts::registerBundled(), 10);
    EXPECT_EQ(AppFonts::titleFamily(), u"Archivo");
    EXPECT_EQ(AppFonts::monoFamily(), u"Space Mono");
    EXPECT_EQ(QFontInfo(AppFonts::mono(12, QFont::Bold)).family(), u"Space Mono");
}

TEST(MainWindow, ASecondStartOpensAtTheLastSize)
{
    IsolatedDefaults defaults;
    {
        MainWindow window;
        window.show();
        window.resize(1200, 800);
        window.saveGeometryTo(defaults.defaults());
    }
    MainWindow window;
    window.restoreGeometryFrom(defaults.defaults());
    window.show();
    EXPECT_EQ(window.size(), QSize(1200, 800));

    MainWindow fresh;
    fresh.restoreGeometryFrom(IsolatedDefaults().defaults());
    EXPECT_EQ(fresh.size(), QSize(1380, 900));
}
