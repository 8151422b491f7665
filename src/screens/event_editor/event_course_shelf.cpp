/*
 * Reads the race shelf once on demand in a coroutine, keeps its courses for lookup by id, and
 * signals when the list is ready.
 */
#include "screens/event_editor/event_course_shelf.h"

#include <QPointer>

EventCourseShelf::EventCourseShelf(RaceShelf *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
}

std::optional<ShelfCourse> EventCourseShelf::course(const QString &id) const
{
    for (const ShelfCourse &course : m_courses) {
        if (course.id == id)
            return course;
    }
    return std::nullopt;
}

QCoro::Task<> EventCourseShelf::load()
{
    if (m_loaded || m_fetching)
        co_return;
    m_fetching = true;
    QList<ShelfCourse> courses;
    // Without a source the list stays empty yet still counts as loaded, so a second call returns
    // at once.
    if (m_source) {
        QPointer<EventCourseShelf> self(this);
        courses = co_await m_source->fetchRaceShelf();
        // The editor may have closed meanwhile.
        if (!self)
            co_return;
    }
    m_fetching = false;
    m_courses = std::move(courses);
    m_loaded = true;
    emit changed();
}
