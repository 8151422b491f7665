#pragma once

#include "database_tree.h"

#include <QFile>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

// Keeps the database tree in the data folder at a cost in proportion to each
// change: a snapshot ("database.json") and a journal with one line per write
// request since ("database.journal"). Once the journal has outgrown the
// snapshot, a new snapshot is made outside the state's lock: the journal is
// set aside as "database.journal.old" under the lock, and removed once the
// snapshot that holds its writes is in place. Without a folder nothing is
// serialised at all.
class DatabaseFiles {
public:
    // The tree to write as the next snapshot, and the files' generation when
    // it was taken: a snapshot from before a replace() is never written.
    struct Snapshot {
        QJsonValue root;
        quint64 generation = 0;
    };

    void setFolder(const QString &folder);
    bool enabled() const { return !m_folder.isEmpty(); }

    // The tree the folder holds: the snapshot with the journals replayed.
    // Throws StateFileError when a file can't be read; only a last journal
    // line cut short by a crash is passed over. Writes nothing: the journal is
    // opened by the replace() that starts the server's state.
    QJsonValue load();

    // One request's writes as a journal line; empty without a folder. Made
    // before the state's lock is taken.
    QByteArray journalLine(const QList<TreeWrite> &writes) const;

    // Called with the state's lock held, in the order the writes were applied.
    void append(const QByteArray &line);
    // Replaces everything kept with this tree (at the start, and when seeding).
    void replace(const QJsonValue &root);
    // When the journal has outgrown the snapshot: sets it aside and gives the
    // tree to write in its place.
    std::optional<Snapshot> beginCompaction(const QJsonValue &root);

    // Called without the state's lock.
    void finishCompaction(const Snapshot &snapshot);

private:
    QString path(const char *name) const;
    void replay(const QString &file, DatabaseTree &tree, bool mayEndCut) const;
    bool writeSnapshot(const QByteArray &text);
    void openJournal();

    QString m_folder;
    QFile m_journal;
    qint64 m_journalBytes = 0;
    std::atomic<qint64> m_snapshotBytes = 0;
    std::atomic<bool> m_compacting = false;
    std::mutex m_snapshotMutex; // one snapshot write at a time
    quint64 m_generation = 0;   // changed under both the state's lock and m_snapshotMutex
};
