#pragma once

#include "invites/gpx_course_file.h"
#include "model/area_payload.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The race course of the event being edited: a route read from a GPX file
// with its start and finish circles, its summary line, and the width of the
// zone along it that counts.
//
// A file is read and thinned off the window's thread; only the latest file
// chosen is applied. A file that gives no course changes nothing but the
// problem line, so a course already loaded is never lost to a wrong pick.
class EventCourse : public QObject {
    Q_OBJECT
public:
    explicit EventCourse(QObject *parent = nullptr);

    // The route area: kind "route", the file's cleaned name, the thinned line
    // and its start and finish pieces.
    const std::optional<AreaPayload> &area() const { return m_area; }
    // "Course loaded — 13.1 mi · city half 2024"; none without a course.
    const std::optional<QString> &label() const { return m_label; }
    // Why the latest file chosen gave no course; cleared by the next choice.
    const std::optional<QString> &problem() const { return m_problem; }
    bool isReading() const { return m_reading; }

    // An index into EventCourseText::widthOptions; kept across courses.
    int widthChoice() const { return m_widthChoice; }
    void setWidthChoice(int choice);

    // Removes one start or finish piece; nothing for a position out of range.
    void removePiece(int position);

    QCoro::Task<> importFile(QString path);
    // What a reading makes of the course.
    void apply(const GpxCourseFile::Reading &reading);

Q_SIGNALS:
    void changed();
    // A new course was applied; the map frames it.
    void loaded();

private:
    std::optional<AreaPayload> m_area;
    std::optional<QString> m_label;
    std::optional<QString> m_problem;
    bool m_reading = false;
    int m_widthChoice;
    quint64 m_generation = 0; // the latest file chosen; older readings are dropped
};
