#include "screens/home/home_view.h"

#include "account/username_service.h"
#include "google/google_auth_service.h"
#include "google/google_drive_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/loomvale_mark.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "model/archive_manager.h"
#include "screens/home/home_archive_row.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"
#include "screens/home/invitation_card.h"
#include "screens/home/scan_phone_too_card.h"
#include "screens/home/side_menu.h"
#include "screens/home/status_items.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {
constexpr int kColumnWidth = 420;
constexpr int kPageWidth = 640;

// The signed-out ground: ink at the top-left corner to night at the bottom-right.
class DarkGround : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, BrandColor::ink());
        gradient.setColorAt(1, BrandColor::night());
        p.fillRect(rect(), gradient);
    }
};

QLabel *brandTitle(qreal size, qreal spacing, const QColor &color)
{
    QFont font = BrandFonts::archivo(size, QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    QLabel *title = pageText(QStringLiteral("LOOMVALE"), font, color);
    title->setAlignment(Qt::AlignCenter);
    return title;
}
} // namespace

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
    connect(m_menuButton, &QAbstractButton::clicked, this,
            [this] { m_controller.setMenuOpen(!m_controller.menuOpen()); });
    bar->addWidget(m_menuButton);
    bar->addStretch();
    auto *status = new HomeStatusItems(s.uploads, s.ledger, m_controller.hasScreen(HomeSheet::Notifications));
    connect(status, &HomeStatusItems::uploadsChosen, this,
            [this] { m_controller.handleCommand(QStringLiteral("uploads")); });
    connect(status, &HomeStatusItems::notificationsChosen, this,
            [this] { m_controller.handleCommand(QStringLiteral("notifications")); });
    bar->addWidget(status);
    outer->addWidget(m_toolbar);

    m_stack = new QStackedWidget;
    m_landing = buildLanding();
    m_page = buildPage();
    m_stack->addWidget(m_landing);
    m_stack->addWidget(m_page);
    outer->addWidget(m_stack, 1);
    m_sideMenu = new HomeSideMenu(m_controller, this);
    m_sideMenu->hide();
    connect(&m_controller, &HomeController::menuOpenChanged, this, &HomeView::refreshMenu);
    connect(&m_controller, &HomeController::pendingRequestCountChanged, this, &HomeView::refreshMenu);

    connect(&m_controller, &HomeController::sheetRequested, this, &HomeView::present);
    connect(&m_controller, &HomeController::pendingInvitationChanged, this, &HomeView::refreshInvitation);
    for (auto signal : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::errorChanged,
                        &GoogleAuthService::displayNameChanged})
        connect(&s.auth, signal, this, &HomeView::refresh);
    connect(&s.usernames, &UsernameService::currentUsernameChanged, this, &HomeView::refresh);
    connect(&s.archives, &ArchiveManager::myArchivesChanged, this, &HomeView::refreshArchives);
    connect(&s.archives, &ArchiveManager::joinedArchivesChanged, this, &HomeView::refreshArchives);
    refresh();
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sideMenu->setGeometry(rect());
}

void HomeView::refreshMenu()
{
    m_menuButton->setBadge(HomeText::badge(m_controller.pendingRequestCount()));
    const bool open = m_controller.menuOpen() && m_controller.services().auth.isSignedIn();
    m_sideMenu->setVisible(open);
    if (open) {
        m_sideMenu->setGeometry(rect());
        m_sideMenu->raise();
        m_sideMenu->setFocus();
    }
}

void HomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_controller.firstShown();
}

QWidget *HomeView::buildLanding()
{
    auto *landing = new DarkGround;
    landing->setObjectName(QStringLiteral("homeLanding"));
    auto *column = new QVBoxLayout(landing);
    column->setSpacing(16);
    column->addStretch(2);
    column->addWidget(new LoomvaleMark(96, true), 0, Qt::AlignHCenter);
    column->addWidget(brandTitle(34, 4, BrandColor::paper()), 0, Qt::AlignHCenter);
    column->addSpacing(8);

    m_landingInvitation = new InvitationCard(InvitationCard::Ground::dark);
    m_landingInvitation->setFixedWidth(kColumnWidth);
    column->addWidget(m_landingInvitation, 0, Qt::AlignHCenter);

    m_signIn = new FillButton(QString());
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setColors(BrandColor::paper(), BrandColor::ink());
    m_signIn->setFixedWidth(kColumnWidth);
    connect(m_signIn, &QPushButton::clicked, this, [this] { m_controller.services().auth.signIn(false); });
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);

    m_signInError = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::brandGold(), Qt::AlignCenter);
    m_signInError->setObjectName(QStringLiteral("signInError"));
    m_signInError->setFixedWidth(kColumnWidth);
    column->addWidget(m_signInError, 0, Qt::AlignHCenter);
    column->addStretch(3);
    return landing;
}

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

    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(new LoomvaleMark(56), 0, Qt::AlignHCenter);
    header->addWidget(brandTitle(26, 2, BrandColor::ink()), 0, Qt::AlignHCenter);
    m_welcome = pageText(QString(), BrandFonts::subheadline(), BrandColor::muted());
    m_welcome->setObjectName(QStringLiteral("homeWelcome"));
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setTextFormat(Qt::PlainText);
    header->addWidget(m_welcome, 0, Qt::AlignHCenter);
    column->addLayout(header);

    if (m_controller.services().phone) {
        auto *offer = new ScanPhoneTooCard;
        offer->setVisible(false);
        connect(offer, &ScanPhoneTooCard::scanRequested, &m_controller, &HomeController::scanPhoneOffer);
        connect(offer, &ScanPhoneTooCard::closeRequested, &m_controller, &HomeController::dismissPhoneOffer);
        connect(&m_controller, &HomeController::phoneOfferChanged, offer, [this, offer] {
            const std::optional<PhoneSetup::Offer> &waiting = m_controller.phoneOffer();
            if (waiting)
                offer->setOffer(*waiting);
            offer->setVisible(waiting.has_value());
        });
        column->addWidget(offer);
    }

    m_pageInvitation = new InvitationCard(InvitationCard::Ground::light);
    connect(m_pageInvitation, &InvitationCard::joinChosen, this,
            [this] { m_controller.handleCommand(QStringLiteral("join")); });
    column->addWidget(m_pageInvitation);

    m_archivesTitle = pageText(QString(), BrandFonts::headline(), BrandColor::ink());
    m_archivesTitle->setObjectName(QStringLiteral("homeArchivesTitle"));
    column->addWidget(m_archivesTitle);
    m_noArchives = wrappedPageText(QStringLiteral("No shared archives yet. Create one to start collaborating."),
                                   BrandFonts::caption(), BrandColor::muted());
    m_noArchives->setObjectName(QStringLiteral("homeNoArchives"));
    column->addWidget(m_noArchives);
    m_archiveRows = new KeyedRowList(
        {.create = [this](const QString &id) -> QWidget * {
             auto *row = new HomeArchiveRow(m_shownArchives.value(id));
             row->setObjectName(QStringLiteral("homeArchive_") + id);
             connect(row, &HomeArchiveRow::contributeChosen, this,
                     [this](const Archive &archive) { m_controller.contribute(archive); });
             connect(row, &HomeArchiveRow::driveChosen, this, [this](const QString &folderId) {
                 QCoro::connect(m_controller.services().drive.openDriveFolder(folderId), this, [] {});
             });
             return row;
         },
         .update = [this](QWidget *widget, const QString &id) {
             static_cast<HomeArchiveRow *>(widget)->setArchive(m_shownArchives.value(id));
         }},
        8);
    column->addWidget(m_archiveRows);
    column->addStretch();
    scroll->setWidget(content);
    return scroll;
}

void HomeView::refresh()
{
    const HomeServices &s = m_controller.services();
    const bool signedIn = s.auth.isSignedIn();
    m_toolbar->setVisible(signedIn);
    m_stack->setCurrentWidget(signedIn ? m_page : m_landing);
    m_welcome->setText(HomeText::welcome(s.usernames.displayName()));
    m_welcome->setVisible(signedIn);
    const std::optional<QString> error = s.auth.error();
    m_signInError->setText(error.value_or(QString()));
    m_signInError->setVisible(!signedIn && error.has_value());
    refreshInvitation();
    refreshArchives();
    refreshMenu();
}

void HomeView::refreshInvitation()
{
    const std::optional<QString> code = m_controller.pendingInviteCode();
    const QStringList also = m_controller.pendingAlsoCodes();
    for (InvitationCard *card : {m_landingInvitation, m_pageInvitation}) {
        card->setInvitation(code.value_or(QString()), also);
        card->setVisible(code.has_value());
    }
    const HomeSheet joinSheet = also.isEmpty() ? HomeSheet::JoinArchive : HomeSheet::MultiJoin;
    m_pageInvitation->setJoinOffered(m_controller.hasScreen(joinSheet));
    m_signIn->setText(HomeText::signInLabel(code.has_value()));
}

void HomeView::refreshArchives()
{
    const QList<Archive> all = m_controller.services().archives.allArchives();
    QStringList archiveIds;
    for (const Archive &archive : all)
        archiveIds << HomeText::archiveIdText(archive);
    // An archive both owned and joined is listed twice.
    const QStringList ids = KeyedRows::uniqueIds(archiveIds);
    m_shownArchives.clear();
    for (qsizetype i = 0; i < all.size(); ++i)
        m_shownArchives.insert(ids[i], all[i]);
    m_archivesTitle->setText(QStringLiteral("Archives (%1)").arg(all.size()));
    m_noArchives->setVisible(all.isEmpty());
    m_archiveRows->setIds(ids);
}

void HomeView::present(const HomeSheetRequest &request)
{
    const auto &factories = m_controller.services().sheets;
    const auto factory = factories.find(request.sheet);
    LVSheetFrame *frame = factory == factories.end() ? nullptr : factory->second(this, request);
    if (!frame) {
        m_controller.sheetClosed(request.sheet);
        return;
    }
    const HomeSheet sheet = request.sheet;
    connect(frame, &QDialog::finished, this, [this, sheet] { m_controller.sheetClosed(sheet); });
}
