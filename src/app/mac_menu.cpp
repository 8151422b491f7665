#include "app/mac_menu.h"

#include "account/friends_service.h"
#include "account/notification_ledger.h"
#include "account/username_service.h"
#include "app/menu_row_button.h"
#include "app/menu_rows.h"
#include "google/google_auth_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/loomvale_mark.h"
#include "kit/page_text.h"
#include "model/archive_manager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QLabel *sectionHeader(const QString &title)
{
    QFont font = BrandFonts::archivo(10, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    QLabel *label = pageText(title, font, BrandColor::muted());
    label->setContentsMargins(14, title.isEmpty() ? 6 : 16, 14, 4);
    if (title.isEmpty())
        label->setFixedHeight(10);
    return label;
}
} // namespace

MacMenu::MacMenu(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("macMenu"));
    BrandColor::paintPaper(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("macMenuList"));
    BrandColor::paintPaper(list);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 8, 0, 8);
    listLayout->setSpacing(2);

    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 14);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(new LoomvaleMark(34));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    QFont brand = BrandFonts::archivo(14, QFont::Black);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    names->addWidget(pageText(QStringLiteral("LOOMVALE"), brand, BrandColor::ink()));
    // Shortened in the middle, as a long e-mail address stays readable that way.
    auto *email = new ElidedLabel(Qt::ElideMiddle);
    email->setObjectName(QStringLiteral("menuEmail"));
    email->setFont(BrandFonts::caption());
    QPalette mutedPalette = email->palette();
    mutedPalette.setColor(QPalette::WindowText, BrandColor::muted());
    email->setPalette(mutedPalette);
    email->setMinimumWidth(40);
    email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_email = email;
    names->addWidget(email);
    headerLayout->addLayout(names, 1);
    listLayout->addWidget(header);

    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(6, 0, 6, 0);
    m_rows->setSpacing(2);
    listLayout->addLayout(m_rows);
    listLayout->addStretch();
    scroll->setWidget(list);
    outer->addWidget(scroll, 1);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, BrandColor::hairline());
    divider->setPalette(line);
    outer->addWidget(divider);

    MenuRow signOut;
    signOut.icon = QStringLiteral("rectangle.portrait.and.arrow.right");
    signOut.tint = BrandColor::brandRed();
    signOut.title = QStringLiteral("Sign Out");
    signOut.command = QStringLiteral("signout");
    auto *signOutButton = new MenuRowButton(signOut);
    signOutButton->setObjectName(QStringLiteral("menuRow_signout"));
    connect(signOutButton, &QAbstractButton::clicked, this, [this] { Q_EMIT commandChosen(QStringLiteral("signout")); });
    auto *signOutBox = new QVBoxLayout;
    signOutBox->setContentsMargins(6, 6, 6, 6);
    signOutBox->addWidget(signOutButton);
    outer->addLayout(signOutBox);

    auto &s = m_services;
    for (auto signal : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::userEmailChanged})
        connect(&s.auth, signal, this, &MacMenu::rebuild);
    connect(&s.archives, &ArchiveManager::myArchivesChanged, this, &MacMenu::rebuild);
    connect(&s.archives, &ArchiveManager::joinedArchivesChanged, this, &MacMenu::rebuild);
    connect(&s.friends, &FriendsService::friendsChanged, this, &MacMenu::rebuild);
    connect(&s.friends, &FriendsService::incomingRequestsChanged, this, &MacMenu::rebuild);
    connect(&s.usernames, &UsernameService::currentUsernameChanged, this, &MacMenu::rebuild);
    connect(&s.ledger, &NotificationLedger::unreadCountChanged, this, &MacMenu::rebuild);
    rebuild();
}

void MacMenu::setPane(MacPane pane)
{
    if (pane == m_pane)
        return;
    m_pane = pane;
    rebuild();
}

void MacMenu::setPendingRequests(int count)
{
    if (count == m_pendingRequests)
        return;
    m_pendingRequests = count;
    rebuild();
}

void MacMenu::rebuild()
{
    auto &s = m_services;
    m_email->setFullText(s.auth.userEmail().value_or(QString()));
    m_email->setVisible(s.auth.userEmail().has_value());

    MenuState state;
    state.isSignedIn = s.auth.isSignedIn();
    state.userEmail = s.auth.userEmail();
    state.username = s.usernames.currentUsername();
    state.myArchives = s.archives.myArchives();
    state.joinedArchives = s.archives.joinedArchives();
    state.friendCount = int(s.friends.friends().size());
    state.incomingRequestCount = int(s.friends.incomingRequests().size());
    state.unreadCount = s.ledger.unreadCount();
    state.pendingRequests = m_pendingRequests;
    state.pane = m_pane;

    // Deleted later: the row whose click led here is still in its handler.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const MenuRow &row : MenuRows::build(state, s.adminEmails)) {
        if (row.kind == MenuRow::Kind::Section) {
            QLabel *header = sectionHeader(row.title);
            header->setContentsMargins(8, header->contentsMargins().top(), 8, 4);
            m_rows->addWidget(header);
            continue;
        }
        auto *button = new MenuRowButton(row);
        button->setObjectName(QStringLiteral("menuRow_") + (row.command.isEmpty() ? row.title : row.command));
        connect(button, &QAbstractButton::clicked, this, [this, row] {
            if (row.pane)
                Q_EMIT paneChosen(*row.pane);
            else
                Q_EMIT commandChosen(row.command);
        });
        m_rows->addWidget(button);
    }
}
