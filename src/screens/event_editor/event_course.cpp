#include "screens/event_editor/event_course.h"

#include "invites/route_geometry.h"
#include "screens/event_editor/event_course_text.h"

#include <QPointer>

EventCourse::EventCourse(QObject *parent)
    : QObject(parent)
    , m_widthChoice(EventCourseText::defaultWidthChoice)
{
}

void EventCourse::setWidthChoice(int choice)
{
    if (choice < 0 || choice >= EventCourseText::widthOptions.size() || choice == m_widthChoice)
        return;
    m_widthChoice = choice;
    emit changed();
}

void EventCourse::removePiece(int position)
{
    if (!m_area || !m_area->pieces || position < 0 || position >= m_area->pieces->size())
        return;
    m_area->pieces->removeAt(position);
    emit changed();
}

QCoro::Task<> EventCourse::importFile(QString path)
{
    const quint64 generation = ++m_generation;
    m_reading = true;
    m_problem.reset();
    emit changed();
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
        emit changed();
        return;
    }
    const GpxCourseFile::Course &course = *reading.course;
    AreaPayload area;
    area.kind = QStringLiteral("route");
    area.label = course.name;
    GeoPayload line;
    line.type = QStringLiteral("LineString");
    line.line = course.line;
    area.geo = line;
    area.pieces = RouteGeometry::startFinishPieces(course.line);
    m_area = area;
    m_label = EventCourseText::courseLoadedText(course.lengthKm, course.name);
    m_problem.reset();
    emit changed();
    emit loaded();
}
