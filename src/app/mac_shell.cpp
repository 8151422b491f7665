/*
 * Puts the sidebar and a stack of panes side by side and routes what each of them asks for. Every
 * pane change goes through setPane, which builds the search and settings panes when first needed
 * and keeps m_pane, the sidebar and the stack in step. The home pane lives as long as the shell,
 * the settings pane until another is chosen, and the search pane until the user changes or signs
 * out. The picked archive's id is held here, so a new search pane can be given it.
 */
#include "app/mac_shell.h"

#include "app/leaving_page.h"
#include "app/menu_commands.h"
#include "app/sheet_router.h"
#include "google/google_auth_service.h"
#include "invites/mac_archive_store.h"
#include "kit/brand_color.h"
#include "kit/symbols.h"
#include "platform/user_defaults.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_view.h"

#include <QAction>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStackedWidget>

#include <QCoroTask>

namespace {
constexpr int sidebarMinimum = 250;
constexpr int sidebarIdeal = 280;
constexpr int sidebarMaximum = 340;
} // namespace

MacShell::MacShell(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("macShell"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Horizontal);
    // With collapsing off, a drag of the handle stops at the sidebar's minimum and maximum, 250
    // and 340, and cannot squeeze it away. Hiding it is left to the toggle.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    layout->addWidget(m_split);

    m_menu = new MacMenu(m_services.menu);
    m_menu->setMinimumWidth(sidebarMinimum);
    m_menu->setMaximumWidth(sidebarMaximum);
    m_split->addWidget(m_menu);
    m_detail = new QStackedWidget;
    m_detail->setObjectName(QStringLiteral("shellDetail"));
    m_home = new HomeView(m_services.home);
    m_services.sheets.setHost(m_home);
    connect(m_home, &HomeView::leaving, this, &MacShell::openOutside);
    m_detail->addWidget(m_home);
    m_split->addWidget(m_detail);
    // Only the detail area has a stretch factor, so width gained by the window goes there and the
    // sidebar keeps its own.
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({sidebarIdeal, 1100});

    connect(m_menu, &MacMenu::paneChosen, this, &MacShell::choosePane);
    connect(m_menu, &MacMenu::commandChosen, this, &MacShell::runCommand);
    connect(&m_services.auth, &GoogleAuthService::isSignedInChanged, this, &MacShell::handleSignInChange);
    // Nothing of one user's searches stays for the next.
    connect(&m_services.auth, &GoogleAuthService::userIdChanged, this, &MacShell::dropSearchPane);
    connect(&m_services.home, &HomeController::pendingRequestCountChanged, this,
            [this] { m_menu->setPendingRequests(m_services.home.pendingRequestCount()); });

    // The stored flag says hidden and the member says wanted, hence the negation. With nothing
    // stored the sidebar is wanted.
    m_sidebarWanted = !m_services.defaults.boolean(sidebarHiddenKey).value_or(false);
    m_sidebarToggle = new QAction(this);
    m_sidebarToggle->setObjectName(QStringLiteral("toggleSidebar"));
    m_sidebarToggle->setIcon(symbolIcon(QStringLiteral("sidebar.left"), BrandColor::ink()));
    m_sidebarToggle->setToolTip(QStringLiteral("Show or hide the sidebar (Ctrl+Alt+S)"));
    m_sidebarToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    m_sidebarToggle->setShortcutContext(Qt::WindowShortcut);
    addAction(m_sidebarToggle);
    connect(m_sidebarToggle, &QAction::triggered, this, [this] { setSidebarWanted(!m_sidebarWanted); });

    showSidebarIfWanted();
    m_menu->setPendingRequests(m_services.home.pendingRequestCount());
    setPane(MacPane::Home);

    QCoro::connect(m_services.archiveStore.loadFeaturedPaths(), this, [] {});
}

bool MacShell::sidebarShown() const
{
    // Asks whether the sidebar would show if the shell did, so the answer is right even before the
    // window is on screen.
    return m_menu->isVisibleTo(this);
}

void MacShell::setSidebarWanted(bool wanted)
{
    m_sidebarWanted = wanted;
    m_services.defaults.setBoolean(sidebarHiddenKey, !wanted);
    showSidebarIfWanted();
}

// Being signed out hides the sidebar without changing m_sidebarWanted. A user who had it showing
// finds it again after the next sign-in, and one who hid it does not.
void MacShell::showSidebarIfWanted()
{
    const bool signedIn = m_services.auth.isSignedIn();
    const bool shown = signedIn && m_sidebarWanted;
    m_sidebarToggle->setEnabled(signedIn);
    m_sidebarToggle->setText(shown ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar"));
    m_menu->setVisible(shown);
}

void MacShell::setPane(MacPane pane)
{
    m_pane = pane;
    m_menu->setPane(pane);
    // The settings pane is built anew each time it is chosen; the search
    // pane stays, so an archive's search and its picks wait for the user's
    // return.
    if (m_settings && pane != MacPane::Settings) {
        m_detail->removeWidget(m_settings);
        // Deleted later and not at once, because this can run inside a signal of the settings page
        // itself: its sign-out button leads through runCommand to here.
        m_settings->deleteLater();
        m_settings = nullptr;
    }
    switch (pane) {
    case MacPane::Home:
        m_detail->setCurrentWidget(m_home);
        break;
    case MacPane::SearchMac:
        if (!m_hub) {
            // The hub gets a copy of its services, so the shell's own copy can make another one
            // after dropSearchPane.
            m_hub = new MacSearchHub(m_services.hub, m_searchArchiveId);
            connect(m_hub, &MacSearchHub::selectedChanged, this,
                    [this](std::optional<QUuid> id) { m_searchArchiveId = id; });
            connect(m_hub, &MacSearchHub::leaving, this, &MacShell::openOutside);
            // Queued: the pane change deletes the hub that asks for it.
            connect(m_hub, &MacSearchHub::settingsRequested, this, [this] { setPane(MacPane::Settings); },
                    Qt::QueuedConnection);
            m_detail->addWidget(m_hub);
        }
        m_detail->setCurrentWidget(m_hub);
        break;
    case MacPane::Settings:
        if (!m_settings) {
            m_settings = new MacSettingsView(m_services.settings);
            connect(m_settings, &MacSettingsView::commandChosen, this, &MacShell::runCommand);
            connect(m_settings, &MacSettingsView::leaving, this, &MacShell::openOutside);
            m_detail->addWidget(m_settings);
        }
        m_detail->setCurrentWidget(m_settings);
        break;
    }
}

// Unlike setPane, this also closes an archive opened from the home page. runCommand uses setPane
// directly, so a command leaves that archive open.
void MacShell::choosePane(MacPane pane)
{
    setPane(pane);
    // "Home" shows the home page itself, not an archive's page opened from it.
    if (pane == MacPane::Home)
        m_services.home.closeArchive();
}

// Does nothing without a hub, so it may be called twice when the sign-in state and the user id
// change together.
void MacShell::dropSearchPane()
{
    if (!m_hub)
        return;
    m_detail->removeWidget(m_hub);
    m_hub->deleteLater();
    m_hub = nullptr;
    // Cleared before the pane is set again, as the new hub starts from this id. If the search pane
    // is in view when the user changes, a fresh hub with no archive picked takes its place.
    m_searchArchiveId.reset();
    if (m_pane == MacPane::SearchMac)
        setPane(MacPane::SearchMac);
}

void MacShell::runCommand(const QString &word)
{
    setPane(MacPane::Home);
    m_services.commands.post(word);
}

void MacShell::handleSignInChange()
{
    const bool signedIn = m_services.auth.isSignedIn();
    showSidebarIfWanted();
    if (!signedIn) {
        // Home comes first: dropSearchPane builds a new hub if the search pane is still the
        // current one.
        setPane(MacPane::Home);
        dropSearchPane();
    }
}

void MacShell::openOutside(const QString &name, const QUrl &url)
{
    LeavingPage page;
    page.name = name;
    page.url = url;
    confirmLeaving(window(), page, m_services.application);
}
