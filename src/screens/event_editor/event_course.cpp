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

namespace {

AreaPayload routeArea(const QString &label, const QList<GeoPosition> &points)
{
    AreaPayload area;
    area.kind = QStringLiteral("route");
    area.label = label;
    GeoPayload line;
    line.type = QStringLiteral("LineString");
    line.line = points;
    area.geo = line;
    area.pieces = RouteGeometry::startFinishPieces(points);
    return area;
}

} // namespace

void EventCourse::apply(const GpxCourseFile::Reading &reading)
{
    if (!reading.course) {
        m_problem = EventCourseText::failureText(reading.failure.value_or(GpxCourseFile::Failure::unreadable));
        emit changed();
        return;
    }
    const GpxCourseFile::Course &course = *reading.course;
    m_area = routeArea(course.name, course.line);
    m_label = EventCourseText::courseLoadedText(course.lengthKm, course.name);
    m_problem.reset();
    // A file's course has no held races of its own.
    m_races.clear();
    m_raceDaysNote.reset();
    emit changed();
    emit loaded();
}

void EventCourse::pick(const ShelfCourse &course)
{
    // A file still being read would otherwise replace the course picked now.
    ++m_generation;
    m_reading = false;
    m_area = routeArea(course.name, course.coords);
    m_area->routeId = course.id;
    m_label = EventCourseText::shelfCourseTitle(course);
    m_problem.reset();
    m_races = course.heldRaces;
    m_raceDaysNote = EventCourseText::raceDaysNote(m_races.size());
    emit changed();
    emit loaded();
}

void EventCourse::setRaceDaysNote(const QString &note)
{
    m_raceDaysNote = note;
    emit changed();
}

void EventCourse::clearRaces()
{
    if (m_races.isEmpty() && !m_raceDaysNote)
        return;
    m_races.clear();
    m_raceDaysNote.reset();
    emit changed();
}
