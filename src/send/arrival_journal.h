#pragma once

#include "send/batch_delivery.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The files that reached their destination but whose batch has not yet told
// the archive owner, and the files whose bytes are going, kept on disk per
// user so a run that is killed (a crash, a power cut) loses no confirmation;
// what a killed run left is delivered at the user's next start. One file per
// user (`<data>/Loomvale/UploadJournal/<SHA-256 of the uid>.jsonl`, mode 0600)
// of JSON lines: a batch's delivery when its first file is about to go, one
// intent per file before its bytes go (the upload session that will name it),
// one record per file that arrived, the whole delivery as it goes to the owner
// (so a later try sends the very same one), and the batch's end once the owner
// was told. An intent neither arrived nor known gone is asked about at the
// next start: a file may reach Drive the instant before a kill. Each line is
// appended whole in one write and synced before the caller goes on, so an
// arrival costs the same however long the batch; the file goes once no batch
// waits. A file that can't be read is logged and set aside under
// ".unreadable" (what could be read is written anew), never replaced by an
// empty one. Lives on the GUI thread.
class ArrivalJournal {
public:
    // `dataBaseDir` is the system's data folder (XDG), under which the program keeps its own.
    explicit ArrivalJournal(QString dataBaseDir);

    // A file of the batch whose session is open, before its bytes go;
    // `batch` (its records aside) says where it goes, as it stands at the
    // batch's first journalled file. False when the journal can't be written.
    bool noteIntent(const BatchDelivery &batch, const SendIntent &intent);
    // One more file of the batch arrived, which closes its intent. False when
    // the journal can't be written.
    bool noteArrival(const BatchDelivery &batch, const QJsonObject &record);
    // The intent's session never finished: its file stays unsent.
    void dropIntent(const QString &uid, const QUuid &batchId, const SendIntent &intent);
    // The batch as it is about to be told to the owner (its records in their
    // final order, `confirmedAt` set), in place of what its arrivals noted.
    bool noteConfirming(const BatchDelivery &batch);
    // Once the owner was told (or refused the batch). Intents still open,
    // files whose end the batch never learned, are kept under a fresh batch
    // for the next start to ask about.
    void drop(const QString &uid, const QUuid &batchId);
    // The user's deliveries with files that arrived, oldest batch first.
    QList<BatchDelivery> pending(const QString &uid);

    struct OpenIntent {
        BatchDelivery batch; // its records aside
        SendIntent intent;
    };
    // The user's files whose bytes went without word of their arrival.
    QList<OpenIntent> openIntents(const QString &uid);

    QString filePath(const QString &uid) const;

private:
    // Reads the user's file unless it is the one already held.
    void load(const QString &uid);
    // The lines that begin a batch not yet held, and holds it.
    QByteArray startEntry(const BatchDelivery &batch);
    // Forgets the batch and the intents held for it; empties the file when
    // nothing is left, else gives the line that says so.
    QByteArray forget(const QUuid &batchId);
    bool append(const QByteArray &lines);
    // Writes what is held as a new file, replacing the old one atomically.
    bool rewrite();

    QString m_baseDir;
    std::optional<QString> m_uid; // whose entries are held
    QList<BatchDelivery> m_entries;
    QList<std::pair<QUuid, SendIntent>> m_intents; // by batch, in the order written
};
