#include "model/event_store.h"

#include "model/stored_json.h"
#include "platform/user_defaults.h"

#include <cmath>

EventStore::EventStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    load();
}

void EventStore::setShows(const QList<ConcertShow> &shows)
{
    if (m_shows == shows)
        return;
    m_shows = shows;
    emit showsChanged();
}

bool EventStore::isSampleEvent(const ConcertShow &show)
{
    return show.eventName.isEmpty() && show.venue == QStringLiteral("Madison Square Garden")
        && std::abs(show.latitude - 40.7505) < 0.00001 && std::abs(show.longitude - -73.9934) < 0.00001
        && !show.archiveId && !show.taggedFriends && !show.area && !show.fromCourse;
}

void EventStore::load()
{
    const std::optional<QList<ConcertShow>> stored = StoredJson::loadRecords<ConcertShow>(m_defaults, saveKey);
    if (stored)
        setShows(*stored);

    // The sample event is swept out once, from lists older versions stored.
    // After that the rule never runs again, so a real event the user makes
    // that happens to look like it is never deleted.
    if (!m_defaults.boolean(sampleEventSweptKey).value_or(false)) {
        QList<ConcertShow> kept = m_shows;
        kept.removeIf(isSampleEvent);
        m_defaults.setBoolean(sampleEventSweptKey, true);
        if (kept.size() != m_shows.size()) {
            setShows(kept);
            save();
        }
    }

    // Nothing stored yet: store the empty list. A stored value that could not
    // be read at all is left in place (and set aside) rather than replaced.
    if (m_shows.isEmpty() && !m_defaults.contains(saveKey))
        save();
}

void EventStore::save()
{
    StoredJson::saveRecords(m_defaults, saveKey, m_shows);
}

QList<ConcertShow> EventStore::showsForArchive(const std::optional<QUuid> &archiveId) const
{
    QList<ConcertShow> selected;
    for (const ConcertShow &show : m_shows) {
        if (show.archiveId == archiveId)
            selected.append(show);
    }
    return selected;
}

void EventStore::linkShowsToArchives(const QList<Archive> &archives)
{
    for (const Archive &archive : archives)
        linkShows(QSet<QUuid>(archive.eventIds.cbegin(), archive.eventIds.cend()), archive.id);
}

void EventStore::linkShows(const QSet<QUuid> &eventIds, const QUuid &archiveId)
{
    if (eventIds.isEmpty() || m_shows.isEmpty())
        return;
    QList<ConcertShow> linked = m_shows;
    bool changed = false;
    for (ConcertShow &show : linked) {
        if (!show.archiveId && eventIds.contains(show.id)) {
            show.archiveId = archiveId;
            changed = true;
        }
    }
    if (!changed)
        return;
    setShows(linked);
    save();
}

void EventStore::updateShow(const ConcertShow &show)
{
    for (qsizetype i = 0; i < m_shows.size(); ++i) {
        if (m_shows[i].id == show.id) {
            QList<ConcertShow> updated = m_shows;
            updated[i] = show;
            setShows(updated);
            save();
            return;
        }
    }
}
