#pragma once

#include "screens/multi_race/multi_race_join_controller.h"
#include "screens/multi_race/multi_race_join_services.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class FillButton;
class KeyedRowList;
class LVSheetFrame;
class QLabel;

// The several-races join sheet's content: "Looking up your races…", then
// the races found with one button that joins them all, or the note that
// none takes photos. It shows its controller's state and forwards clicks;
// Return runs the enabled main action.
class MultiRaceJoinView : public QWidget {
    Q_OBJECT
public:
    MultiRaceJoinView(MultiRaceJoinServices services, QStringList codes, QWidget *parent = nullptr);

    // Opens the sheet over the parent's window (window-modal), deleted when it
    // closes, and starts the look-up. `onReady` receives the joined archives
    // and the left-out count after the join has closed the sheet.
    static LVSheetFrame *present(QWidget *parent, MultiRaceJoinServices services, QStringList codes,
                                 std::function<void(const QList<QUuid> &, int)> onReady = {});

    MultiRaceJoinController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildLooking();
    QWidget *buildFound();
    QWidget *buildNothing();
    void showState();
    QWidget *raceRow(const QString &code) const;
    void showRace(QWidget *row, const QString &code) const;

    MultiRaceJoinController *m_controller;
    FillButton *m_cancel = nullptr;
    QWidget *m_looking = nullptr;
    QWidget *m_found = nullptr;
    QLabel *m_title = nullptr;
    KeyedRowList *m_races = nullptr;
    QLabel *m_skipped = nullptr;
    QLabel *m_foundLeftOut = nullptr;
    FillButton *m_join = nullptr;
    QWidget *m_nothing = nullptr;
    QLabel *m_nothingLeftOut = nullptr;
    FillButton *m_close = nullptr;
};
