#pragma once

#include "kit/card_frame.h"

class EventEditorController;
class KeyedRowList;
class QCheckBox;
class QWidget;

// The editor's "Tag Friends" card: "Add" opens the friend picker, each
// tagged friend has a row with a remove button, an invitation is offered
// when the user has no friends yet, and with friends tagged the "Create
// Group Archive" switch asks for a group archive after the save. Shown only
// while the user is signed in; the controller holds the tags.
class EventTagFriendsCard : public CardFrame {
    Q_OBJECT
public:
    EventTagFriendsCard(EventEditorController &controller, QWidget *parent = nullptr);

    // Follows the controller's state.
    void showState();

private:
    QWidget *buildTagRow(const QString &uid);
    void pickFriends();
    void inviteByText();

    EventEditorController &m_controller;
    QWidget *m_noFriends = nullptr;
    QWidget *m_noneTagged = nullptr;
    KeyedRowList *m_tags = nullptr;
    QWidget *m_groupArchive = nullptr;
    QCheckBox *m_groupSwitch = nullptr;
};
