#pragma once

#include "app/mac_pane.h"
#include "app/menu_rows.h"

#include <QHash>

#include <functional>

#include <QSet>
#include <QWidget>

class ArchiveManager;
class ElidedLabel;
class FriendsService;
class GoogleAuthService;
class KeyedRowList;
class NotificationLedger;
class UsernameService;

// The sidebar: the brand header, the rows MenuRows lists for the current
// state, and the Sign Out row pinned below the scrolling list. Its rows follow
// every change of the state it reads, updated in place, and it writes only
// the pane and commands.
class MacMenu : public QWidget {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        ArchiveManager &archives;
        FriendsService &friends;
        UsernameService &usernames;
        NotificationLedger &ledger;
        QSet<QString> adminEmails;
        // Whether a command word leads to a screen; rows of words that don't are not shown.
        std::function<bool(const QString &)> reaches;
    };

    explicit MacMenu(Services services, QWidget *parent = nullptr);

    void setPane(MacPane pane);
    void setPendingRequests(int count);

Q_SIGNALS:
    void paneChosen(MacPane pane);
    void commandChosen(const QString &word);

private:
    void refresh();

    Services m_services;
    MacPane m_pane = MacPane::Home;
    int m_pendingRequests = 0;
    ElidedLabel *m_email = nullptr;
    // The rows shown, by the key each has in the list.
    QHash<QString, MenuRow> m_shown;
    KeyedRowList *m_rows = nullptr;
};
