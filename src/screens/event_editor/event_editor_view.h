#pragma once

#include "screens/event_editor/event_editor_controller.h"
#include "screens/event_editor/event_editor_services.h"

#include <QWidget>

#include <functional>
#include <optional>

class EventAreaCard;
class EventInfoNote;
class EventTagFriendsCard;
class FillButton;
class KeyedRowList;
class LVSheetFrame;
class MapView;
class QAction;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

// The event editor's content: the name, venue, date, times, match-area,
// archive-link and tag-friends cards in a scrolling column on the blue page,
// with "Add Event" under them. Return in the venue and region fields
// searches; in the other fields it does nothing, so a half-filled form is
// never saved by a stray key: "Add Event" runs from its click or from Return
// while it has the focus. Cancel and Escape ask before throwing away what
// was entered (in its sheet). It shows its controller's state and forwards
// edits.
class EventEditorView : public QWidget {
    Q_OBJECT
public:
    EventEditorView(EventEditorServices services, std::optional<QUuid> owningArchiveId, QWidget *parent = nullptr);

    // Opens the editor as a sheet over the parent's window, deleted when it
    // closes; `onCreated` (when given) receives the saved event.
    static LVSheetFrame *present(QWidget *parent, EventEditorServices services,
                                 std::optional<QUuid> owningArchiveId = std::nullopt,
                                 std::function<void(const ConcertShow &)> onCreated = {});

    EventEditorController &controller() const { return *m_controller; }
    MapView *map() const;

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildNameCard();
    QWidget *buildVenueCard();
    QWidget *buildDateCard();
    QWidget *buildTimesCard();
    QWidget *buildAreaCard();
    QWidget *buildLinkCard();
    QWidget *buildResultRow(const QString &id);
    QWidget *buildArchiveRow(const QString &id);
    void updateArchiveRow(QWidget *row, const QString &id);
    void openGroupArchive();
    void search();
    void showState();

    EventEditorController *m_controller;
    QLineEdit *m_name = nullptr;
    QLabel *m_venueTitle = nullptr;
    EventInfoNote *m_areaSetsPlace = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_clearSearch = nullptr;
    FillButton *m_searchButton = nullptr;
    QLabel *m_searchStatus = nullptr;
    KeyedRowList *m_results = nullptr;
    QWidget *m_resultsCard = nullptr;
    QWidget *m_placeCard = nullptr;
    QLabel *m_placeName = nullptr;
    QLabel *m_placeCoordinates = nullptr;
    QButtonGroup *m_modes = nullptr;
    QWidget *m_singleRow = nullptr;
    QWidget *m_rangeRows = nullptr;
    QWidget *m_allTimeRow = nullptr;
    QDateEdit *m_date = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_rangeProblem = nullptr;
    QWidget *m_timesCard = nullptr;
    QCheckBox *m_hasStart = nullptr;
    QTimeEdit *m_start = nullptr;
    QCheckBox *m_hasEnd = nullptr;
    QTimeEdit *m_end = nullptr;
    EventAreaCard *m_areaCard = nullptr;
    KeyedRowList *m_archives = nullptr;
    EventTagFriendsCard *m_tagCard = nullptr;
    FillButton *m_save = nullptr;
    QWidget *m_signInNote = nullptr;
};
