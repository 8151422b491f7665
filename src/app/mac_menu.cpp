/*
 * Builds the sidebar and keeps its rows in step with the services. Each watched signal, and each
 * real change of pane or pending requests, ends in refresh, which gathers a MenuState, has
 * MenuRows turn it into rows, gives each row a key and passes the keys to m_rows. The list's
 * callbacks fetch the row for a key from m_shown, so that table must be filled before the keys are
 * set. Clicks only emit paneChosen or commandChosen; the menu does not change its own pane.
 */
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
#include "kit/keyed_row_list.h"
#include "kit/loomvale_mark.h"
#include "kit/page_text.h"
#include "model/archive_manager.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// An empty title makes a plain spacer: the top margin of 6 and the bottom margin of 4 use up the
// fixed height of 10. A titled header has 16 above it and takes its height from the font.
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

// Sections by their title, rows by their pane or command; of two rows that
// run one command ("Friends", "Friend Requests") the second gets a mark.
QStringList rowKeys(const QList<MenuRow> &rows)
{
    QStringList keys;
    for (const MenuRow &row : rows) {
        if (row.kind == MenuRow::Kind::Section)
            keys << QStringLiteral("section:") + row.title;
        else if (row.pane)
            keys << QStringLiteral("pane:%1").arg(int(*row.pane));
        else
            keys << row.command;
    }
    return KeyedRows::uniqueIds(keys);
}
} // namespace

// The services are held by reference and must outlive the menu. The order matters at the end:
// refresh uses m_email and m_rows, so it runs only after both are made.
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
    // The list takes the width of the viewport, which is why it can do without a horizontal scroll
    // bar.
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
    // The Ignored policy keeps a long address from widening the sidebar; the label takes the width
    // it is given, down to 40 pixels, and shortens its text to fit.
    email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_email = email;
    names->addWidget(email);
    headerLayout->addLayout(names, 1);
    listLayout->addWidget(header);

    m_rows = new KeyedRowList({.create = [this](const QString &key) -> QWidget * {
                                   // Looked up by key, because the callback is given nothing else.
                                   // A key that m_shown lacks would yield a default MenuRow.
                                   const MenuRow row = m_shown.value(key);
                                   if (row.kind == MenuRow::Kind::Section) {
                                       QLabel *header = sectionHeader(row.title);
                                       // Replaces the side margins with 8 but keeps the top one,
                                       // which differs between titled and empty sections.
                                       header->setContentsMargins(8, header->contentsMargins().top(), 8, 4);
                                       return header;
                                   }
                                   auto *button = new MenuRowButton(row);
                                   // A row without a command is named by its title, so that it can
                                   // still be found by object name.
                                   button->setObjectName(QStringLiteral("menuRow_")
                                                         + (row.command.isEmpty() ? row.title : row.command));
                                   // Reads the row at the time of the click rather than capturing
                                   // the one from creation, since setRow may have replaced it. A
                                   // row with a pane reports the pane and not its command.
                                   connect(button, &QAbstractButton::clicked, this, [this, button] {
                                       const MenuRow shown = button->row(); // a copy: the choice updates the row
                                       if (shown.pane)
                                           Q_EMIT paneChosen(*shown.pane);
                                       else
                                           Q_EMIT commandChosen(shown.command);
                                   });
                                   return button;
                               },
                               .update = [this](QWidget *widget, const QString &key) {
                                   // A section's key holds all it shows.
                                   if (auto *button = qobject_cast<MenuRowButton *>(widget))
                                       button->setRow(m_shown.value(key));
                               }},
                              2);
    m_rows->setContentsMargins(6, 0, 6, 0);
    listLayout->addWidget(m_rows);
    // Takes up the spare height, so a short list stays at the top.
    listLayout->addStretch();
    scroll->setWidget(list);
    // Only the scroll area stretches; the divider and Sign Out keep their height at the bottom.
    outer->addWidget(scroll, 1);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedHeight(1);
    // The line is simply the filled background of a frame one pixel high, so without this it would
    // not show.
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, BrandColor::hairline());
    divider->setPalette(line);
    outer->addWidget(divider);

    // Made by hand outside m_rows, so neither refresh nor the reaches filter touches it.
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
    // The loop works because both signals share one member pointer type; one with other parameters
    // needs a connect of its own.
    for (auto signal : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::userEmailChanged})
        connect(&s.auth, signal, this, &MacMenu::refresh);
    connect(&s.archives, &ArchiveManager::myArchivesChanged, this, &MacMenu::refresh);
    connect(&s.archives, &ArchiveManager::joinedArchivesChanged, this, &MacMenu::refresh);
    connect(&s.friends, &FriendsService::friendsChanged, this, &MacMenu::refresh);
    connect(&s.friends, &FriendsService::incomingRequestsChanged, this, &MacMenu::refresh);
    connect(&s.usernames, &UsernameService::currentUsernameChanged, this, &MacMenu::refresh);
    connect(&s.ledger, &NotificationLedger::unreadCountChanged, this, &MacMenu::refresh);
    refresh();
}

void MacMenu::setPane(MacPane pane)
{
    // An unchanged value skips the rebuild of the rows.
    if (pane == m_pane)
        return;
    m_pane = pane;
    refresh();
}

void MacMenu::setPendingRequests(int count)
{
    if (count == m_pendingRequests)
        return;
    m_pendingRequests = count;
    refresh();
}

void MacMenu::refresh()
{
    auto &s = m_services;
    // The label gets an empty text and is hidden when there is no address.
    m_email->setFullText(s.auth.userEmail().value_or(QString()));
    m_email->setVisible(s.auth.userEmail().has_value());

    // A fresh state each time, so nothing from an earlier refresh can linger. Anything new that is
    // read here also needs its change signal connected in the constructor, or the rows would go
    // stale.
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

    // build decides which rows suit the state, then reachable filters them with reaches. Keys are
    // made from the filtered list, so they match what is shown.
    const QList<MenuRow> rows = MenuRows::reachable(MenuRows::build(state, s.adminEmails), s.reaches);
    const QStringList keys = rowKeys(rows);
    // Clearing first drops rows that are gone. The keys must be unique, as a repeated one would
    // overwrite the earlier row here.
    m_shown.clear();
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_shown.insert(keys[i], rows[i]);
    m_rows->setIds(keys);
}
