#pragma once

#include "screens/home/archives_list_controller.h"
#include "screens/home/home_sheets.h"

#include <QWidget>

class FillButton;
class KeyedRowList;
class LVSheetFrame;
class QLabel;

// The "Archives" sheet: every archive held on this computer, those the user
// owns under "My Archives" and those joined with a code under "Joined
// Archives" (or "No Archives Yet" when there are none), then "Create
// Archive" (signed in; signed out, the hint in its place) and "Join with
// Invite Code". A row asks for its archive's detail page (`archiveChosen`,
// the host's to show); the create and join sheets open over this one through
// the host's factories, and one the host doesn't offer has no button. It
// shows its controller's state and follows it live.
class ArchivesListView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        GoogleAuthService &auth;
        ArchiveManager &archives;
        // The create and join sheets, shown over this one.
        HomeSheetFactories sheets;
    };

    explicit ArchivesListView(Services services, QWidget *parent = nullptr);

    // Shows the sheet over the parent's window; it deletes itself when closed.
    static LVSheetFrame *present(QWidget *parent, Services services);

    ArchivesListController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildSection(bool owned);
    QWidget *buildEmptyCard();
    QWidget *buildEntryButtons();
    void showState();
    void openSheet(HomeSheet sheet);

    HomeSheetFactories m_sheets;
    ArchivesListController *m_controller;
    ArchivesListController::Section m_ownedSection;
    ArchivesListController::Section m_joinedSection;
    QWidget *m_ownedCard = nullptr;
    KeyedRowList *m_ownedRows = nullptr;
    QWidget *m_joinedCard = nullptr;
    KeyedRowList *m_joinedRows = nullptr;
    QWidget *m_emptyCard = nullptr;
    FillButton *m_create = nullptr;
    QLabel *m_signInHint = nullptr;
};
