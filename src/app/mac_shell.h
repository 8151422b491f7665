#pragma once

#include "app/mac_pane.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class LVAppRoot;
class MacMenu;
class MacSearchHub;
class MacSettingsView;
class QSplitter;
class QStackedWidget;
class WelcomePane;

// The window's content: the sidebar beside a detail area of three panes
// (home, "Search this Mac", settings). Sidebar and settings commands become
// menu commands after the pane has gone home; outside pages open only after
// the user confirms. The sidebar shows only while someone is signed in.
class MacShell : public QWidget {
    Q_OBJECT
public:
    explicit MacShell(LVAppRoot &root, QWidget *parent = nullptr);

    MacPane pane() const { return m_pane; }
    void setPane(MacPane pane);
    // Shows the home pane at once, then posts the word for the home screen.
    void runCommand(const QString &word);
    bool sidebarShown() const;

private:
    void handleSignInChange();
    void openOutside(const QString &name, const QUrl &url);

    LVAppRoot &m_root;
    MacPane m_pane = MacPane::Home;
    std::optional<QUuid> m_searchArchiveId;
    QSplitter *m_split = nullptr;
    MacMenu *m_menu = nullptr;
    QStackedWidget *m_detail = nullptr;
    WelcomePane *m_home = nullptr;
    MacSearchHub *m_hub = nullptr;
    MacSettingsView *m_settings = nullptr;
};
