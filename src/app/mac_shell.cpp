#include "app/mac_shell.h"

#include "app/leaving_page.h"
#include "app/menu_commands.h"
#include "app/welcome_pane.h"
#include "gates/beta_gate.h"
#include "google/google_auth_service.h"
#include "invites/mac_archive_store.h"
#include "kit/lv_sheet_frame.h"
#include "model/admin_emails.h"
#include "platform/account_session.h"
#include "screens/beta/beta_admin_view.h"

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
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    layout->addWidget(m_split);

    m_menu = new MacMenu(m_services.menu);
    m_menu->setMinimumWidth(sidebarMinimum);
    m_menu->setMaximumWidth(sidebarMaximum);
    m_split->addWidget(m_menu);
    m_detail = new QStackedWidget;
    m_detail->setObjectName(QStringLiteral("shellDetail"));
    m_home = new WelcomePane(m_services.auth);
    m_detail->addWidget(m_home);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({sidebarIdeal, 1100});

    connect(m_menu, &MacMenu::paneChosen, this, &MacShell::setPane);
    connect(m_menu, &MacMenu::commandChosen, this, &MacShell::runCommand);
    connect(&m_services.auth, &GoogleAuthService::isSignedInChanged, this, &MacShell::handleSignInChange);
    connect(&m_services.auth, &GoogleAuthService::sessionNumberChanged, this, &MacShell::followSession);

    // The home pane is the sign-in until the main screen lands, so a
    // signed-in user starts on the search hub.
    const bool signedIn = m_services.auth.isSignedIn();
    m_menu->setVisible(signedIn);
    setPane(signedIn ? MacPane::SearchMac : MacPane::Home);

    QCoro::connect(m_services.archiveStore.loadFeaturedPaths(), this, [] {});
    QCoro::connect(countPendingRequests(), this, [] {});
}

bool MacShell::sidebarShown() const
{
    return m_menu->isVisibleTo(this);
}

void MacShell::setPane(MacPane pane)
{
    m_pane = pane;
    m_menu->setPane(pane);
    // The search and settings panes are built anew each time they are chosen.
    if (m_hub && pane != MacPane::SearchMac) {
        m_detail->removeWidget(m_hub);
        m_hub->deleteLater();
        m_hub = nullptr;
    }
    if (m_settings && pane != MacPane::Settings) {
        m_detail->removeWidget(m_settings);
        m_settings->deleteLater();
        m_settings = nullptr;
    }
    switch (pane) {
    case MacPane::Home:
        m_detail->setCurrentWidget(m_home);
        break;
    case MacPane::SearchMac:
        if (!m_hub) {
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

void MacShell::runCommand(const QString &word)
{
    if (word == u"beta") {
        openBetaAdmin();
        return;
    }
    setPane(MacPane::Home);
    m_services.commands.post(word);
}

void MacShell::handleSignInChange()
{
    const bool signedIn = m_services.auth.isSignedIn();
    m_menu->setVisible(signedIn);
    if (!signedIn)
        setPane(MacPane::Home);
    else if (m_pane == MacPane::Home)
        setPane(MacPane::SearchMac);
}

void MacShell::openOutside(const QString &name, const QUrl &url)
{
    LeavingPage page;
    page.name = name;
    page.url = url;
    confirmLeaving(window(), page, m_services.application);
}

bool MacShell::isAdmin() const
{
    const std::optional<QString> email = m_services.auth.userEmail();
    return m_services.auth.isSignedIn() && email && isAdminEmail(*email, m_services.adminEmails);
}

// Only an administrator gets the sheet; the backend refuses everyone else's
// reads and writes of it anyway.
void MacShell::openBetaAdmin()
{
    if (!isAdmin())
        return;
    if (m_betaSheet) {
        m_betaSheet->raise();
        return;
    }
    m_betaSheet = BetaAdminView::present(window(), m_services.beta);
    connect(m_betaSheet, &QDialog::finished, this, [this] { QCoro::connect(countPendingRequests(), this, [] {}); });
}

QCoro::Task<> MacShell::countPendingRequests()
{
    if (!isAdmin()) {
        m_menu->setPendingRequests(0);
        co_return;
    }
    QPointer<MacShell> self(this);
    const quint64 session = m_services.beta.session.sessionNumber();
    const QList<BetaGate::AccessRequest> requests = co_await m_services.beta.gate.pendingRequests();
    if (self && m_services.beta.session.sessionNumber() == session)
        m_menu->setPendingRequests(int(requests.size()));
}

// The sheet and the count belong to the session they were made in.
void MacShell::followSession()
{
    if (m_betaSheet)
        m_betaSheet->reject();
    QCoro::connect(countPendingRequests(), this, [] {});
}
