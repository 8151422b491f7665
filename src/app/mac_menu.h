#pragma once

#include "app/mac_pane.h"

#include <QSet>
#include <QWidget>

class ArchiveManager;
class ElidedLabel;
class FriendsService;
class GoogleAuthService;
class NotificationLedger;
class QVBoxLayout;
class UsernameService;

// The sidebar: the brand header, the rows MenuRows lists for the current
// state, and the Sign Out row pinned below the scrolling list. It redraws on
// every change of the state it reads, and writes only the pane and commands.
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
    };

    explicit MacMenu(Services services, QWidget *parent = nullptr);

    void setPane(MacPane pane);
    void setPendingRequests(int count);

Q_SIGNALS:
    void paneChosen(MacPane pane);
    void commandChosen(const QString &word);

private:
    void rebuild();

    Services m_services;
    MacPane m_pane = MacPane::Home;
    int m_pendingRequests = 0;
    ElidedLabel *m_email = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
