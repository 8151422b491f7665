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
    const QList<ConcertShow> shows = m_events.shows();
    const auto saved = std::find_if(shows.cbegin(), shows.cend(), [&](const ConcertShow &show) { return show.id == event.id; });
    if (saved != shows.cend())
        m_events.updateShow(ArchiveEventRules::withEditApplied(*saved, event));

    Archive changed = currentArchive();
    const auto replaced = std::find_if(changed.archiveEvents.begin(), changed.archiveEvents.end(),
                                       [&](const ArchiveEvent &kept) { return kept.id == event.id; });
    // An event removed meanwhile (here or from the shared record) is not
    // written back into the shared record by its edit.
    if (replaced == changed.archiveEvents.end()) {
        setNotKept(ManageEventsText::eventGone);
        return;
    }
    *replaced = event;
    if (store(changed))
        m_archives.recordEdits().addEdits(changed.id, {event});
}

bool ArchiveEventChanges::removeEvent(const ArchiveEvent &event)
{
    if (isLocked(event))
        return false;
    Archive changed = currentArchive();
    changed.archiveEvents.removeIf([&](const ArchiveEvent &kept) { return kept.id == event.id; });
    changed.eventIds.removeAll(event.id);
    if (store(changed))
        m_archives.recordEdits().add(changed.id, {}, {event.id});
    return true;
}

void ArchiveEventChanges::linkShows()
{
    const Archive archive = currentArchive();
    m_events.linkShows(QSet<QUuid>(archive.eventIds.cbegin(), archive.eventIds.cend()), archive.id);
}

bool ArchiveEventChanges::store(const Archive &changed)
{
    if (!m_archives.archive(changed.id)) {
        setNotKept(ManageEventsText::archiveGone);
        return false;
    }
    setNotKept(std::nullopt);
    m_archives.updateArchive(changed);
    if (m_account.uid())
        QCoro::connect(m_account.pushOwnedArchives(m_archives), &m_archives, [] {});
    return true;
}

void ArchiveEventChanges::setNotKept(std::optional<QString> text)
{
    if (m_notKept == text)
        return;
    m_notKept = std::move(text);
    Q_EMIT notKeptChanged();
}
