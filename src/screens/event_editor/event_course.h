#pragma once

#include "invites/gpx_course_file.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class EventAreaController;

// Reads a race course from a GPX file into the match area: a course found
// becomes the area's route (EventAreaController::loadCourse).
//
// A file is read and thinned off the window's thread; only the latest file
// chosen is applied, and only while the area is still in the course-file
// mode, so a late reading never replaces another mode's area. A file that
// gives no course changes nothing but the problem line, so a course already
// loaded is never lost to a wrong pick.
class EventCourse : public QObject {
    Q_OBJECT
public:
    explicit EventCourse(EventAreaController &area, QObject *parent = nullptr);

    // Why the latest file chosen gave no course; cleared by the next choice.
    const std::optional<QString> &problem() const { return m_problem; }
    bool isReading() const { return m_reading; }

    QCoro::Task<> importFile(QString path);
    // What a reading makes of the course.
    void apply(const GpxCourseFile::Reading &reading);

Q_SIGNALS:
    void changed();
    // A course became the area; the editor may take what the file says of
    // itself.
    void courseLoaded(const GpxCourseFile::SelfDescription &described);

private:
    EventAreaController &m_area;
    std::optional<QString> m_problem;
    bool m_reading = false;
    quint64 m_generation = 0; // the latest file chosen; older readings are dropped
};
