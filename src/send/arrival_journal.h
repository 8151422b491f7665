#pragma once

#include "send/batch_delivery.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The files that reached their destination but whose batch has not yet told
// the archive owner, kept on disk per user so a run that is killed (a crash,
// a power cut) loses no confirmation; what a killed run left is delivered at
// the user's next start. One file per user
// (`<data>/Loomvale/UploadJournal/<SHA-256 of the uid>.jsonl`, mode 0600) of
// JSON lines: a batch's delivery when its first file arrives, one record per
// file that arrived, the whole delivery as it goes to the owner (so a later
// try sends the very same one), and the batch's end once the owner was told. Each line
// is appended whole in one write and synced before the caller goes on, so an
// arrival costs the same however long the batch; the file goes once no batch
// waits. A file that can't be read is logged and set aside under
// ".unreadable" (what could be read is written anew), never replaced by an
// empty one. Lives on the GUI thread.
class ArrivalJournal {
public:
    // `dataBaseDir` is the system's data folder (XDG), under which the program keeps its own.
    explicit ArrivalJournal(QString dataBaseDir);

    // One more file of the batch arrived; `batch` (its records aside) says
    // where it went, as it stands at the batch's first arrival. False when
    // the journal can't be written.
    bool noteArrival(const BatchDelivery &batch, const QJsonObject &record);
    // The batch as it is about to be told to the owner (its records in their
    // final order, `confirmedAt` set), in place of what its arrivals noted.
    bool noteConfirming(const BatchDelivery &batch);
    // Once the owner was told (or refused the batch).
    void drop(const QString &uid, const QUuid &batchId);
    // The user's deliveries still waiting, oldest batch first.
    QList<BatchDelivery> pending(const QString &uid);

    QString filePath(const QString &uid) const;

private:
    // Reads the user's file unless it is the one already held.
    void load(const QString &uid);
    bool append(const QByteArray &lines);
    // Writes what is held as a new file, replacing the old one atomically.
    bool rewrite();

    QString m_baseDir;
    std::optional<QString> m_uid; // whose entries are held
    QList<BatchDelivery> m_entries;
};
