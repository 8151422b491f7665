#pragma once

#include <QWidget>

class EventAreaController;
class KeyedRowList;
class QComboBox;
class QLabel;
class QStandardItemModel;

// The course shelf panel: a progress row while the shelf is fetched, then
// the courses to pick from (or why there are none), and under the picked
// course the races held on it.
class EventCourseShelfPanel : public QWidget {
    Q_OBJECT
public:
    explicit EventCourseShelfPanel(EventAreaController &area, QWidget *parent = nullptr);

private:
    void showShelf();
    void showPick();
    void pickRow(int row);
    QWidget *buildRaceRow(const QString &id);

    EventAreaController &m_area;
    QWidget *m_loadingRow;
    QLabel *m_failed;
    QStandardItemModel *m_model;
    QComboBox *m_picker;
    KeyedRowList *m_races;
};
