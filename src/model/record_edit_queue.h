#pragma once

#include "model/archive.h"
#include "model/record_edits.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class InviteRecordStore;
class UserDefaults;

// The queue that writes an owner's event edits back into each archive's
// shared invite record, at most one write per archive at a time. Queued edits
// are stored, so the promised retry survives a restart, until their write
// succeeds. Lives on the GUI thread.
class RecordEditQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString writeProblem READ writeProblem NOTIFY writeProblemChanged)

public:
    static inline const QString storageKey = QStringLiteral("Loomvale_PendingRecordEdits");
    static inline const QString writeProblemText = QStringLiteral(
        "Saved on this computer, but the archive's shared copy didn't update (no connection?). It will try again next "
        "time you open this archive.");

    // The archive with this identifier as it is now, or nothing.
    using ArchiveLookup = std::function<std::optional<Archive>(const QUuid &)>;

    // Loads the stored queue; touches no network.
    RecordEditQueue(UserDefaults &defaults, InviteRecordStore &invites, ArchiveLookup findArchive,
                    QObject *parent = nullptr);

    // Empty when the last shared-record write succeeded.
    QString writeProblem() const { return m_writeProblem; }
    const QHash<QUuid, RecordEdits> &pending() const { return m_pending; }
    const QSet<QUuid> &writesInFlight() const { return m_writesInFlight; }
    // Edits of the archive are waiting or being written.
    bool isBusy(const QUuid &archiveId) const;
    // Bumped at sign-out; work that resumes under another value is dropped.
    quint64 accountGeneration() const { return m_accountGeneration; }

    // Queues changes of an owned archive with an invite code; their write
    // starts on the next turn of the event loop, together with any changes
    // queued before then. `add` takes new events (added to the record where
    // it lacks them) and removals; `addEdits` takes changed events the record
    // holds, written over their entries only, so an edit never brings back
    // an event removed elsewhere.
    void add(const QUuid &archiveId, const QList<ArchiveEvent> &upserts, const QList<QUuid> &removed);
    void addEdits(const QUuid &archiveId, const QList<ArchiveEvent> &edited);
    QCoro::Task<> flush(QUuid archiveId);
    // Sign-out: drops the queued edits and their stored copy, so nothing is
    // ever written with the next user's credential.
    void clear();

signals:
    void writeProblemChanged();

private:
    void queue(const QUuid &archiveId, const QList<ArchiveEvent> &upserts, const QList<QUuid> &removed,
               bool upsertsAreEdits);
    void setWriteProblem(const QString &problem);
    void load();
    void save();

    UserDefaults &m_defaults;
    InviteRecordStore &m_invites;
    ArchiveLookup m_findArchive;
    QString m_writeProblem;
    QHash<QUuid, RecordEdits> m_pending;
    QSet<QUuid> m_writesInFlight;
    // The edits under way, kept in the stored queue until their write succeeds.
    QHash<QUuid, RecordEdits> m_inFlight;
    quint64 m_accountGeneration = 0;
};
