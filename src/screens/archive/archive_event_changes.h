#pragma once

#include "model/archive.h"
#include "model/concert_show.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ArchiveManager;
class EventStore;
class UserAccountService;

// The changes an owner makes to an archive's events: an edit, a removal (new
// events are the event editor's, which links them in itself). Each acts on
// the manager's copy of the archive at that moment and lands in up to four
// places: the archive on this computer, the matching saved event (edits
// only), the owned archives in the user's cloud record (when signed in; not
// awaited) and the record-edit queue of the shared invite record. A change
// the archive can no longer take (the archive left the manager, or the
// edited event left the archive) is not kept, and `notKept` says so.
class ArchiveEventChanges : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> notKept READ notKept NOTIFY notKeptChanged)

public:
    ArchiveEventChanges(ArchiveManager &archives, EventStore &events, UserAccountService &account, Archive archive,
                        QObject *parent = nullptr);

    // The manager's copy, or the archive the screen was opened with.
    Archive currentArchive() const;
    EventStore &events() const { return m_events; }
    bool isLocked(const ArchiveEvent &event) const;
    std::optional<QString> notKept() const { return m_notKept; }

    void saveEditedEvent(const ArchiveEvent &event);
    // False, and nothing changes, for a locked race day.
    bool removeEvent(const ArchiveEvent &event);
    // Saved events listed in the archive that belong to no archive yet become
    // this archive's.
    void linkShows();

Q_SIGNALS:
    void archiveChanged();
    void notKeptChanged();

private:
    // After the manager took a change: pushes the owned archives, or says the
    // change wasn't kept when the archive had left the manager.
    void finishChange(bool archiveFound);
    void setNotKept(std::optional<QString> text);

    ArchiveManager &m_archives;
    EventStore &m_events;
    UserAccountService &m_account;
    Archive m_archive;
    std::optional<QString> m_notKept;
};
