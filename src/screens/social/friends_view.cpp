/*
 * Builds the friends page and keeps it in step with the controller and its services. Clicks,
 * Return and menu choices start controller coroutines through startFlow or open a further sheet;
 * no handler edits the lists itself. Changes come back as signals, on which showLists, showSearch
 * and showMessage read the present state afresh and write it into the widgets. These three expect
 * the widgets to exist, so the constructor builds the cards first, then connects the signals, then
 * calls each of them once. Menus and sheets open without blocking, so their handlers carry copies
 * of the uid and username.
 */
#include "screens/social/friends_view.h"

#include "account/friends_service.h"
#include "account/username_service.h"
#include "gates/lv_block_list.h"
#include "gates/lv_report_target.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/button_row_list.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "kit/text_share_sheet.h"
#include "screens/safety/block_confirmation.h"
#include "screens/safety/block_confirmation_controller.h"
#include "screens/safety/lv_report_sheet.h"
#include "screens/social/count_badge.h"
#include "kit/field_card.h"
#include "screens/social/friends_controller.h"
#include "screens/social/friends_text.h"
#include "screens/social/person_list_model.h"
#include "kit/sheet_parts.h"

#include <QCoroTask>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kFriendsColumnGap = 20;

QColor friendsMuted(qreal opacity)
{
    return BrandColor::withOpacity(BrandColor::muted(), opacity);
}

// The label has no parent until a layout takes it in. The text format is fixed to plain because
// QLabel otherwise guesses, and a username or e-mail that looks like markup would be rendered
// instead of shown as it is written.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The lettering is black on the given fill; a caller that needs another colour calls setColors
// again, as the search and "…" buttons do.
FillButton *smallButton(const QString &text, const QColor &fill, const QString &objectName)
{
    auto *button = new FillButton(text);
    button->setObjectName(objectName);
    button->setFont(BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold));
    button->setColors(fill, Qt::black);
    button->setCornerRadius(8);
    SheetParts::fitText(button);
    return button;
}

// Lets a signal handler start a coroutine without waiting for it. A QCoro task runs as soon as it
// is called, up to its first wait, so performSearch has already shown "Searching..." by the time
// this function is entered. The context guards just the empty callback, not the body of the
// coroutine, which is why the controller's flows check for its end themselves.
void startFlow(QObject *context, QCoro::Task<> &&task)
{
    QCoro::connect(std::move(task), context, [] {});
}
} // namespace

FriendsView::FriendsView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new FriendsController(services.friends, services.blocks, services.safety, this))
    , m_usernames(services.usernames)
    , m_config(services.config)
    , m_application(services.application)
    , m_incoming(new PersonListModel(this))
    , m_outgoing(new PersonListModel(this))
    , m_friendsModel(new PersonListModel(this))
    , m_blocked(new PersonListModel(this))
{
    setObjectName(QStringLiteral("friendsView"));
    BrandColor::paintPaper(this);

    auto *done = SheetParts::barButton(FriendsText::done, QStringLiteral("friendsDone"));
    done->setColors(Qt::transparent, BrandColor::ink());
    connect(done, &FillButton::clicked, this, &FriendsView::closeRequested);
    // A shortcut works only for an action that belongs to a widget, so the action needs both its
    // trigger and the addAction call below.
    auto *close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &FriendsView::closeRequested);
    addAction(close);

    using enum PersonControl;
    // The order of the controls matters: a row reports a pressed button by its number, and newList
    // looks that number up in the same list. For incoming requests 0 is accept, 1 is more and 2 is
    // decline. The outgoing list has no buttons, but its rows still answer a right click.
    m_incomingList = newList(m_incoming, QStringLiteral("incomingList"), QStringLiteral("person.circle.fill"),
                             BrandColor::brandBlue(), {accept, more, decline});
    m_outgoingList = newList(m_outgoing, QStringLiteral("outgoingList"), QStringLiteral("person.circle.fill"),
                             friendsMuted(0.5), {});
    m_friendsList = newList(m_friendsModel, QStringLiteral("friendsList"), QStringLiteral("person.circle.fill"),
                            BrandColor::systemGreen(), {more});
    m_blockedList = newList(m_blocked, QStringLiteral("blockedList"),
                            QStringLiteral("person.crop.circle.badge.xmark"), BrandColor::muted(), {unblock});
    m_noFriends = plainLabel(FriendsText::noFriends + u'\n' + FriendsText::noFriendsHint, BrandFonts::subheadline(),
                             friendsMuted(0.5), QStringLiteral("noFriends"));
    m_noFriends->setAlignment(Qt::AlignCenter);
    m_message = plainLabel(QString(), BrandFonts::caption(), BrandColor::systemGreen(), QStringLiteral("friendsMessage"));

    m_requestCount = new CountBadge(BrandColor::systemRed(), BrandColor::ink());
    m_requestCount->setObjectName(QStringLiteral("requestCount"));
    m_friendCount = new CountBadge(BrandColor::withOpacity(BrandColor::systemGreen(), 0.3), BrandColor::systemGreen());
    m_friendCount->setObjectName(QStringLiteral("friendCount"));

    // These three cards are kept as members because showLists hides each one while its list is
    // empty. The friends card needs no member: it stays, and shows its hint in place of the list.
    m_incomingCard = buildListCard(QStringLiteral("person.badge.plus"), FriendsText::friendRequests, m_incomingList,
                                   m_requestCount);
    m_outgoingCard = buildListCard(QString(), FriendsText::pending, m_outgoingList);
    m_blockedCard = buildListCard(QStringLiteral("hand.raised"), FriendsText::blocked, m_blockedList);
    QWidget *friendsCard = buildListCard(QStringLiteral("person.2.fill"), FriendsText::myFriends, m_friendsList,
                                         m_friendCount, m_noFriends);

    auto *left = new QVBoxLayout;
    left->setSpacing(kFriendsColumnGap);
    left->addWidget(buildSearchCard());
    left->addWidget(m_message);
    // The visible cards share the left column's spare height equally. The stretch of 0 at the end
    // gets nothing while one of them shows, and takes up the rest when all three are hidden, which
    // keeps the search at the top.
    left->addWidget(m_incomingCard, 1);
    left->addWidget(m_outgoingCard, 1);
    left->addWidget(m_blockedCard, 1);
    left->addStretch(0);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(friendsCard, 1);
    right->addSpacing(kFriendsColumnGap);
    right->addWidget(buildInvitation());
    auto *columns = new QHBoxLayout;
    columns->setSpacing(kFriendsColumnGap);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(20, 0, 20, 20);
    page->setSpacing(16);
    page->addLayout(SheetParts::topBar(nullptr, FriendsText::title, done));
    page->addLayout(columns, 1);
    // Once everything is on the page, Tab follows it: the search, the left
    // column's lists, the friends, the invitation, then "Done".
    const QList<QWidget *> tabOrder{m_search,       m_searchButton, m_add,         m_acceptResult, m_resultMore,
                                    m_incomingList, m_outgoingList, m_blockedList, m_friendsList,  m_invite,
                                    done};
    // Each call places one widget right after the one before it, so the pairs have to be set in
    // list order for the chain to hold.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // From here on a change in the services can reach the show methods, so the cards have to be
    // complete. The direct calls below then fill the page with what the services already hold, for
    // which no signal will come.
    FriendsService &friends = m_controller->friends();
    connect(&friends, &FriendsService::friendsChanged, this, &FriendsView::showLists);
    connect(&friends, &FriendsService::incomingRequestsChanged, this, &FriendsView::showLists);
    connect(&friends, &FriendsService::outgoingRequestsChanged, this, &FriendsView::showLists);
    connect(&m_controller->blocks(), &LVBlockList::blockedChanged, this, &FriendsView::showLists);
    connect(m_controller, &FriendsController::searchChanged, this, &FriendsView::showSearch);
    connect(m_controller, &FriendsController::actionMessageChanged, this, &FriendsView::showMessage);
    showLists();
    showSearch();
    showMessage();
}

// Shows the page in a sheet whose closing control is the content's own. "Done" and Escape both
// arrive as closeRequested and end the sheet with reject, so its result code tells a caller
// nothing. The refresh runs on after this returns, and its rows appear through the change signals;
// the page starts with the lists known so far.
LVSheetFrame *FriendsView::present(QWidget *parent, Services services)
{
    auto *content = new FriendsView(services);
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, FriendsText::title, LVSheetFrame::CloseControl::content);
    connect(content, &FriendsView::closeRequested, sheet, &QDialog::reject);
    content->m_search->setFocus(Qt::OtherFocusReason);
    startFlow(content, content->m_controller->refresh());
    return sheet;
}

// Builds the search field, the status line and the result row once, with empty texts. Which of
// them show, and with what words, is left to showSearch, so a new search reuses the same widgets.
QWidget *FriendsView::buildSearchCard()
{
    auto *card = new FieldCard(16, 16);
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    // The card's own layout has to be a QBoxLayout: the cast is used unchecked and gives null for
    // another kind. buildListCard relies on the same.
    qobject_cast<QBoxLayout *>(card->layout())->addLayout(column);
    column->addWidget(plainLabel(FriendsText::findFriends, BrandFonts::headline(), BrandColor::ink(),
                                 QStringLiteral("findFriendsTitle")));

    m_search = SheetParts::plainField(FriendsText::searchPlaceholder, QStringLiteral("friendSearch"));
    m_searchButton = smallButton(QStringLiteral("→"), BrandColor::brandBlue(), QStringLiteral("searchButton"));
    m_searchButton->setColors(BrandColor::brandBlue(), Qt::white);
    // The button's text is just an arrow, so a screen reader needs a word for it.
    m_searchButton->setAccessibleName(QStringLiteral("Search"));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(10);
    fieldRow->addWidget(plainLabel(QStringLiteral("@"), BrandFonts::body(), friendsMuted(0.5), QStringLiteral("at")));
    fieldRow->addWidget(m_search, 1);
    fieldRow->addWidget(m_searchButton);
    column->addLayout(fieldRow);
    // Return and the button share this handler, but a disabled button doesn't hold Return back.
    // Return on an empty field is dropped by performSearch; Return during a search starts a second
    // one beside the first.
    const auto search = [this] { startFlow(this, m_controller->performSearch(m_search->text())); };
    connect(m_search, &QLineEdit::returnPressed, this, search);
    connect(m_searchButton, &FillButton::clicked, this, search);
    // Typing changes no search state; showSearch runs here so that the button follows whether the
    // field is empty. An earlier result stays in view until the next search starts.
    connect(m_search, &QLineEdit::textChanged, this, &FriendsView::showSearch);

    m_searchStatus = plainLabel(QString(), BrandFonts::caption(), friendsMuted(0.6), QStringLiteral("searchStatus"));
    column->addWidget(m_searchStatus);

    m_resultRow = new QWidget;
    m_resultRow->setObjectName(QStringLiteral("searchResult"));
    auto *row = new QHBoxLayout(m_resultRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_resultName = plainLabel(QString(), BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold),
                              BrandColor::ink(), QStringLiteral("resultName"));
    m_resultDetail = plainLabel(QString(), BrandFonts::archivo(10), friendsMuted(0.5), QStringLiteral("resultEmail"));
    lines->addWidget(m_resultName);
    lines->addWidget(m_resultDetail);
    row->addLayout(lines, 1);
    m_resultState = symbolText(QString(), QString(), BrandFonts::caption(), BrandColor::systemGreen());
    m_resultState->setObjectName(QStringLiteral("resultState"));
    m_add = smallButton(FriendsText::add, BrandColor::systemYellow(), QStringLiteral("addButton"));
    m_acceptResult = smallButton(FriendsText::accept, BrandColor::systemGreen(), QStringLiteral("acceptResultButton"));
    m_resultMore = smallButton(QStringLiteral("…"), Qt::transparent, QStringLiteral("resultMore"));
    m_resultMore->setColors(Qt::transparent, friendsMuted(0.6));
    row->addWidget(m_resultState);
    row->addWidget(m_add);
    row->addWidget(m_acceptResult);
    row->addWidget(m_resultMore);
    column->addWidget(m_resultRow);
    connect(m_add, &FillButton::clicked, this, [this] { startFlow(this, m_controller->addResult()); });
    connect(m_acceptResult, &FillButton::clicked, this, [this] { startFlow(this, m_controller->acceptResult()); });
    // The point at the button's height on its left edge makes the menu open just below the button.
    connect(m_resultMore, &FillButton::clicked, this,
            [this] { openResultMenu(m_resultMore->mapToGlobal(QPoint(0, m_resultMore->height()))); });
    // The row answers a right click and the menu key as the lists' rows do.
    m_resultRow->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_resultRow, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { openResultMenu(m_resultRow->mapToGlobal(at)); });
    return card;
}

QWidget *FriendsView::buildInvitation()
{
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins({});
    column->setSpacing(8);
    QLabel *caption = plainLabel(FriendsText::inviteCaption, BrandFonts::subheadline(), friendsMuted(0.7),
                                 QStringLiteral("inviteCaption"));
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    m_invite = new FillButton(FriendsText::inviteButton);
    m_invite->setObjectName(QStringLiteral("friendsInvite"));
    m_invite->setFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::DemiBold));
    m_invite->setColors(BrandColor::withOpacity(BrandColor::ink(), 0.15), BrandColor::ink());
    m_invite->setCornerRadius(12);
    m_invite->setLeadingSymbol(QStringLiteral("message.fill"));
    m_invite->setMinimumHeight(40);
    column->addWidget(m_invite);
    connect(m_invite, &QPushButton::clicked, this, &FriendsView::openInvitation);
    return footer;
}

// On a computer the text goes out by e-mail or through the clipboard; nothing is recorded.
void FriendsView::openInvitation()
{
    // open() returns at once and leaves the sheet on screen, so it has to live on the heap and
    // delete itself when closed. The invitation is built at each click, with the username current
    // at that moment.
    auto *share = new TextShareSheet(friendInviteText(m_usernames.currentUsername(), m_config), m_application, window());
    share->setObjectName(QStringLiteral("friendsInviteSheet"));
    share->setAttribute(Qt::WA_DeleteOnClose);
    share->open();
}

// Makes a titled card around a list. The count and the empty hint may be null, and an empty symbol
// is passed for the pending card. List and hint have the same stretch because showLists shows one
// and hides the other, so the visible one fills the card.
QWidget *FriendsView::buildListCard(const QString &symbol, const QString &title, ButtonRowList *list,
                                   CountBadge *count, QLabel *empty)
{
    auto *card = new FieldCard(16, 16);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    qobject_cast<QBoxLayout *>(card->layout())->addLayout(column);
    auto *header = new QHBoxLayout;
    SymbolLabel *heading = symbolText(symbol, title, BrandFonts::headline(), BrandColor::ink());
    heading->setObjectName(QStringLiteral("cardTitle"));
    header->addWidget(heading);
    header->addStretch(1);
    if (count)
        header->addWidget(count);
    column->addLayout(header);
    column->addWidget(list, 1);
    if (empty)
        column->addWidget(empty, 1);
    return card;
}

// Creates a list whose delegate draws the given controls in each row, and ties both the row
// buttons and the context menu to this view. Rows are keyed by uid rather than by position, as
// showLists hands over the whole content anew at each change.
ButtonRowList *FriendsView::newList(PersonListModel *model, const QString &objectName, const QString &symbol,
                                    const QColor &symbolColor, QList<PersonControl> controls)
{
    auto *delegate = new PersonRowDelegate(symbol, symbolColor, std::move(controls));
    auto *list = new ButtonRowList(delegate, model);
    list->setObjectName(objectName);
    list->setRowKeyRole(PersonListModel::UidRole);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = list->palette();
    // Base is the background colour of an item view, so the list takes on the colour of its card.
    palette.setColor(QPalette::Base, BrandColor::card());
    list->setPalette(palette);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &at) { openMenuFor(list, at); });
    // The button's number is turned back into its meaning through the delegate's own controls, so
    // the drawn order and the handling can't drift apart.
    connect(list, &ButtonRowList::buttonPressed, this, [this, list, delegate](const QModelIndex &index, int button) {
        pressControl(list, index, button, delegate->controls().at(button));
    });
    return list;
}

// Makes the menu with "Report" and "Block" that the search result and the rows share. The handlers
// hold copies of the uid and username, so a list or result that changes while the menu is open
// doesn't alter whom they act on. The menu isn't set to delete itself here; each caller does that
// before popup.
QMenu *FriendsView::personMenu(const QString &uid, const QString &username, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("personMenu"));
    menu->setAccessibleName(FriendsText::moreFor(username));
    QAction *report = menu->addAction(FriendsText::reportItem(username));
    report->setObjectName(QStringLiteral("reportPerson"));
    connect(report, &QAction::triggered, this, [this, uid, username] { openReport(uid, username); });
    QAction *block = menu->addAction(FriendsText::blockItem(username));
    block->setObjectName(QStringLiteral("blockPerson"));
    connect(block, &QAction::triggered, this, [this, uid, username] { confirmBlock(uid, username); });
    return menu;
}

void FriendsView::openResultMenu(const QPoint &globalPos)
{
    // The result can be gone by the time of the click, for example once a new search has begun;
    // then no menu opens.
    const auto &result = m_controller->searchResult();
    if (!result)
        return;
    QMenu *menu = personMenu(result->uid, result->username, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void FriendsView::pressControl(ButtonRowList *list, const QModelIndex &index, int button, PersonControl control)
{
    // The uid is copied out of the model before a flow starts, because an answer from the service
    // leads to showLists, which replaces the rows the index refers to.
    const QString uid = index.data(PersonListModel::UidRole).toString();
    switch (control) {
    case PersonControl::accept:
        startFlow(this, m_controller->acceptRequest(uid));
        break;
    case PersonControl::decline:
        startFlow(this, m_controller->declineRequest(uid));
        break;
    case PersonControl::unblock:
        startFlow(this, m_controller->unblock(uid));
        break;
    case PersonControl::more: {
        // The false leaves "Accept" and "Decline" out of the menu, since the row has buttons for
        // them beside this one. The menu opens at the button's lower left corner, which is given
        // in the viewport's coordinates.
        QMenu *menu = rowMenu(list, uid, index.data(PersonListModel::UsernameRole).toString(), false);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(list->viewport()->mapToGlobal(list->buttonRect(index, button).bottomLeft()));
        break;
    }
    }
}

// Chooses a row's menu by the list it is in. A blocked person gets "Unblock" alone; the others
// start from personMenu, which stays as it is for sent requests. With allActions a received
// request reads Accept, Decline, a separator, Report, Block. "Remove Friend" is added whatever
// allActions says, because a friend's row has no button for it.
QMenu *FriendsView::rowMenu(const ButtonRowList *list, const QString &uid, const QString &username, bool allActions)
{
    if (list == m_blockedList) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("blockedMenu"));
        QAction *unblock = menu->addAction(FriendsText::unblock);
        unblock->setObjectName(QStringLiteral("unblockPerson"));
        connect(unblock, &QAction::triggered, this, [this, uid] { startFlow(this, m_controller->unblock(uid)); });
        return menu;
    }
    QMenu *menu = personMenu(uid, username, this);
    // Taken before anything is inserted: it marks the place of "Report", and the insertions below
    // go in front of it in the order they are made.
    QAction *first = menu->actions().constFirst();
    if (list == m_incomingList && allActions) {
        QAction *accept = new QAction(FriendsText::accept, menu);
        accept->setObjectName(QStringLiteral("acceptRequest"));
        QAction *decline = new QAction(FriendsText::decline, menu);
        decline->setObjectName(QStringLiteral("declineRequest"));
        menu->insertActions(first, {accept, decline});
        menu->insertSeparator(first);
        connect(accept, &QAction::triggered, this, [this, uid] { startFlow(this, m_controller->acceptRequest(uid)); });
        connect(decline, &QAction::triggered, this, [this, uid] { startFlow(this, m_controller->declineRequest(uid)); });
    } else if (list == m_friendsList) {
        QAction *remove = new QAction(FriendsText::removeFriend, menu);
        remove->setObjectName(QStringLiteral("removeFriend"));
        menu->insertAction(first, remove);
        connect(remove, &QAction::triggered, this, [this, uid] { startFlow(this, m_controller->removeFriend(uid)); });
    }
    return menu;
}

void FriendsView::openMenuFor(ButtonRowList *list, const QPoint &at)
{
    const QModelIndex under = list->indexAt(at);
    // The menu key, or a click below the last row, may give a point with no row under it. The
    // current row is used then, and the menu opens at that row's centre instead of at the point.
    // With no current row either, nothing opens.
    const QModelIndex index = under.isValid() ? under : list->currentIndex();
    if (!index.isValid())
        return;
    QMenu *menu = rowMenu(list, index.data(PersonListModel::UidRole).toString(),
                          index.data(PersonListModel::UsernameRole).toString(), true);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(list->viewport()->mapToGlobal(under.isValid() ? at : list->visualRect(index).center()));
}

void FriendsView::openReport(const QString &uid, const QString &username)
{
    LVReportSheet::present(this, m_controller->safety(), LVReportTarget::person(uid, username));
}

void FriendsView::confirmBlock(const QString &uid, const QString &username)
{
    // The confirmation works on the same safety calls and block list as this page, so a block made
    // there reaches showLists through blockedChanged. Accepting it starts blockSucceeded, which
    // drops the search result, reads the lists again and shows the message.
    BlockConfirmation *confirmation =
        BlockConfirmation::present(this, {m_controller->safety(), m_controller->blocks()}, uid, username);
    connect(confirmation, &QDialog::accepted, this,
            [this, username] { startFlow(this, m_controller->blockSucceeded(username)); });
    // The question stays up to be asked again; the page says it too, for after it is closed.
    connect(&confirmation->controller(), &BlockConfirmationController::phaseChanged, this, [this, confirmation] {
        // Other phases are passed over here; success has its own line, which blockSucceeded shows.
        if (confirmation->controller().phase() == BlockConfirmationController::Phase::failed)
            m_controller->showFailure(FriendsText::blockFailed);
    });
}

// Rebuilds all four lists whichever signal came, so no handler has to know what changed. Each row
// carries the bare username beside the name it shows: the menus put their own "@" before it, and a
// row that reads "Someone" still has an empty username underneath.
void FriendsView::showLists()
{
    const FriendsService &friends = m_controller->friends();
    QList<PersonRow> incoming;
    for (const FriendRequest &request : friends.incomingRequests())
        incoming.append({request.uid, request.username, FriendsText::requestName(request.username, request.email),
                         FriendsText::wantsToBeFriends});
    QList<PersonRow> outgoing;
    for (const FriendRequest &request : friends.outgoingRequests())
        outgoing.append({request.uid, request.username, FriendsText::sentRequestName(request.username),
                         FriendsText::waiting});
    QList<PersonRow> friendRows;
    for (const FriendRecord &record : friends.friends())
        friendRows.append({record.uid, record.username, u'@' + record.username, record.email});
    QList<PersonRow> blocked;
    // The map has no useful order, so the rows are sorted here; the other lists keep the order the
    // service gives.
    for (const FriendsText::BlockedPerson &person : FriendsText::sortedBlocked(m_controller->blocks().blocked()))
        blocked.append({person.uid, person.username, FriendsText::blockedName(person.username), QString()});

    m_incoming->setPeople(incoming);
    m_outgoing->setPeople(outgoing);
    m_friendsModel->setPeople(friendRows);
    m_blocked->setPeople(blocked);
    m_incomingCard->setVisible(!incoming.isEmpty());
    m_outgoingCard->setVisible(!outgoing.isEmpty());
    m_blockedCard->setVisible(!blocked.isEmpty());
    // Exactly one of the list and the hint is visible, so the card never stands blank.
    m_friendsList->setVisible(!friendRows.isEmpty());
    m_noFriends->setVisible(friendRows.isEmpty());
    m_friendCount->setCount(friendRows.size());
    m_requestCount->setCount(incoming.size());
}

// Runs on the controller's signal and on each change of the typed text, so it reads both the
// search state and the field.
void FriendsView::showSearch()
{
    using State = FriendsController::SearchState;
    const State state = m_controller->searchState();
    // With "ann" typed the button works in the idle, found and notFound states; it is off during a
    // search and while the field is empty.
    m_searchButton->setEnabled(!m_search->text().isEmpty() && state != State::searching);
    m_searchStatus->setText(state == State::searching ? FriendsText::searching
                                                      : state == State::notFound ? FriendsText::noUserFound : QString());
    m_searchStatus->setVisible(state == State::searching || state == State::notFound);
    const auto &result = m_controller->searchResult();
    m_resultRow->setVisible(state == State::found && result);
    // The remaining widgets keep their last values, which don't show because the row around them
    // has just been hidden.
    if (!result)
        return;
    using Relationship = FriendSearchResult::Relationship;
    m_resultName->setText(isolatedText(u'@' + result->username));
    const std::optional<QString> email = FriendsText::shownResultEmail(*result);
    m_resultDetail->setText(isolatedText(email.value_or(QString())));
    // The detail line is hidden rather than left blank, so a person whose e-mail is withheld takes
    // a single line.
    m_resultDetail->setVisible(email.has_value());
    // The relationship decides the row's right side: isFriend shows the green badge,
    // pendingOutgoing the blue "Pending", none the "Add" button and pendingIncoming "Accept". Text
    // and colour are set even while the label is hidden, so the second choice of each matters for
    // pendingOutgoing alone.
    const bool isFriend = result->relationship == Relationship::isFriend;
    m_resultState->setVisible(isFriend || result->relationship == Relationship::pendingOutgoing);
    m_resultState->setText(isFriend ? FriendsText::friendsBadge : FriendsText::pending);
    m_resultState->setSymbol(isFriend ? QStringLiteral("checkmark.circle.fill") : QString());
    QPalette statePalette = m_resultState->palette();
    statePalette.setColor(QPalette::WindowText, isFriend ? BrandColor::systemGreen() : BrandColor::brandBlue());
    m_resultState->setPalette(statePalette);
    m_add->setVisible(result->relationship == Relationship::none);
    m_acceptResult->setVisible(result->relationship == Relationship::pendingIncoming);
    m_resultMore->setAccessibleName(FriendsText::moreFor(result->username));
}

// Called when a message is set and again when the controller's timer clears it; the empty label is
// then hidden and gives its space back. One label serves both kinds of message, so the colour has
// to be set anew each time.
void FriendsView::showMessage()
{
    const auto &message = m_controller->actionMessage();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText,
                     m_controller->actionMessageIsFailure() ? BrandColor::brandRed() : BrandColor::systemGreen());
    m_message->setPalette(palette);
}
