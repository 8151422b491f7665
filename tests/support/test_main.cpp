#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs inside a Qt application on the offscreen platform, so
// widgets can be created and driven without a display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LoomvaleTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
