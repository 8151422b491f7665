/*
 * Builds the sliding side menu, its row buttons and the toolbar button with a badge. Signals from
 * the sign-in, archive, friend and username services and from the controller lead to refresh,
 * which rebuilds the row data and hands the keys to a keyed list. Clicks travel the other way,
 * through choose to the controller. Opening and closing rest on one number, m_shownPart, which
 * places the panel and sets the dimming. The menu keeps a reference to the controller, so the
 * controller has to outlive it.
 */
#include "screens/home/side_menu.h"

#include "account/friends_service.h"
#include "account/username_service.h"
#include "google/google_auth_service.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/elided_label.h"
#include "kit/keyed_row_list.h"
#include "kit/loomvale_mark.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "model/admin_emails.h"
#include "model/archive_manager.h"
#include "platform/desktop_motion.h"
#include "screens/home/home_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int kSymbolBox = 24;
constexpr QMargins kRowInset{20, 10, 20, 10};

QFont rowTitleFont() { return BrandFonts::archivo(13, QFont::Medium); }
QFont rowSubtitleFont() { return BrandFonts::archivo(10); }

// The divider between groups: white at 20 %, 16 points in from both sides.
QWidget *menuDivider()
{
    auto *holder = new QWidget;
    holder->setFixedHeight(17);
    auto *line = new QWidget(holder);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, BrandColor::withOpacity(Qt::white, 0.2));
    line->setPalette(palette);
    // The holder has no layout, so the line is placed by hand: 8 above and 8 below in a height of
    // 17, and 280 - 32 = 248 wide.
    line->setGeometry(16, 8, HomeSideMenu::panelWidth - 32, 1);
    return holder;
}

// Gives a row the identity by which the keyed list knows it. A plain row is known by its command,
// so a new title or subtitle updates the same button; a header is known by its title; a divider
// has neither, so its position tells it apart, as in "divider:4".
QString rowKey(const SideMenuRow &row, int index)
{
    switch (row.kind) {
    case SideMenuRow::Kind::divider:
        return QStringLiteral("divider:%1").arg(index);
    case SideMenuRow::Kind::header:
        return QStringLiteral("header:") + row.title;
    case SideMenuRow::Kind::row:
        break;
    }
    return row.command;
}
} // namespace

SideMenuRowButton::SideMenuRowButton(const SideMenuRow &row, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRow(row);
}

// Also called on a live button when a refresh changes its row. updateGeometry is needed because a
// subtitle that comes or goes changes sizeHint.
void SideMenuRowButton::setRow(const SideMenuRow &row)
{
    m_row = row;
    setText(row.title);
    setAccessibleName(row.title);
    setAccessibleDescription(row.subtitle.value_or(QString()));
    updateGeometry();
    update();
}

QSize SideMenuRowButton::sizeHint() const
{
    // The taller of symbol and text decides: a title of 16 and a subtitle of 12 make 16 + 1 + 12 =
    // 29, which beats 24 and gives 49 with the insets. paintEvent repeats this sum to centre the
    // text, so the two have to stay alike.
    int text = QFontMetrics(rowTitleFont()).height();
    if (m_row.subtitle)
        text += 1 + QFontMetrics(rowSubtitleFont()).height();
    return {HomeSideMenu::panelWidth, std::max(kSymbolBox, text) + kRowInset.top() + kRowInset.bottom()};
}

void SideMenuRowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse())
        p.fillRect(rect(), BrandColor::withOpacity(Qt::white, isDown() ? 0.12 : 0.06));
    const QRect content = rect().marginsRemoved(kRowInset);
    paintSymbol(p, m_row.symbol, QRectF(content.left() + 2, content.center().y() - 10, 20, 20), m_row.tint);

    // With the inset of 20, the symbol spans 22 to 42 and the text starts at 20 + 24 + 14 = 58.
    const int left = content.left() + kSymbolBox + 14;
    const QFontMetrics titleMetrics(rowTitleFont());
    const QFontMetrics subtitleMetrics(rowSubtitleFont());
    const int textHeight = titleMetrics.height() + (m_row.subtitle ? 1 + subtitleMetrics.height() : 0);
    int top = content.center().y() - textHeight / 2;
    p.setFont(rowTitleFont());
    p.setPen(BrandColor::paper());
    p.drawText(QRect(left, top, content.right() - left, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(m_row.title, Qt::ElideRight, content.right() - left));
    if (m_row.subtitle) {
        top += titleMetrics.height() + 1;
        p.setFont(rowSubtitleFont());
        p.setPen(BrandColor::muted());
        p.drawText(QRect(left, top, content.right() - left, subtitleMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   subtitleMetrics.elidedText(*m_row.subtitle, Qt::ElideRight, content.right() - left));
    }
    if (hasFocus()) {
        p.setPen(QPen(BrandColor::brandGold(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(6, 2, -6, -2), 8, 8);
    }
}

HomeSideMenu::HomeSideMenu(HomeController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("homeSideMenu"));
    setFocusPolicy(Qt::StrongFocus);
    hide();
    m_slide = new QVariantAnimation(this);
    m_slide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setShownPart(value.toReal()); });
    // The finished signal follows opening as well as closing, so the test for 0 keeps an opened
    // menu visible.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_shownPart == 0)
            hide();
    });
    auto *panel = new QWidget(this);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("sideMenuPanel"));
    panel->setFixedWidth(panelWidth);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(20, 108, 20, 20);
    header->setSpacing(10);
    header->addWidget(new LoomvaleMark(56, true), 0, Qt::AlignLeft);
    QFont brand = BrandFonts::archivo(19, QFont::Black);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    header->addWidget(pageText(QStringLiteral("LOOMVALE"), brand, BrandColor::paper()));
    m_email = elidedPageText(QString(), BrandFonts::caption(), BrandColor::muted());
    m_email->setObjectName(QStringLiteral("sideMenuEmail"));
    header->addWidget(m_email);
    column->addLayout(header);
    column->addWidget(menuDivider());
    column->addSpacing(12);

    // Both callbacks look their row up in m_shown by key, so refresh has to fill that table before
    // it passes the keys on.
    m_rows = new KeyedRowList(
        {.create = [this](const QString &key) -> QWidget * {
             const SideMenuRow row = m_shown.value(key);
             if (row.kind == SideMenuRow::Kind::divider)
                 return menuDivider();
             if (row.kind == SideMenuRow::Kind::header) {
                 QFont font = BrandFonts::archivo(10, QFont::Bold);
                 QLabel *label = pageText(row.title, font, BrandColor::withOpacity(Qt::white, 0.4));
                 label->setContentsMargins(20, 0, 20, 4);
                 return label;
             }
             auto *button = new SideMenuRowButton(row);
             button->setObjectName(QStringLiteral("sideMenu_") + key);
             connect(button, &QAbstractButton::clicked, this, [this, button] {
                 choose(button->row().command); // a copy: the word may change the rows
             });
             return button;
         },
         .update = [this](QWidget *widget, const QString &key) {
             // Dividers and headers fail the cast and stay as they are: a header's key contains
             // its title, so a changed title arrives as a new key.
             if (auto *button = qobject_cast<SideMenuRowButton *>(widget))
                 button->setRow(m_shown.value(key));
         }},
        4);
    column->addWidget(m_rows);
    column->addStretch(1);

    auto *signOutBox = new QWidget;
    auto *signOutColumn = new QVBoxLayout(signOutBox);
    signOutColumn->setContentsMargins(0, 0, 0, 40);
    signOutColumn->setSpacing(0);
    signOutColumn->addWidget(menuDivider());
    QColor red = BrandColor::systemRed();
    red.setAlphaF(0.8);
    auto *signOut = new SideMenuRowButton(SideMenuRow{.symbol = QStringLiteral("rectangle.portrait.and.arrow.right"),
                                                      .tint = red,
                                                      .title = QStringLiteral("Sign Out"),
                                                      .command = QStringLiteral("signout")});
    signOut->setObjectName(QStringLiteral("sideMenu_signout"));
    connect(signOut, &QAbstractButton::clicked, this, [this] { choose(QStringLiteral("signout")); });
    signOutColumn->addWidget(signOut);
    column->addWidget(signOutBox);
    // Keeps the whole box rather than the button, so that hiding it takes its divider along.
    m_signOut = signOutBox;

    const HomeServices &s = m_controller.services();
    // The braced list needs one common type, so a signal added here must have the same signature
    // as these two.
    for (auto signal : {&GoogleAuthService::isSignedInChanged, &GoogleAuthService::userEmailChanged})
        connect(&s.auth, signal, this, &HomeSideMenu::refresh);
    connect(&s.archives, &ArchiveManager::myArchivesChanged, this, &HomeSideMenu::refresh);
    connect(&s.archives, &ArchiveManager::joinedArchivesChanged, this, &HomeSideMenu::refresh);
    connect(&s.friends, &FriendsService::friendsChanged, this, &HomeSideMenu::refresh);
    connect(&s.friends, &FriendsService::incomingRequestsChanged, this, &HomeSideMenu::refresh);
    connect(&s.usernames, &UsernameService::currentUsernameChanged, this, &HomeSideMenu::refresh);
    connect(&m_controller, &HomeController::pendingRequestCountChanged, this, &HomeSideMenu::refresh);
    // Has to come last, since it uses m_email, m_rows and m_signOut.
    refresh();
}

// Rebuilds the menu's contents from the services' current state rather than patching them, so it
// needs no word of which signal called it. Emptying m_shown first keeps rows that have gone from
// lingering in the table.
void HomeSideMenu::refresh()
{
    const HomeServices &s = m_controller.services();
    const std::optional<QString> email = s.auth.userEmail();
    m_email->setFullText(email.value_or(QString()));
    m_email->setVisible(email.has_value());
    SideMenuState state;
    state.isSignedIn = s.auth.isSignedIn();
    state.userEmail = email;
    state.username = s.usernames.currentUsername();
    state.friendCount = int(s.friends.friends().size());
    state.incomingRequestCount = int(s.friends.incomingRequests().size());
    state.ownedCount = int(s.archives.myArchives().size());
    state.joinedCount = int(s.archives.joinedArchives().size());
    state.pendingRequests = m_controller.pendingRequestCount();
    // The test of email comes first so that an absent address is not dereferenced; without one,
    // isAdmin is false.
    state.isAdmin = email && isAdminEmail(*email, s.adminEmails);

    const QList<SideMenuRow> rows = HomeText::reachableSideMenu(
        HomeText::sideMenuRows(state), [this](const QString &word) { return m_controller.reaches(word); });
    QStringList keys;
    m_shown.clear();
    for (int i = 0; i < rows.size(); ++i) {
        keys << rowKey(rows[i], i);
        m_shown.insert(keys.last(), rows[i]);
    }
    m_rows->setIds(KeyedRows::uniqueIds(keys));
    m_signOut->setVisible(state.isSignedIn);
}

// Starts from wherever the panel stands, so a call during a slide reverses it without a jump. The
// menu is shown before the slide in, as nothing of it could be seen on a hidden widget, while an
// animated close leaves the hiding to the finished handler.
void HomeSideMenu::setOpen(bool open)
{
    const qreal target = open ? 1 : 0;
    if (open) {
        show();
        raise();
        setFocus();
    }
    // A slide that has just begun can still stand at 0 while heading for 1, so being at the target
    // counts only when nothing is moving.
    const bool moving = m_slide->state() == QAbstractAnimation::Running;
    if (!moving && m_shownPart == target)
        return;
    m_slide->stop();
    const bool animated = !m_choosing && parentWidget() && parentWidget()->isVisible() && !desktopReducesMotion();
    if (!animated) {
        setShownPart(target);
        setVisible(open);
        return;
    }
    {
        // Changing the run's ends recomputes its value; the menu doesn't follow that.
        const QSignalBlocker quiet(m_slide);
        m_slide->setStartValue(m_shownPart);
        // Closing from 0.4 takes 250 * 0.4 = 100 ms, against 250 ms for the full way.
        m_slide->setEndValue(target);
        // A reversal midway takes only the part of the time that is left.
        m_slide->setDuration(qRound(slideMs * std::abs(target - m_shownPart)));
    }
    m_slide->start();
}

// The flag marks the time in which the controller runs the word: a setOpen(false) reached from
// there skips the slide and closes at once. A call made after choose has returned slides as usual.
void HomeSideMenu::choose(const QString &word)
{
    m_choosing = true;
    m_controller.choose(word);
    m_choosing = false;
}

// The panel is in no layout, so this places it: at 0.5 its left edge is at -140, at 1 it is at 0.
// Its height is the menu's, which is why resizeEvent calls this again with the part unchanged.
void HomeSideMenu::setShownPart(qreal part)
{
    m_shownPart = part;
    m_panel->setGeometry(qRound(-panelWidth * (1 - part)), 0, panelWidth, height());
    update();
}

// The panel sets no background of its own, so the gradient painted here shows behind its rows. At
// 0.5 the dimming has an alpha of 64.
void HomeSideMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(128 * m_shownPart)));
    const QRect panel = m_panel->geometry();
    QLinearGradient gradient(panel.topLeft(), panel.bottomLeft());
    gradient.setColorAt(0, BrandColor::ink());
    gradient.setColorAt(1, BrandColor::night());
    p.fillRect(panel, gradient);
}

void HomeSideMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setShownPart(m_shownPart);
}

// Like Escape below, this asks the controller to close the menu instead of calling setOpen
// directly, which would leave the controller unaware of it.
void HomeSideMenu::mousePressEvent(QMouseEvent *event)
{
    // The dimmed pane beside the panel closes the menu.
    if (event->position().x() > m_panel->geometry().right())
        m_controller.setMenuOpen(false);
}

void HomeSideMenu::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_controller.setMenuOpen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

MenuButton::MenuButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("homeMenuButton"));
    setAccessibleName(QStringLiteral("Menu"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MenuButton::setBadge(const QString &badge)
{
    m_badge = badge;
    setAccessibleDescription(badge.isEmpty() ? QString() : badge + QStringLiteral(" waiting for approval"));
    update();
}

QSize MenuButton::sizeHint() const
{
    return {44, 34};
}

void MenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF symbol(4, 10, 20, 16);
    p.setPen(QPen(BrandColor::ink(), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The lines fall at 11, 18 and 25: one unit in from the symbol's top and bottom, with the
        // third midway.
        const qreal y = symbol.top() + 1 + i * (symbol.height() - 2) / 2;
        p.drawLine(QPointF(symbol.left(), y), QPointF(symbol.right(), y));
    }
    if (!m_badge.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        const QFontMetrics metrics(font);
        // The capsule grows to the left as the count widens: an advance of 12 gives a width of 20,
        // from 14 to the fixed right edge at 34.
        const QSizeF size(metrics.horizontalAdvance(m_badge) + 8, metrics.height() + 2);
        // Its top-right corner 10 points right of and 8 above the symbol's.
        const QRectF badge(QPointF(symbol.right() + 10 - size.width(), symbol.top() - 8), size);
        p.setPen(Qt::NoPen);
        p.setBrush(BrandColor::systemRed());
        p.drawRoundedRect(badge, size.height() / 2, size.height() / 2);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, m_badge);
    }
    if (hasFocus()) {
        p.setPen(QPen(BrandColor::brandGold(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(symbol.adjusted(-4, -4, 4, 4), 5, 5);
    }
}
