#pragma once

#include "kit/year_list_row.h"
#include "screens/archive/archive_detail_controller.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <utility>

class ArchiveEventsView;
class ArchiveFriendsCard;
class ArchiveInviteCard;
class ArchiveSeatsCard;
class ArchiveSeatsController;
class ElidedLabel;
class EventStore;
class FillButton;
class QLabel;
class QMessageBox;
class QPushButton;
class SymbolLabel;
class SymbolView;
class YearGroupedList;

// One archive as a page of the home pane: a bar with the way back and the
// archive's name over one scrolling column of cards (whose archive it is, the
// search of this computer, the gallery while the record says it is on, the
// tagged friends, the linked events, the owner's invite code and contributor
// seats, the details) and the closing actions of the user's role:
// "Delete Archive" for the owner, "Leave Archive" and "Report this archive"
// for a contributor. It takes the keyboard when it shows; Esc or the back
// button go back (`backRequested`); so does a deletion or a leaving once
// done. It shows its controller's state and forwards the clicks; the search
// is the host's to open (`scanRequested`).
class ArchiveDetailView : public QWidget {
    Q_OBJECT
public:
    ArchiveDetailView(ArchiveDetailServices services, EventStore &events, const Archive &archive,
                      QWidget *parent = nullptr);

    ArchiveDetailController &controller() const { return *m_controller; }
    ArchiveSeatsController &seatsController() const { return *m_seatsController; }

    // An owner's event controls: the "Edit Event" sheet, the "Remove Event?"
    // confirmation and the "Manage Events" sheet.
    void editEvent(const ArchiveEvent &event);
    void askToRemoveEvent(const ArchiveEvent &event);
    ArchiveEventsView *openManageEvents();

Q_SIGNALS:
    void backRequested();
    void scanRequested(const Archive &archive);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeaderCard();
    QWidget *buildScanCard();
    QWidget *buildGalleryCard();
    QWidget *buildEventsCard();
    QWidget *buildDetailsCard();
    QWidget *buildActions();
    void showArchive();
    void showEvents(const Archive &archive);
    void showDeleteError(bool owner);
    void askToDelete();
    void report();
    void pickFriends();

    ArchiveDetailServices m_services;
    ArchiveDetailController *m_controller;
    ArchiveSeatsController *m_seatsController;
    bool m_started = false;
    QLabel *m_title = nullptr;
    SymbolView *m_headerSymbol = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_ownerLine = nullptr;
    QWidget *m_festival = nullptr;
    QLabel *m_festivalName = nullptr;
    // The role and count capsules, drawn by a class of the view's own file.
    QWidget *m_badge = nullptr;
    QLabel *m_scanCaption = nullptr;
    ArchiveFriendsCard *m_friendsCard = nullptr;
    ArchiveInviteCard *m_inviteCard = nullptr;
    ArchiveSeatsCard *m_seatsCard = nullptr;
    QWidget *m_galleryCard = nullptr;
    QWidget *m_eventCount = nullptr;
    YearGroupedList *m_events = nullptr;
    QWidget *m_noEvents = nullptr;
    FillButton *m_manageEvents = nullptr;
    FillButton *m_importTour = nullptr; // owners only, when the host can open the tour import
    QLabel *m_eventNotKept = nullptr;
    FillButton *m_drive = nullptr;
    FillButton *m_addEvent = nullptr; // owners only, when the host can open the editor
    ElidedLabel *m_ownerValue = nullptr;
    ElidedLabel *m_folderValue = nullptr;
    ElidedLabel *m_permissionValue = nullptr;
    FillButton *m_delete = nullptr;
    QLabel *m_deleteError = nullptr;
    FillButton *m_leave = nullptr;
    QPushButton *m_report = nullptr;
    // The events last shown, so a change elsewhere doesn't rebuild a long
    // list, and each event's row by id, so a changed event alone is worded
    // again (its date text is the costly part).
    QList<ArchiveEvent> m_shownEvents;
    QHash<QUuid, std::pair<ArchiveEvent, YearListRow>> m_rowsByEvent;
};
