#pragma once

#include <QWidget>

class EventCourse;
class EventCourseShelf;
class KeyedRowList;
class QComboBox;
class QLabel;
class QStandardItemModel;

// The course shelf panel: the shelf is fetched the first time the panel is
// shown; meanwhile a progress row, then the courses to pick from (or why
// there are none), and under the picked course the races held on it.
class EventCourseShelfPanel : public QWidget {
    Q_OBJECT
public:
    EventCourseShelfPanel(EventCourseShelf &shelf, EventCourse &course, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showShelf();
    void showPick();
    void pickRow(int row);
    QWidget *buildRaceRow(const QString &id);

    EventCourseShelf &m_shelf;
    EventCourse &m_course;
    QWidget *m_loadingRow;
    QLabel *m_failed;
    QStandardItemModel *m_model;
    QComboBox *m_picker;
    KeyedRowList *m_races;
};
