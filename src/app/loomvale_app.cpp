#include "app/loomvale_app.h"

#include "app/main_window.h"
#include "platform/app_fonts.h"

LoomvaleMacApp::LoomvaleMacApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Loomvale"));
    setOrganizationName(QStringLiteral("Loomvale"));
    setApplicationDisplayName(QStringLiteral("Loomvale"));
    setQuitOnLastWindowClosed(true);
    AppFonts::registerBundled();
    m_window = std::make_unique<MainWindow>();
}

LoomvaleMacApp::~LoomvaleMacApp() = default;

int LoomvaleMacApp::run()
{
    m_window->show();
    return exec();
}
