/*
 * Carries a chosen course file from path to match area: importFile awaits the background reading,
 * then apply either hands the course to the area controller or sets the problem line.
 */
#include "screens/event_editor/event_course.h"

#include "screens/event_editor/event_area_controller.h"
#include "screens/event_editor/event_course_text.h"

#include <QPointer>

EventCourse::EventCourse(EventAreaController &area, QObject *parent)
    : QObject(parent)
    , m_area(area)
{
}

QCoro::Task<> EventCourse::importFile(QString path)
{
    const quint64 generation = ++m_generation;
    m_reading = true;
    m_problem.reset();
    emit changed();
    // This object may be destroyed during the await, so self must be tested before m_generation or
    // any other member is read.
    QPointer<EventCourse> self(this);
    const GpxCourseFile::Reading reading = co_await GpxCourseFile::readInBackground(std::move(path));
    // The editor may have closed meanwhile, or another file been chosen.
    if (!self || generation != m_generation)
        co_return;
    m_reading = false;
    apply(reading);
}

void EventCourse::apply(const GpxCourseFile::Reading &reading)
{
    if (!reading.course) {
        m_problem = EventCourseText::failureText(reading.failure.value_or(GpxCourseFile::Failure::unreadable));
    } else if (m_area.mode() == EventAreaRules::AreaMode::gpx) {
        m_problem.reset();
        m_area.loadCourse(*reading.course);
        emit courseLoaded(reading.course->described);
    }
    emit changed();
}
