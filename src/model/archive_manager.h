#pragma once

#include "account/contribution_record.h"
#include "invites/archive_invite.h"
#include "model/archive.h"
#include "model/record_edits.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class InviteRecordStore;
class UserDefaults;

// The user's owned and joined archives on this computer, kept in the user
// defaults, with the queue that writes an owner's event edits back into each
// archive's shared invite record (at most one write per archive at a time).
// Lives on the GUI thread.
class ArchiveManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Archive> myArchives READ myArchives WRITE setMyArchives NOTIFY myArchivesChanged)
    Q_PROPERTY(QList<Archive> joinedArchives READ joinedArchives WRITE setJoinedArchives NOTIFY joinedArchivesChanged)
    Q_PROPERTY(QString recordWriteProblem READ recordWriteProblem NOTIFY recordWriteProblemChanged)

public:
    static inline const QString myArchivesKey = QStringLiteral("MyArchives");
    static inline const QString joinedArchivesKey = QStringLiteral("JoinedArchives");
    // Queued shared-record edits, kept so that the promised retry survives a
    // restart; dropped at sign-out.
    static inline const QString pendingRecordEditsKey = QStringLiteral("Loomvale_PendingRecordEdits");
    static inline const QString recordWriteProblemText = QStringLiteral(
        "Saved on this phone, but the archive's shared copy didn't update (no connection?). It will try again next "
        "time you open this archive.");

    // Loads the stored lists and queue; touches no network.
    ArchiveManager(UserDefaults &defaults, InviteRecordStore &invites, QObject *parent = nullptr);

    QList<Archive> myArchives() const { return m_myArchives; }
    QList<Archive> joinedArchives() const { return m_joinedArchives; }
    // Other parts change the lists directly and then call save().
    void setMyArchives(const QList<Archive> &archives);
    void setJoinedArchives(const QList<Archive> &archives);
    // Owned archives first, then joined ones.
    QList<Archive> allArchives() const;
    std::optional<Archive> archive(const QUuid &id) const;

    // The joined archive of an invite: an existing one with the same Drive
    // folder (or, without a folder, the same code), else a new one.
    Archive addJoinedArchive(const ArchiveInvite &invite);
    // Replaces the archive with the same id in its list; saves in every case.
    void updateArchive(const Archive &archive);
    // Reconciles the archive's events with its invite record; the number of
    // changes, or nothing when no refresh took place.
    QCoro::Task<std::optional<int>> refreshEvents(QUuid archiveId);

    // Empty when the last shared-record write succeeded.
    QString recordWriteProblem() const { return m_recordWriteProblem; }
    const QHash<QUuid, RecordEdits> &pendingRecordEdits() const { return m_pendingRecordEdits; }
    const QSet<QUuid> &recordWritesInFlight() const { return m_recordWritesInFlight; }
    // Queues edits of an owned archive with an invite code and starts a write.
    void queueRecordEdits(const QUuid &archiveId, const QList<ArchiveEvent> &upserts, const QList<QUuid> &removed);
    QCoro::Task<> flushRecordEdits(QUuid archiveId);

    void save();
    void load();
    // Adds the archives the invite records show the user owns; how many.
    int restoreOwnedArchives(const QList<ArchiveInvite> &invites, const QString &email);
    // Fills gaps of stored archives from their invite records; how many changed.
    int backfillFromInvites(const QList<ArchiveInvite> &invites);
    // Adds joined archives from the cloud record and merges exclusions; how many added.
    int restoreJoinedArchives(const QList<ContributionRecord> &records);
    // Sign-out: empties both lists, removes their keys and drops the queued
    // edits, so nothing is ever written with the next user's credential.
    void clearAll();

signals:
    void myArchivesChanged();
    void joinedArchivesChanged();
    void recordWriteProblemChanged();

private:
    void setRecordWriteProblem(const QString &problem);
    void loadPendingRecordEdits();
    void savePendingRecordEdits();

    UserDefaults &m_defaults;
    InviteRecordStore &m_invites;
    QList<Archive> m_myArchives;
    QList<Archive> m_joinedArchives;
    QString m_recordWriteProblem;
    QHash<QUuid, RecordEdits> m_pendingRecordEdits;
    QSet<QUuid> m_recordWritesInFlight;
    // The edits under way, kept in the stored queue until their write succeeds.
    QHash<QUuid, RecordEdits> m_editsInFlight;
    // Bumped at sign-out; work that resumes under another value is dropped.
    quint64 m_accountGeneration = 0;
};
