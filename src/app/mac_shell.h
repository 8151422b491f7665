#pragma once

#include "app/mac_menu.h"
#include "app/mac_pane.h"
#include "app/mac_search_hub.h"
#include "app/mac_settings_view.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class GoogleAuthService;
class HomeController;
class HomeView;
class SheetRouter;
class MacArchiveStore;
class MenuCommands;
class QAction;
class QSplitter;
class QStackedWidget;
class UIApplication;
class UserDefaults;

// The window's content: the sidebar beside a detail area of three panes
// (home, "Search this computer", settings). Sidebar and settings commands become
// menu commands after the pane has gone home; outside pages open only after
// the user confirms. The sidebar shows only while someone is signed in, and
// then unless the user hid it with the sidebar toggle (remembered across runs).
class MacShell : public QWidget {
    Q_OBJECT
public:
    // What the shell and the panes it hosts use; the composition root makes it.
    struct Services {
        MacMenu::Services menu;
        MacSearchHub::Services hub;
        MacSettingsView::Services settings;
        GoogleAuthService &auth;
        HomeController &home;          // the home pane's flows, which outlive the window
        SheetRouter &sheets;           // opens the sheets over the home pane
        MacArchiveStore &archiveStore; // the featured pages, read once at start
        MenuCommands &commands;        // where sidebar and settings commands go
        UIApplication &application;    // opens the outside pages
        UserDefaults &defaults;        // keeps whether the user hid the sidebar
    };

    static inline const QString sidebarHiddenKey = QStringLiteral("LVMac_SidebarHidden");

    explicit MacShell(Services services, QWidget *parent = nullptr);

    MacPane pane() const { return m_pane; }
    void setPane(MacPane pane);
    // Shows the home pane at once, then posts the word for the home screen.
    void runCommand(const QString &word);
    bool sidebarShown() const;
    // The command (Ctrl+Alt+S) that the window puts in its toolbar and its
    // View menu: "Hide Sidebar" while the sidebar shows, else "Show Sidebar";
    // it is offered while someone is signed in.
    QAction *sidebarToggle() const { return m_sidebarToggle; }

private:
    // The sidebar's choice of a pane.
    void choosePane(MacPane pane);
    void handleSignInChange();
    void dropSearchPane();
    void setSidebarWanted(bool wanted);
    void showSidebarIfWanted();
    void openOutside(const QString &name, const QUrl &url);

    Services m_services;
    MacPane m_pane = MacPane::Home;
    std::optional<QUuid> m_searchArchiveId;
    QAction *m_sidebarToggle = nullptr;
    bool m_sidebarWanted = true;
    QSplitter *m_split = nullptr;
    MacMenu *m_menu = nullptr;
    QStackedWidget *m_detail = nullptr;
    HomeView *m_home = nullptr;
    MacSearchHub *m_hub = nullptr;
    MacSettingsView *m_settings = nullptr;
};
