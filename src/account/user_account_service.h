#pragma once

#include "account/cloud_user_data.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

class AccountSession;
class ArchiveManager;
class Clock;
class DatabaseClient;
class DatabasePath;
class EventStore;
class UploadHistory;

// Reads the signed-in user's cloud record ("users/<uid>": profile stamp,
// saved events, owned archives, contributions, upload history) and writes the
// local stores back into it. Keeps no copy of the record: the local stores
// are the working state.
//
// A list is written whole, so it is written only for a user whose cloud copy
// of that list was read and merged into the local stores in the same
// session; a list whose read failed, and any list before the first merge
// (an empty list on a fresh machine), never overwrites the cloud's. Every
// write names the user and session it was built for and is dropped once the
// session has changed. Lives on the GUI thread.
class UserAccountService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(bool hasSynced READ hasSynced NOTIFY hasSyncedChanged)
    Q_PROPERTY(std::optional<QString> lastSyncError READ lastSyncError NOTIFY lastSyncErrorChanged)

public:
    UserAccountService(DatabaseClient &database, AccountSession &session, Clock &clock, QObject *parent = nullptr);

    bool isSyncing() const { return m_isSyncing; }
    bool hasSynced() const { return m_hasSynced; }
    std::optional<QString> lastSyncError() const { return m_lastSyncError; }
    // The signed-in user, as the screens ask who is signed in.
    std::optional<QString> uid() const;

    // Sign-out: forgets what was merged and the sync status.
    void reset();

    // Reads the record of the signed-in user; nothing when nobody is signed
    // in, the profile can't be read (its error is published) or the user
    // changed meanwhile. Never throws.
    QCoro::Task<std::optional<CloudUserData>> sync();
    // Adds what the record holds and the stores lack (owned archives and saved
    // events by id, joined archives, upload keys) and notes which lists may
    // now be written back. Does nothing for a record of another session.
    void mergeCloudData(const CloudUserData &record, ArchiveManager &archives, UploadHistory &history,
                        EventStore *events = nullptr);
    // The record of the local stores for the signed-in user (an empty record
    // naming nobody when nobody is signed in). Lists with no entries are
    // absent; events only when a store is given, without those of owned archives.
    CloudUserData buildCloudData(const ArchiveManager &archives, const UploadHistory &history,
                                 const EventStore *events = nullptr) const;
    // Writes the profile stamp and each present list that may be written. Never throws.
    QCoro::Task<> pushCloudData(CloudUserData record);

    // Single-list writes after local changes; each writes the list whole,
    // also when it is empty, once that list was merged. Never throw.
    QCoro::Task<> pushOwnedArchives(const ArchiveManager &archives);
    QCoro::Task<> pushUploadHistory(const UploadHistory &history);
    QCoro::Task<> pushContributions(QList<CloudContribution> entries);
    // Builds the contribution entries of every joined archive and writes
    // them in a task of its own; returns at once.
    void syncContributions(const ArchiveManager &archives);

Q_SIGNALS:
    void isSyncingChanged();
    void hasSyncedChanged();
    void lastSyncErrorChanged();

private:
    // What the last merge let this session write back.
    struct MergedLists {
        QString uid;
        quint64 session = 0;
        QSet<CloudList> lists;
        QHash<CloudList, QJsonArray> keptEntries;
        // Tallies by the archive's id, and by its Drive folder for a joined
        // archive this computer already knew under another id.
        QHash<QUuid, QList<UploadSummary>> summariesById;
        QHash<QString, QList<UploadSummary>> summariesByFolder;
    };

    bool isCurrent(const QString &uid, quint64 session) const;
    bool mayWrite(const QString &uid, quint64 session, CloudList list) const;
    QList<CloudContribution> contributionsOf(const ArchiveManager &archives) const;
    QCoro::Task<> pushList(CloudUserData record, CloudList list);
    DatabasePath userPath(const QString &uid) const;

    void setIsSyncing(bool value);
    void setHasSynced(bool value);
    void setLastSyncError(const std::optional<QString> &value);

    DatabaseClient &m_database;
    AccountSession &m_session;
    Clock &m_clock;
    bool m_isSyncing = false;
    bool m_hasSynced = false;
    std::optional<QString> m_lastSyncError;
    std::optional<MergedLists> m_merged;
};
