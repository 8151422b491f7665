#pragma once

#include "model/archive.h"
#include "screens/home/home_sheets.h"

#include <QWidget>

class ContributorCard;
class FillButton;
class HomeArchivesCard;
class HomeController;
class HomeStatusItems;
class InvitationCard;
class HomeSideMenu;
class MenuButton;
class QLabel;
class QStackedWidget;

// The home pane: signed out, the dark landing with the brand, a pending
// invitation and the Google sign-in; signed in, the toolbar's status items
// over the page with the welcome, a pending invitation and the archives.
// It opens the sheets its controller asks for through their factories and
// tells the controller when each closes.
class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(HomeController &controller, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildLanding();
    QWidget *buildPage();
    void refresh();
    void refreshInvitation();
    void refreshArchives();
    void refreshMenu();
    void present(const HomeSheetRequest &request);

    HomeController &m_controller;
    QWidget *m_toolbar = nullptr;
    MenuButton *m_menuButton = nullptr;
    HomeSideMenu *m_sideMenu = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_landing = nullptr;
    InvitationCard *m_landingInvitation = nullptr;
    FillButton *m_signIn = nullptr;
    QLabel *m_signInError = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_welcome = nullptr;
    InvitationCard *m_pageInvitation = nullptr;
    HomeArchivesCard *m_archivesCard = nullptr;
    ContributorCard *m_contributorCard = nullptr;
};
