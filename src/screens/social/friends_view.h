#pragma once

#include "screens/social/person_row_delegate.h"

#include <QWidget>

struct AppConfig;
class CountBadge;
class FillButton;
class FriendsController;
class FriendsService;
class LVBlockList;
class LVSheetFrame;
class PersonListModel;
class ButtonRowList;
class QLabel;
class QLineEdit;
class QMenu;
class SafetyCalls;
class SymbolLabel;
class UIApplication;
class UsernameService;

// The friends screen: the username search with its result, the requests
// received and sent, the friends and the blocked people, each list a
// model/view list of its own whose rows carry their buttons: a received
// request "Accept", its "…" menu ("Report", "Block") and the decline mark; a
// friend the "…" menu ("Remove Friend", "Report", "Block"); a blocked person
// "Unblock". Every row also has a context menu (right click or the menu key)
// with all of its row's actions. "Invite a Friend" shows the invitation for
// someone without the program, to send by e-mail or copy. Esc and "Done"
// close it.
class FriendsView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        FriendsService &friends;
        LVBlockList &blocks;
        SafetyCalls &safety;
        const UsernameService &usernames; // the user's own name, for the invitation
        const AppConfig &config;          // the invitation's links
        UIApplication &application;       // the invitation's "Email"
    };

    explicit FriendsView(Services services, QWidget *parent = nullptr);

    // Opens the screen over the parent's window and reads the lists afresh.
    static LVSheetFrame *present(QWidget *parent, Services services);

    FriendsController &controller() const { return *m_controller; }
    // The person menu for one person, as the context menus show it; the
    // caller owns it.
    QMenu *personMenu(const QString &uid, const QString &username, QWidget *parent);

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildSearchCard();
    QWidget *buildInvitation();
    void openInvitation();
    QWidget *buildListCard(const QString &symbol, const QString &title, ButtonRowList *list,
                           CountBadge *count = nullptr, QLabel *empty = nullptr);
    ButtonRowList *newList(PersonListModel *model, const QString &objectName, const QString &symbol,
                           const QColor &symbolColor, QList<PersonControl> controls);
    void showLists();
    void showSearch();
    void showMessage();
    void pressControl(ButtonRowList *list, const QModelIndex &index, int button, PersonControl control);
    // A row's menu: what its "…" shows, or with `allActions` (the context
    // menu) every action of the row, its buttons' included.
    QMenu *rowMenu(const ButtonRowList *list, const QString &uid, const QString &username, bool allActions);
    void openMenuFor(ButtonRowList *list, const QPoint &at);
    void openResultMenu(const QPoint &globalPos);
    void openReport(const QString &uid, const QString &username);
    void confirmBlock(const QString &uid, const QString &username);

    FriendsController *m_controller;
    const UsernameService &m_usernames;
    const AppConfig &m_config;
    UIApplication &m_application;
    QLineEdit *m_search = nullptr;
    FillButton *m_searchButton = nullptr;
    QLabel *m_searchStatus = nullptr;
    QWidget *m_resultRow = nullptr;
    QLabel *m_resultName = nullptr;
    QLabel *m_resultDetail = nullptr;
    SymbolLabel *m_resultState = nullptr;
    FillButton *m_add = nullptr;
    FillButton *m_acceptResult = nullptr;
    FillButton *m_resultMore = nullptr;
    QLabel *m_message = nullptr;
    PersonListModel *m_incoming;
    PersonListModel *m_outgoing;
    PersonListModel *m_friendsModel;
    PersonListModel *m_blocked;
    ButtonRowList *m_incomingList = nullptr;
    ButtonRowList *m_outgoingList = nullptr;
    ButtonRowList *m_friendsList = nullptr;
    ButtonRowList *m_blockedList = nullptr;
    QWidget *m_incomingCard = nullptr;
    QWidget *m_outgoingCard = nullptr;
    QWidget *m_blockedCard = nullptr;
    CountBadge *m_requestCount = nullptr;
    CountBadge *m_friendCount = nullptr;
    QLabel *m_noFriends = nullptr;
    FillButton *m_invite = nullptr;
};
