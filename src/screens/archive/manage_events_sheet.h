#pragma once

#include "model/archive.h"

#include <QWidget>

#include <optional>

class ArchiveEventChanges;
class ArchiveManager;
class EventStore;
class FillButton;
class QLabel;
class UserAccountService;
class YearGroupedList;

// The "Manage Events" sheet: an archive's events in a year-grouped list, each
// with "Edit" and "Remove" unless it is a locked race day, and the button
// that asks for new events (`addEventRequested`; the host opens the event
// editor, which links what it saves into the archive). Every
// change applies at once through its controller. It follows the manager's
// copy of the archive while open and links the archive's saved events to it
// each time it comes on screen.
class ArchiveEventsView : public QWidget {
    Q_OBJECT
public:
    ArchiveEventsView(ArchiveManager &archives, EventStore &events, UserAccountService &account, const Archive &archive,
                      QWidget *parent = nullptr);

    static ArchiveEventsView *present(QWidget *parent, ArchiveManager &archives, EventStore &events,
                                      UserAccountService &account, const Archive &archive);

    ArchiveEventChanges &changes() const { return *m_changes; }
    void editEvent(const QString &id);
    void askToRemove(const QString &id);

Q_SIGNALS:
    void addEventRequested();
    void doneRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeaderCard();
    QWidget *buildListCard();
    void showArchive();
    void showProblems();
    std::optional<ArchiveEvent> eventWithId(const QString &id) const;

    ArchiveManager &m_archives;
    ArchiveEventChanges *m_changes;
    QLabel *m_title = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_notKept = nullptr;
    QWidget *m_listCard = nullptr;
    QLabel *m_count = nullptr;
    YearGroupedList *m_list = nullptr;
    QWidget *m_emptyCard = nullptr;
    FillButton *m_add = nullptr;
    QList<ArchiveEvent> m_shownEvents;
    QList<ConcertShow> m_shownShows;
};
