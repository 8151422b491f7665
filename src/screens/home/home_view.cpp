/*
 * Assembles the home pane and keeps it in step with the controller and the account, archive and
 * username services. The constructor builds the toolbar, a stack of landing and page, and the side
 * menu over them, then connects the change signals to the refresh methods. Those read the current
 * state afresh instead of taking it from the signal, so they can run in any order and repeatedly
 * once the widgets exist. Clicks go the other way, to the controller, mostly as command words, and
 * the view changes when the controller's signals come back.
 */
#include "screens/home/home_view.h"

#include "account/username_service.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/loomvale_mark.h"
#include "kit/page_text.h"
#include "model/archive_manager.h"
#include "screens/archive/archive_detail_view.h"
#include "screens/home/home_archive_cards.h"
#include "screens/home/home_banners.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_landing.h"
#include "screens/home/home_text.h"
#include "screens/home/invitation_card.h"
#include "screens/home/scan_phone_too_card.h"
#include "screens/home/side_menu.h"
#include "screens/home/status_items.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>


namespace {
// A line of the page stays readable on a wide window.
constexpr int kPageWidth = 720;
const QString kBetaPageName = QStringLiteral("the Loomvale beta page");
} // namespace

// Every widget must exist before the closing showArchivePage call, because that runs the whole
// chain of refreshes and they use the members without null checks.
HomeView::HomeView(HomeController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeView"));
    BrandColor::paintPaper(this);
    const HomeServices &s = m_controller.services();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("homeToolbar"));
    auto *bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(16, 6, 16, 0);
    m_menuButton = new MenuButton;
    // Only asks the controller for the change; the menu itself moves in refreshMenu, on
    // menuOpenChanged.
    connect(m_menuButton, &QAbstractButton::clicked, this,
            [this] { m_controller.setMenuOpen(!m_controller.menuOpen()); });
    bar->addWidget(m_menuButton);
    bar->addStretch();
    auto *status = new HomeStatusItems(s.uploads, s.ledger, m_controller.hasScreen(HomeSheet::Notifications));
    connect(status, &HomeStatusItems::uploadsChosen, this,
            [this] { m_controller.choose(QStringLiteral("uploads")); });
    connect(status, &HomeStatusItems::notificationsChosen, this,
            [this] { m_controller.choose(QStringLiteral("notifications")); });
    bar->addWidget(status);
    outer->addWidget(m_toolbar);

    m_stack = new QStackedWidget;
    m_landing = new HomeLanding(m_controller);
    connect(m_landing, &HomeLanding::updateChosen, this, &HomeView::openUpdatePage);
    m_page = buildPage();
    m_stack->addWidget(m_landing);
    m_stack->addWidget(m_page);
    outer->addWidget(m_stack, 1);
    // Created after the toolbar and the stack, so it lies above them. It is in no layout;
    // resizeEvent gives it its size.
    m_sideMenu = new HomeSideMenu(m_controller, this);
    connect(&m_controller, &HomeController::menuOpenChanged, this, &HomeView::refreshMenu);
    connect(&m_controller, &HomeController::pendingRequestCountChanged, this, &HomeView::refreshMenu);

    connect(&m_controller, &HomeController::shownArchiveChanged, this, &HomeView::showArchivePage);
    connect(&m_controller, &HomeController::pendingInvitationChanged, this, &HomeView::refreshInvitation);
    connect(&m_controller, &HomeController::updateAvailableChanged, this, &HomeView::refreshBanners);
    connect(&m_controller, &HomeController::claimableInviteChanged, this, &HomeView::refreshBanners);
    // The list compiles only while both signals have the same signature; one with other parameters
    // needs its own connect.
    for (auto signal : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::displayNameChanged})
        connect(&s.auth, signal, this, &HomeView::refresh);
    connect(&s.usernames, &UsernameService::currentUsernameChanged, this, &HomeView::refresh);
    connect(&s.archives, &ArchiveManager::myArchivesChanged, this, &HomeView::refreshArchives);
    connect(&s.archives, &ArchiveManager::joinedArchivesChanged, this, &HomeView::refreshArchives);
    // Also the first fill of the pane, since it ends in refresh. An archive already chosen in the
    // controller is shown from the start.
    showArchivePage();
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The menu covers the whole pane, toolbar included, and no layout would make it follow a new
    // size.
    m_sideMenu->setGeometry(rect());
}

void HomeView::refreshMenu()
{
    m_menuButton->setBadge(HomeText::badge(m_controller.pendingRequestCount()));
    // The sign-in is tested as well, so a menu that was open at sign-out closes through refresh
    // even while the controller still reports it open.
    m_sideMenu->setOpen(m_controller.menuOpen() && m_controller.services().auth.isSignedIn());
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sent at each showing, not just the first: the view keeps no record of earlier ones.
    m_controller.firstShown();
}

// Fills the members the refresh methods use and returns the scroll area without a parent; the
// stack takes it over. The order of the addWidget calls is the order on the page from top to
// bottom.
QWidget *HomeView::buildPage()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("homePage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *centred = new QHBoxLayout(content);
    centred->setContentsMargins(24, 12, 24, 24);
    auto *holder = new QWidget;
    holder->setMaximumWidth(kPageWidth);
    centred->addWidget(holder);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_pageUpdate = new UpdateBanner;
    connect(m_pageUpdate, &QPushButton::clicked, this, &HomeView::openUpdatePage);
    column->addWidget(m_pageUpdate);

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(new LoomvaleMark(64), 0, Qt::AlignHCenter);
    header->addWidget(loomvaleTitle(26, 2, BrandColor::ink()), 0, Qt::AlignHCenter);
    m_welcome = pageText(QString(), BrandFonts::subheadline(), BrandColor::muted());
    m_welcome->setObjectName(QStringLiteral("homeWelcome"));
    m_welcome->setAlignment(Qt::AlignCenter);
    // Without this the label would guess the format, and a display name that contains tags would
    // be drawn as rich text.
    m_welcome->setTextFormat(Qt::PlainText);
    header->addWidget(m_welcome, 0, Qt::AlignHCenter);
    column->addLayout(header);

    // The phone service is optional. Without it the card is not built at all, so no other method
    // may count on it.
    if (m_controller.services().phone) {
        auto *offer = new ScanPhoneTooCard;
        offer->setVisible(false);
        connect(offer, &ScanPhoneTooCard::scanRequested, &m_controller, &HomeController::scanPhoneOffer);
        connect(offer, &ScanPhoneTooCard::closeRequested, &m_controller, &HomeController::dismissPhoneOffer);
        // The card is the connection's context, so the connection ends when the card is destroyed.
        connect(&m_controller, &HomeController::phoneOfferChanged, offer, [this, offer] {
            const std::optional<PhoneSetup::Offer> &waiting = m_controller.phoneOffer();
            // The offer is filled in before the card becomes visible. When none waits the card is
            // only hidden, without touching its old content.
            if (waiting)
                offer->setOffer(*waiting);
            offer->setVisible(waiting.has_value());
        });
        column->addWidget(offer);
    }

    m_pageInvitation = new InvitationCard(InvitationCard::Ground::light);
    connect(m_pageInvitation, &InvitationCard::joinChosen, this,
            [this] { m_controller.choose(QStringLiteral("join")); });
    column->addWidget(m_pageInvitation);

    m_claim = new ClaimBanner;
    connect(m_claim, &ClaimBanner::claimChosen, &m_controller, &HomeController::claim);
    column->addWidget(m_claim);

    m_archivesCard = new HomeArchivesCard(m_controller);
    column->addWidget(m_archivesCard);
    m_contributorCard = new ContributorCard(m_controller);
    column->addWidget(m_contributorCard);
    // Takes up the spare height, so the cards stay together at the top of a tall window.
    column->addStretch();
    // Called once the content has its layout, as QScrollArea requires; the scroll area owns the
    // content from here on.
    scroll->setWidget(content);
    return scroll;
}

// The full update, for changes of sign-in or name and after the archive page changes. The banners
// are covered too, because refreshArchives ends by refreshing them.
void HomeView::refresh()
{
    const HomeServices &s = m_controller.services();
    const bool signedIn = s.auth.isSignedIn();
    m_toolbar->setVisible(signedIn);
    // Signed out, the landing wins even over an open archive page. That page stays in the stack
    // and shows again after a sign-in, unless it was closed in between.
    m_stack->setCurrentWidget(signedIn ? (m_detail ? m_detail : m_page) : m_landing);
    m_welcome->setText(HomeText::welcome(s.usernames.displayName()));
    m_welcome->setVisible(signedIn);
    refreshInvitation();
    refreshArchives();
    refreshMenu();
}

void HomeView::refreshInvitation()
{
    const std::optional<QString> code = m_controller.pendingInviteCode();
    const QStringList also = m_controller.pendingAlsoCodes();
    m_pageInvitation->setInvitation(code.value_or(QString()), also);
    m_pageInvitation->setVisible(code.has_value());
    // One code alone needs the single join sheet, a code with further ones the sheet for several.
    // The join button is offered only if that particular sheet exists.
    const HomeSheet joinSheet = also.isEmpty() ? HomeSheet::JoinArchive : HomeSheet::MultiJoin;
    m_pageInvitation->setJoinOffered(m_controller.hasScreen(joinSheet));
}

// Depends on the sign-in, both archive lists, the claimable invitation and the update flag, so a
// change in any of them has to lead here.
void HomeView::refreshBanners()
{
    const HomeServices &s = m_controller.services();
    const std::optional<ArchiveInvite> claimable = m_controller.claimableInvite();
    const HomeBanners banners = HomeText::homeBanners({
        .isSignedIn = s.auth.isSignedIn(),
        .ownedCount = int(s.archives.myArchives().size()),
        .joinedCount = int(s.archives.joinedArchives().size()),
        .updateAvailable = m_controller.updateAvailable(),
        .claimWaiting = claimable.has_value(),
        .claimOffered = m_controller.hasScreen(HomeSheet::Claim),
    });
    m_pageUpdate->setVisible(banners.update);
    // Set even when the banner stays hidden, and emptied when no invitation waits, so no earlier
    // name is left behind.
    m_claim->setArchiveName(claimable ? claimable->archiveName : QString());
    m_claim->setVisible(banners.claim);
}

void HomeView::openUpdatePage()
{
    const QUrl page = HomeText::updatePageLink(m_controller.services().betaPage);
    // An empty address means the setting names no usable page. The view opens nothing itself; it
    // only emits the signal with the address.
    if (!page.isEmpty())
        Q_EMIT leaving(kBetaPageName, page);
}

// Exactly one of the two cards is active: 0 owned and 1 joined pick the contributor card, while 0
// and 0 pick the archives card.
void HomeView::refreshArchives()
{
    const ArchiveManager &archives = m_controller.services().archives;
    const bool contributorOnly =
        HomeText::isContributorOnly(archives.myArchives().size(), archives.joinedArchives().size());
    m_archivesCard->setActive(!contributorOnly);
    m_contributorCard->setActive(contributorOnly);
    // Owning or joining an archive moves the user between the pages that
    // offer the claim and the one that doesn't.
    refreshBanners();
}

// Every showing is a new page, so nothing of an earlier one carries over.
void HomeView::showArchivePage()
{
    if (m_detail) {
        m_stack->removeWidget(m_detail);
        // Deletion waits for the event loop because this may run inside the page's own
        // backRequested signal. The pointer is cleared at once, since refresh would otherwise show
        // the old page.
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    const std::optional<Archive> archive = m_controller.shownArchive();
    const auto &detailServices = m_controller.services().detail;
    // Without an archive or without the detail services no page is built, and refresh falls back
    // to the home page.
    if (archive && detailServices) {
        auto *detail = new ArchiveDetailView(*detailServices, m_controller.events(), *archive);
        connect(detail, &ArchiveDetailView::backRequested, this, [this] { m_controller.closeArchive(); });
        connect(detail, &ArchiveDetailView::scanRequested, this,
                [this](const Archive &shown) { m_controller.contribute(shown); });
        // Adding the page doesn't bring it to the front. The refresh at the end does, once the
        // member points to it, and only for a signed-in user.
        m_stack->addWidget(detail);
        m_detail = detail;
    }
    refresh();
}
