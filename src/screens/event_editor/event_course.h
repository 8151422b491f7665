#pragma once

#include "invites/gpx_course_file.h"
#include "invites/race_shelf.h"
#include "model/area_payload.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The race course of the event being edited: a route read from a GPX file or
// picked from the course shelf, with its start and finish circles, its
// summary line, the width of the zone along it that counts, and, for a shelf
// course, the races held on it that the save turns into race days.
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

    // A shelf course: its line with start and finish circles, keyed by the
    // course's id, and its held races.
    void pick(const ShelfCourse &course);
    // The held races of the picked shelf course, newest first; empty for any
    // other route.
    const QList<HeldRace> &races() const { return m_races; }
    // What the save will make, or made, of those races.
    const std::optional<QString> &raceDaysNote() const { return m_raceDaysNote; }
    void setRaceDaysNote(const QString &note);
    // Another area mode was chosen: the race days go with it.
    void clearRaces();

Q_SIGNALS:
    void changed();
    // A new course was applied; the map frames it.
    void loaded();

private:
    std::optional<AreaPayload> m_area;
    std::optional<QString> m_label;
    std::optional<QString> m_problem;
    QList<HeldRace> m_races;
    std::optional<QString> m_raceDaysNote;
    bool m_reading = false;
    int m_widthChoice;
    quint64 m_generation = 0; // the latest file chosen; older readings are dropped
};
