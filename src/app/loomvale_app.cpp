#include "app/loomvale_app.h"

#include "app/app_root.h"
#include "app/mac_shell.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "kit/light_appearance.h"
#include "platform/app_config.h"
#include "platform/app_fonts.h"
#include "platform/secret_service_keychain.h"
#include "platform/ui_application.h"
#include "platform/user_defaults.h"
#include "screens/beta/lv_pause_gate.h"
#include "screens/safety/lv_terms_gate.h"
#include "kit/folder_picker.h"

#include <QCoroTask>

LoomvaleMacApp::LoomvaleMacApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Loomvale"));
    setOrganizationName(QStringLiteral("Loomvale"));
    setApplicationDisplayName(QStringLiteral("Loomvale"));
    setDesktopFileName(QStringLiteral("loomvale"));
    setQuitOnLastWindowClosed(true);
    LightAppearance::apply(*this);
}

LoomvaleMacApp::~LoomvaleMacApp()
{
    // The window's screens hold the services; they go first.
    m_window.reset();
    m_root.reset();
}

int LoomvaleMacApp::run()
{
    // The desktop entry opens the program with the link it was asked to open.
    const QStringList args = arguments();
    const std::optional<QString> link = args.size() > 1 ? std::optional(args.at(1)) : std::nullopt;
    m_instance = std::make_unique<SingleInstance>();
    if (m_instance->forwardToRunning(link))
        return 0;

    AppFonts::registerBundled();
    m_defaults = std::make_unique<UserDefaults>();
    m_keychain = std::make_unique<SecretServiceKeychain>();
    MacSources::Dependencies sources{.defaults = *m_defaults};
    // The folder picker opens as a sheet of the window.
    sources.pickFolders = [this] { return pickFoldersToSearch(m_window.get()); };
    m_root = std::make_unique<LVAppRoot>(RootPlatform{
        .defaults = *m_defaults,
        .keychain = *m_keychain,
        .config = AppConfig::shared(),
        .application = UIApplication::shared(),
        .clock = SystemClock::instance(),
        .sources = sources,
    });

    m_window = std::make_unique<MainWindow>();
    // The paused screen covers everything, the consent screen included.
    auto *shell = new MacShell(m_root->shellServices());
    m_window->setCentralWidget(
        new LVPauseGate(m_root->pauseGate(), new LVTermsGate(m_root->consentServices(), shell)));
    m_window->offerSidebarToggle(shell->sidebarToggle());
    m_window->guardWorkOf(*m_root);
    m_window->restoreGeometryFrom(*m_defaults);
    connect(m_instance.get(), &SingleInstance::activationRequested, m_window.get(), &MainWindow::bringForward);
    connect(m_instance.get(), &SingleInstance::linkReceived, m_root.get(), &LVAppRoot::openLink);
    connect(this, &QCoreApplication::aboutToQuit, this, [this] {
        m_window->saveGeometryTo(*m_defaults);
        m_defaults->sync();
    });
    m_window->show();
    // Opened once the stored session is restored and nothing covers the window.
    if (link)
        m_root->openLink(*link);
    QCoro::connect(m_root->start(), this, [] {});
    return exec();
}
