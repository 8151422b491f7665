#include "app/loomvale_app.h"

#include "platform/app_fonts.h"

#include <QMainWindow>

LoomvaleMacApp::LoomvaleMacApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Loomvale"));
    setOrganizationName(QStringLiteral("Loomvale"));
    setApplicationDisplayName(QStringLiteral("Loomvale"));
    setQuitOnLastWindowClosed(true);
    AppFonts::registerBundled();

    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(QStringLiteral("Loomvale"));
    m_window->setMinimumSize(minimumWindowSize);
    m_window->resize(defaultWindowSize);
}

LoomvaleMacApp::~LoomvaleMacApp() = default;

int LoomvaleMacApp::run()
{
    m_window->show();
    return exec();
}
