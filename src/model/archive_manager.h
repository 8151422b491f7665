#pragma once

#include "model/archive.h"
#include "model/archive_invite.h"
#include "model/archive_list_codec.h"
#include "model/contribution_record.h"
#include "model/record_edit_queue.h"

#include <QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class InviteRecordStore;
class UserDefaults;

// The user's owned and joined archives on this computer, kept in the user
// defaults, with the queue that writes an owner's event edits back into each
// archive's shared invite record. Lives on the GUI thread.
class ArchiveManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Archive> myArchives READ myArchives WRITE setMyArchives NOTIFY myArchivesChanged)
    Q_PROPERTY(QList<Archive> joinedArchives READ joinedArchives WRITE setJoinedArchives NOTIFY joinedArchivesChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)

public:
    static inline const QString myArchivesKey = QStringLiteral("MyArchives");
    static inline const QString joinedArchivesKey = QStringLiteral("JoinedArchives");

    // Stored lists at least this big are decoded on a worker thread, so a
    // large collection does not hold up the window at start-up.
    static constexpr qsizetype backgroundLoadBytes = 1 << 20;

    // Loads the stored lists and queue; touches no network. Big lists finish
    // loading in the background: every operation, reads included, first waits
    // for them, so a screen that must not wait checks isLoaded() and listens
    // for isLoadedChanged().
    ArchiveManager(UserDefaults &defaults, InviteRecordStore &invites, QObject *parent = nullptr);

    bool isLoaded() const { return m_isLoaded; }
    QList<Archive> myArchives() const;
    QList<Archive> joinedArchives() const;
    // Other parts change the lists directly and then call save(). Each
    // notifies only when the list changes.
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

    // Changes of an archive's events, made to the archive as it is now and
    // stored, then queued for its shared record (which only an owned archive
    // with an invite code has written). Nothing changes, and the answer is
    // nothing, when the archive is gone.
    //
    // Links events into the archive: each one its events don't hold yet is
    // appended, and its id joins the saved events the archive names. An event
    // removed elsewhere while its id stayed named is added again. The events
    // added.
    std::optional<QList<ArchiveEvent>> linkEvents(const QUuid &archiveId, const QList<ArchiveEvent> &events);
    // Writes events over the archive's events with the same ids; an event the
    // archive no longer holds is left out, so an edit never brings back one
    // removed meanwhile. The events written.
    std::optional<QList<ArchiveEvent>> editEvents(const QUuid &archiveId, const QList<ArchiveEvent> &edited);
    // Takes the events out of the archive and its named saved events; false
    // when the archive is gone.
    bool removeEvents(const QUuid &archiveId, const QList<QUuid> &eventIds);

    // Writes an owner's event edits back into the archives' invite records.
    RecordEditQueue &recordEdits() { return m_recordEdits; }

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
    void isLoadedChanged();
    void myArchivesChanged();
    void joinedArchivesChanged();

private:
    struct DecodedLists {
        std::optional<ArchiveListCodec::Decoded> mine;
        std::optional<ArchiveListCodec::Decoded> joined;
    };
    static DecodedLists decodeStoredLists(const std::optional<QByteArray> &mine, const std::optional<QByteArray> &joined);
    void adoptLoadedLists(DecodedLists lists);
    // Waits for a background load still under way and takes its result.
    void ensureLoaded() const;
    void finishBackgroundLoad();


    UserDefaults &m_defaults;
    InviteRecordStore &m_invites;
    QList<Archive> m_myArchives;
    QList<Archive> m_joinedArchives;
    ArchiveListCodec m_myCodec;
    ArchiveListCodec m_joinedCodec;
    bool m_isLoaded = false;
    QFuture<DecodedLists> m_backgroundLoad;
    QFutureWatcher<DecodedLists> m_backgroundLoadWatcher;
    RecordEditQueue m_recordEdits;
};
