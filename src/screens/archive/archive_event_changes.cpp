/*
 * Applies an owner's event edits and removals to the archive held by the manager and keeps a
 * single optional text for the last change that could not be kept. An edit goes to the matching
 * saved event first and then to the archive; a removal goes to the archive alone, after the lock
 * check. Both normally end in `finishChange`, which clears the text and starts the cloud push, or
 * sets the text when the archive is gone.
 */
#include "screens/archive/archive_event_changes.h"

#include "account/user_account_service.h"
#include "model/archive_manager.h"
#include "model/event_store.h"
#include "screens/archive/archive_event_rules.h"
#include "screens/archive/manage_events_text.h"

#include <QCoroTask>

#include <algorithm>

ArchiveEventChanges::ArchiveEventChanges(ArchiveManager &archives, EventStore &events, UserAccountService &account,
                                         Archive archive, QObject *parent)
    : QObject(parent)
    , m_archives(archives)
    , m_events(events)
    , m_account(account)
    , m_archive(std::move(archive))
{
    // Saved events count as a source of change too, because `isLocked` reads them as well as the
    // archive.
    connect(&m_archives, &ArchiveManager::myArchivesChanged, this, &ArchiveEventChanges::archiveChanged);
    connect(&m_archives, &ArchiveManager::joinedArchivesChanged, this, &ArchiveEventChanges::archiveChanged);
    connect(&m_events, &EventStore::showsChanged, this, &ArchiveEventChanges::archiveChanged);
}

Archive ArchiveEventChanges::currentArchive() const
{
    return m_archives.archive(m_archive.id).value_or(m_archive);
}

bool ArchiveEventChanges::isLocked(const ArchiveEvent &event) const
{
    return ArchiveEventRules::isLockedRaceDay(event, m_events.shows());
}

void ArchiveEventChanges::saveEditedEvent(const ArchiveEvent &event)
{
    // Held in a local so that both iterators of the search belong to the same list.
    const QList<ConcertShow> shows = m_events.shows();
    const auto saved = std::find_if(shows.cbegin(), shows.cend(), [&](const ConcertShow &show) { return show.id == event.id; });
    if (saved != shows.cend())
        m_events.updateShow(ArchiveEventRules::withEditApplied(*saved, event));

    // Three answers: no value means the archive wasn't found, an empty list means the event is no
    // longer in it, and a filled list means the edit was taken.
    const std::optional<QList<ArchiveEvent>> written = m_archives.editEvents(m_archive.id, {event});
    // An event removed meanwhile (here or from the shared record) is not
    // written back into the shared record by its edit.
    if (written && written->isEmpty())
        setNotKept(ManageEventsText::eventGone);
    else
        finishChange(written.has_value());
}

bool ArchiveEventChanges::removeEvent(const ArchiveEvent &event)
{
    if (isLocked(event))
        return false;
    finishChange(m_archives.removeEvents(m_archive.id, {event.id}));
    return true;
}

void ArchiveEventChanges::linkShows()
{
    const Archive archive = currentArchive();
    m_events.linkShows(QSet<QUuid>(archive.eventIds.cbegin(), archive.eventIds.cend()), archive.id);
}

void ArchiveEventChanges::finishChange(bool archiveFound)
{
    if (!archiveFound) {
        setNotKept(ManageEventsText::archiveGone);
        return;
    }
    setNotKept(std::nullopt);
    // Nothing waits for the push, and the empty callback ignores its result.
    if (m_account.uid())
        QCoro::connect(m_account.pushOwnedArchives(m_archives), &m_archives, [] {});
}

void ArchiveEventChanges::setNotKept(std::optional<QString> text)
{
    if (m_notKept == text)
        return;
    m_notKept = std::move(text);
    Q_EMIT notKeptChanged();
}
