#pragma once

#include "app/mac_menu.h"
#include "app/mac_pane.h"
#include "app/mac_search_hub.h"
#include "app/mac_settings_view.h"
#include "screens/beta/beta_admin_services.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class GoogleAuthService;
class LVSheetFrame;
class MacArchiveStore;
class MenuCommands;
class QSplitter;
class QStackedWidget;
class UIApplication;
class WelcomePane;

// The window's content: the sidebar beside a detail area of three panes
// (home, "Search this computer", settings). Sidebar and settings commands become
// menu commands after the pane has gone home; outside pages open only after
// the user confirms. The sidebar shows only while someone is signed in.
class MacShell : public QWidget {
    Q_OBJECT
public:
    // What the shell and the panes it hosts use; the composition root makes it.
    struct Services {
        MacMenu::Services menu;
        MacSearchHub::Services hub;
        MacSettingsView::Services settings;
        GoogleAuthService &auth;
        BetaAdminServices beta;        // the administrators' sheet and the count of waiting owners
        QSet<QString> adminEmails;     // who gets that sheet
        MacArchiveStore &archiveStore; // the featured pages, read once at start
        MenuCommands &commands;        // where sidebar and settings commands go
        UIApplication &application;    // opens the outside pages
    };

    explicit MacShell(Services services, QWidget *parent = nullptr);

    MacPane pane() const { return m_pane; }
    void setPane(MacPane pane);
    // Shows the home pane at once, then posts the word for the home screen;
    // "beta" opens the administrators' sheet over the window instead.
    void runCommand(const QString &word);
    bool sidebarShown() const;

private:
    void handleSignInChange();
    void openOutside(const QString &name, const QUrl &url);
    bool isAdmin() const;
    void openBetaAdmin();
    // The sidebar's count of owners waiting for approval, for an administrator.
    QCoro::Task<> countPendingRequests();
    void followSession();

    Services m_services;
    MacPane m_pane = MacPane::Home;
    std::optional<QUuid> m_searchArchiveId;
    QSplitter *m_split = nullptr;
    MacMenu *m_menu = nullptr;
    QStackedWidget *m_detail = nullptr;
    WelcomePane *m_home = nullptr;
    MacSearchHub *m_hub = nullptr;
    MacSettingsView *m_settings = nullptr;
    QPointer<LVSheetFrame> m_betaSheet;
};
