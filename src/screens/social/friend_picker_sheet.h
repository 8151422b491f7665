#pragma once

#include "account/friend_records.h"
#include "model/tagged_friend.h"
#include "screens/social/friend_picker_services.h"

#include <QList>
#include <QWidget>

#include <functional>

class FillButton;
class FriendPickerController;
class LVSheetFrame;
class QLabel;
class QLineEdit;
class QListView;

// The "Tag Friends" sheet's content: a search field over the friends, one
// row each (click or Space chooses and unchooses, arrows move), and the
// invitation for friends who don't use the program yet. "Done" (or Return)
// hands back the friends chosen, in the list's order; "Cancel", Escape and
// the frame's close button hand back nothing. It uses no network and stores
// nothing.
class FriendPickerSheet : public QWidget {
    Q_OBJECT
public:
    FriendPickerSheet(FriendPickerServices services, const QList<FriendRecord> &friends, const QList<TaggedFriend> &alreadyTagged,
                      QWidget *parent = nullptr);

    // Opens a picker over the parent's window (window-modal), deleted when it
    // closes. `onSelect` gets the friends chosen when "Done" ends it, and is
    // not called otherwise; callers add those not already in their list.
    static LVSheetFrame *present(QWidget *parent, FriendPickerServices services, const QList<FriendRecord> &friends,
                                 const QList<TaggedFriend> &alreadyTagged,
                                 std::function<void(const QList<FriendRecord> &)> onSelect);

    FriendPickerController &controller() const { return *m_controller; }

Q_SIGNALS:
    // "Done": the friends chosen; closeRequested follows.
    void friendsChosen(const QList<FriendRecord> &friends);
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildEmptyState();
    QWidget *buildInvitation();
    void finish();
    void openInvitation();
    void toggleCurrent();
    void moveIntoList(int key);
    void showState();

    FriendPickerServices m_services;
    FriendPickerController *m_controller;
    FillButton *m_done = nullptr;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchCard = nullptr;
    QLabel *m_caption = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_noMatches = nullptr;
    QWidget *m_empty = nullptr;
};
