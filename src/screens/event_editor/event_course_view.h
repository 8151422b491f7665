#pragma once

#include <QWidget>

class EventAreaController;
class EventCourse;
class FillButton;
class KeyedRowList;
class QButtonGroup;
class QLabel;

// The GPX course panel: "Choose the file…" opens a window-modal file dialog
// (a .gpx or .xml file dropped on the panel does the same), and under the
// hint the panel says while a file is read and why one gave no course.
class EventCourseFilePanel : public QWidget {
    Q_OBJECT
public:
    explicit EventCourseFilePanel(EventCourse &course, QWidget *parent = nullptr);

    // Opens the file dialog over the window.
    void chooseFile();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showState();
    void import(const QString &path);

    EventCourse &m_course;
    FillButton *m_choose;
    QWidget *m_readingRow;
    QLabel *m_problem;
};

// Under a route, drawn or read from a file: its summary line, the
// counting-zone width picker with the chosen width described, and a
// removable row for each of its start and finish circles. Hidden while the
// area is no route.
class EventCourseWidthSection : public QWidget {
    Q_OBJECT
public:
    explicit EventCourseWidthSection(EventAreaController &area, QWidget *parent = nullptr);

private:
    void showState();
    QWidget *buildPieceRow(const QString &id);

    EventAreaController &m_area;
    QWidget *m_labelRow;
    QLabel *m_label;
    QLabel *m_daysNote;
    QButtonGroup *m_widths;
    QLabel *m_description;
    KeyedRowList *m_pieces;
};
