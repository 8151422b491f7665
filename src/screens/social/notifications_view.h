#pragma once

#include "screens/social/notifications_controller.h"

#include <QWidget>

class Clock;
class FillButton;
class LVSheetFrame;
class NotificationListModel;
class QLabel;
class QListView;
class QStackedWidget;

// The notifications screen: the ledger's notices as one model/view list,
// those that need an answer first, or the empty state. While the first read
// runs, or when it failed, the page says so rather than looking empty; a
// failed read over notices read before says they may be out of date. A click (or Return)
// on a notice answers it as the controller says; "Mark Read" marks every
// unread notice that asks for nothing. Esc and "Done" close it.
class NotificationsView : public QWidget {
    Q_OBJECT
public:
    NotificationsView(NotificationsController::Services services, const Clock &clock, QWidget *parent = nullptr);

    // Opens the screen over the parent's window and reads the inbox afresh.
    static LVSheetFrame *present(QWidget *parent, NotificationsController::Services services, const Clock &clock);

    NotificationsController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();
    // A tag at an event was chosen for its answer.
    void tagChosen(const NotificationEntry &entry);

private:
    void showEntries();
    void showPrompts();
    void activate(const QModelIndex &index);

    NotificationsController *m_controller;
    NotificationListModel *m_model;
    FillButton *m_markRead = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_stale = nullptr;
    QListView *m_list = nullptr;
};
