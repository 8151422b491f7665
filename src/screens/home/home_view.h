#pragma once

#include "model/archive.h"
#include "screens/home/home_sheets.h"

#include <QUrl>
#include <QWidget>

class ClaimBanner;
class ContributorCard;
class HomeArchivesCard;
class HomeController;
class HomeLanding;
class HomeStatusItems;
class InvitationCard;
class HomeSideMenu;
class MenuButton;
class QLabel;
class QStackedWidget;
class UpdateBanner;

// The home pane: signed out, the dark landing (`HomeLanding`); signed in, the
// toolbar's status items over the page with the welcome, a pending
// invitation, the archive waiting to be claimed and the archives, in a
// centred column, or in its place one archive's detail page. The update
// banner leads either page. The sheets it asks for open over it through the
// window's sheet router.
class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(HomeController &controller, QWidget *parent = nullptr);

Q_SIGNALS:
    // An outside page to open once the user agrees (the update banner's).
    void leaving(const QString &name, const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildPage();
    void refresh();
    void refreshInvitation();
    void refreshBanners();
    void openUpdatePage();
    void refreshArchives();
    void refreshMenu();
    void showArchivePage();

    HomeController &m_controller;
    QWidget *m_toolbar = nullptr;
    MenuButton *m_menuButton = nullptr;
    HomeSideMenu *m_sideMenu = nullptr;
    QStackedWidget *m_stack = nullptr;
    HomeLanding *m_landing = nullptr;
    QWidget *m_page = nullptr;
    UpdateBanner *m_pageUpdate = nullptr;
    QWidget *m_detail = nullptr; // the archive detail page while one shows
    QLabel *m_welcome = nullptr;
    InvitationCard *m_pageInvitation = nullptr;
    ClaimBanner *m_claim = nullptr;
    HomeArchivesCard *m_archivesCard = nullptr;
    ContributorCard *m_contributorCard = nullptr;
};
