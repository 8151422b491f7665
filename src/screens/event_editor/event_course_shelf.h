#pragma once

#include "invites/race_shelf.h"

#include <QList>
#include <QObject>

#include <QCoroTask>

// The course shelf as the editor offers it: fetched the first time the shelf
// mode is chosen and kept for the editor's life, also when the fetch failed,
// so a failed shelf says so until the editor is opened again.
class EventCourseShelf : public QObject {
    Q_OBJECT
public:
    // Without a shelf to read (`source` none) the shelf loads empty.
    explicit EventCourseShelf(RaceShelf *source, QObject *parent = nullptr);

    // The published courses, sorted by name; empty until loaded and after a
    // failed fetch.
    const QList<ShelfCourse> &courses() const { return m_courses; }
    // A fetch has finished, whatever it gave.
    bool isLoaded() const { return m_loaded; }
    // The course with this id, if the shelf holds it.
    std::optional<ShelfCourse> course(const QString &id) const;

    // Fetches the shelf unless it is loaded or a fetch is under way.
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

private:
    RaceShelf *m_source;
    QList<ShelfCourse> m_courses;
    bool m_loaded = false;
    bool m_fetching = false;
};
