/*
 * Keeps one user's batches and open intents in two lists, mirrored by a file of JSON lines. Each
 * public call that takes a user or a batch first loads that user's file, then changes the lists
 * and appends lines that say the same. `replay` goes through those lines in order at the next load
 * and rebuilds the lists, so a change to what a method does in memory needs the same change there.
 * Each intent held belongs to a batch that is held too.
 */
#include "send/arrival_journal.h"

#include "google/google_log.h"
#include "platform/private_files.h"
#include "platform/sha256.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <unistd.h>

#include <algorithm>

namespace {
const QString kFolder = QStringLiteral("Loomvale/UploadJournal");
// The keys of the file's lines.
const QLatin1String kBatch("batch");
const QLatin1String kArrived("arrived");
const QLatin1String kRecord("record");
const QLatin1String kConfirming("confirming");
const QLatin1String kTold("told");
const QLatin1String kIntent("intent");
const QLatin1String kSend("send");
const QLatin1String kUnsent("unsent");
const QLatin1String kFileName("fileName");
const QLatin1String kSession("session");

using Intents = QList<std::pair<QUuid, SendIntent>>;

// Compact JSON escapes line breaks inside strings, so the only newline is the one added here and
// `replay` can split on it.
QByteArray line(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Works on its own copy, whose records are emptied because each record gets a line of its own.
QByteArray headerLine(BatchDelivery batch)
{
    batch.records = {};
    return line(QJsonObject{{kBatch, batch.toJson()}});
}

QByteArray recordLine(const QUuid &batchId, const QJsonObject &record)
{
    return line(QJsonObject{{kArrived, batchId.toString(QUuid::WithoutBraces)}, {kRecord, record}});
}

QByteArray intentLine(const QUuid &batchId, const SendIntent &intent)
{
    return line(QJsonObject{{kIntent, batchId.toString(QUuid::WithoutBraces)}, {kSend, intent.toJson()}});
}

// The file's intents go once it arrived; one session's once it is known gone
// (a file sent again after a refused token had two).
void closeIntent(Intents &intents, const QUuid &batchId, const QString &fileName, const QUrl &session = {})
{
    // Without a session every intent of that file name in the batch goes; with one, only the
    // intent that has that same session.
    intents.removeIf([&](const std::pair<QUuid, SendIntent> &open) {
        return open.first == batchId && open.second.fileName() == fileName
               && (session.isEmpty() || open.second.session == session);
    });
}

// The pointer leads into the list, so it must not be used after an entry was added or removed.
BatchDelivery *entryOf(QList<BatchDelivery> &entries, const QUuid &batchId)
{
    for (BatchDelivery &entry : entries) {
        if (entry.batchId == batchId)
            return &entry;
    }
    return nullptr;
}

struct Replayed {
    QList<BatchDelivery> entries;
    Intents intents;
    bool damaged = false; // a line that could not be read, or one of another user
};

// Another user's batch in this user's file, a record of no batch or a line
// that isn't JSON was never written by this program, nor was a line cut short
// (a power cut during its write): each marks the file damaged and is skipped.
Replayed replay(const QByteArray &bytes, const QString &uid)
{
    Replayed replayed;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArray &text = lines.at(index);
        if (text.isEmpty() && index == lines.size() - 1)
            break; // the end of the last whole line
        // Text that can't be parsed gives an empty object, which has none of the keys and ends in
        // the last branch as damage.
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        if (object.contains(kBatch)) {
            const std::optional<BatchDelivery> batch = BatchDelivery::fromJson(object.value(kBatch).toObject());
            // A batch begins only once, so a second header for a batch already held counts as
            // damage and the first one stays.
            if (batch && batch->uploaderUid == uid && !entryOf(replayed.entries, batch->batchId))
                replayed.entries.append(*batch);
            else
                replayed.damaged = true;
        } else if (object.contains(kArrived)) {
            BatchDelivery *entry = entryOf(replayed.entries, QUuid::fromString(object.value(kArrived).toString()));
            const QJsonValue record = object.value(kRecord);
            if (entry && record.isObject()) {
                entry->records.append(record);
                // No session is given, so an arrival closes all intents for the file, including
                // one left from an earlier session.
                closeIntent(replayed.intents, entry->batchId, record[kFileName].toString());
            } else {
                replayed.damaged = true;
            }
        } else if (object.contains(kIntent)) {
            const BatchDelivery *entry = entryOf(replayed.entries, QUuid::fromString(object.value(kIntent).toString()));
            const std::optional<SendIntent> intent = SendIntent::fromJson(object.value(kSend).toObject());
            if (entry && intent)
                replayed.intents.append({entry->batchId, *intent});
            else
                replayed.damaged = true;
        } else if (object.contains(kUnsent)) {
            closeIntent(replayed.intents, QUuid::fromString(object.value(kUnsent).toString()),
                        object.value(kFileName).toString(), QUrl(object.value(kSession).toString()));
        } else if (object.contains(kConfirming)) {
            // The delivery on this line replaces the entry with all its records rather than adding
            // to them. Intents of the batch stay open.
            const std::optional<BatchDelivery> batch = BatchDelivery::fromJson(object.value(kConfirming).toObject());
            if (!batch || batch->uploaderUid != uid) {
                replayed.damaged = true;
            } else if (BatchDelivery *entry = entryOf(replayed.entries, batch->batchId)) {
                *entry = *batch;
            } else {
                // `rewrite` stores a confirmed batch as this line alone, so having no header
                // before it is not damage.
                replayed.entries.append(*batch);
            }
        } else if (object.contains(kTold)) {
            // The batch's intents must go with it, since `openIntents` looks up the batch of every
            // intent. A batch that isn't held is passed over without marking damage.
            const QUuid told = QUuid::fromString(object.value(kTold).toString());
            replayed.entries.removeIf([&](const BatchDelivery &entry) { return entry.batchId == told; });
            replayed.intents.removeIf([&](const std::pair<QUuid, SendIntent> &open) { return open.first == told; });
        } else {
            replayed.damaged = true;
        }
    }
    return replayed;
}
} // namespace

ArrivalJournal::ArrivalJournal(QString dataBaseDir)
    : m_baseDir(std::move(dataBaseDir))
{
}

QString ArrivalJournal::filePath(const QString &uid) const
{
    // The hash is plain hex, so no character of the uid can act as a path separator.
    return m_baseDir + u'/' + kFolder + u'/' + QString::fromLatin1(Sha256::hex(uid.toUtf8())) + QStringLiteral(".jsonl");
}

// Gives no bytes when the batch is already held, so callers can add their own line to the result
// either way. The batch is held without its records, which `noteArrival` adds one by one.
QByteArray ArrivalJournal::startEntry(const BatchDelivery &batch)
{
    if (entryOf(m_entries, batch.batchId))
        return {};
    m_entries.append(batch);
    m_entries.last().records = {};
    return headerLine(batch);
}

bool ArrivalJournal::noteIntent(const BatchDelivery &batch, const SendIntent &intent)
{
    load(batch.uploaderUid);
    QByteArray lines = startEntry(batch);
    // Held before the write, so the intent counts for this run even when the append fails and
    // false is returned.
    m_intents.append({batch.batchId, intent});
    lines += intentLine(batch.batchId, intent);
    return append(lines);
}

bool ArrivalJournal::noteArrival(const BatchDelivery &batch, const QJsonObject &record)
{
    load(batch.uploaderUid);
    QByteArray lines = startEntry(batch);
    // The lookup can't fail here, as `startEntry` has just made sure that the batch is held.
    entryOf(m_entries, batch.batchId)->records.append(record);
    closeIntent(m_intents, batch.batchId, record.value(kFileName).toString());
    lines += recordLine(batch.batchId, record);
    return append(lines);
}

void ArrivalJournal::dropIntent(const QString &uid, const QUuid &batchId, const SendIntent &intent)
{
    load(uid);
    const BatchDelivery *entry = entryOf(m_entries, batchId);
    if (!entry)
        return;
    // The session is given, so another intent for the same file under a different session stays
    // open.
    closeIntent(m_intents, batchId, intent.fileName(), intent.session);
    const bool intentsLeft = std::any_of(m_intents.cbegin(), m_intents.cend(),
                                         [&](const std::pair<QUuid, SendIntent> &open) { return open.first == batchId; });
    // A batch with no arrival and no open intent has nothing left to deliver or ask about, so it
    // ends here instead of getting an unsent line.
    if (entry->records.isEmpty() && !intentsLeft) {
        // Empty bytes mean that the file was removed; appending even nothing would create it
        // again.
        if (const QByteArray told = forget(batchId); !told.isEmpty())
            append(told);
        return;
    }
    append(line(QJsonObject{{kUnsent, batchId.toString(QUuid::WithoutBraces)},
                            {kFileName, intent.fileName()},
                            {kSession, intent.session.toString()}}));
}

bool ArrivalJournal::noteConfirming(const BatchDelivery &batch)
{
    load(batch.uploaderUid);
    // Replacing the entry in place keeps the batch's position, and with it the oldest-first order
    // of `pending`.
    if (BatchDelivery *entry = entryOf(m_entries, batch.batchId))
        *entry = batch;
    else
        m_entries.append(batch);
    return append(line(QJsonObject{{kConfirming, batch.toJson()}}));
}

// Needs a loaded user, because `m_uid` is read without a check. `batchId` must not refer into the
// held lists, as it is still read after the entries have been removed.
QByteArray ArrivalJournal::forget(const QUuid &batchId)
{
    m_entries.removeIf([&](const BatchDelivery &entry) { return entry.batchId == batchId; });
    m_intents.removeIf([&](const std::pair<QUuid, SendIntent> &open) { return open.first == batchId; });
    if (m_entries.isEmpty()) {
        QFile::remove(filePath(*m_uid));
        return {};
    }
    return line(QJsonObject{{kTold, batchId.toString(QUuid::WithoutBraces)}});
}

void ArrivalJournal::drop(const QString &uid, const QUuid &batchId)
{
    load(uid);
    const BatchDelivery *entry = entryOf(m_entries, batchId);
    if (!entry)
        return;
    // Copied before `forget` removes the entry. The records and the confirmation belong to the
    // batch that is ending, so the carried one starts without them, under its own id.
    BatchDelivery carried = *entry;
    carried.batchId = QUuid::createUuid();
    carried.records = {};
    carried.confirmedAt.reset();
    Intents open;
    for (const auto &[batch, intent] : std::as_const(m_intents)) {
        if (batch == batchId)
            open.append({carried.batchId, intent});
    }
    // Must follow the loop above, because this also removes the old batch's intents from
    // `m_intents`.
    QByteArray lines = forget(batchId);
    if (open.isEmpty()) {
        if (!lines.isEmpty())
            append(lines);
        return;
    }
    // If other batches are held, the old batch's end and the carried batch with its intents go out
    // in a single append. If none are, the file has been removed and the append makes a new one.
    lines += startEntry(carried);
    for (const auto &[batch, intent] : std::as_const(open)) {
        m_intents.append({batch, intent});
        lines += intentLine(batch, intent);
    }
    append(lines);
}

QList<BatchDelivery> ArrivalJournal::pending(const QString &uid)
{
    load(uid);
    QList<BatchDelivery> arrived;
    for (const BatchDelivery &entry : std::as_const(m_entries)) {
        // A batch with intents alone has nothing to confirm yet; `openIntents` reports it.
        if (!entry.records.isEmpty())
            arrived.append(entry);
    }
    return arrived;
}

QList<ArrivalJournal::OpenIntent> ArrivalJournal::openIntents(const QString &uid)
{
    load(uid);
    QList<OpenIntent> open;
    for (const auto &[batchId, intent] : std::as_const(m_intents))
        open.append({*entryOf(m_entries, batchId), intent});
    return open;
}

void ArrivalJournal::load(const QString &uid)
{
    // While the user stays the same the file is not read again, so the lists in memory are what
    // counts.
    if (m_uid == uid)
        return;
    // Set before the file is looked at, so a user without a file counts as loaded too and `append`
    // can create it.
    m_uid = uid;
    m_entries.clear();
    m_intents.clear();
    const QString path = filePath(uid);
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcGoogle) << "upload journal not readable:" << file.errorString();
        return;
    }
    Replayed replayed = replay(file.readAll(), uid);
    file.close();
    m_entries = std::move(replayed.entries);
    m_intents = std::move(replayed.intents);
    if (!replayed.damaged)
        return;
    qCWarning(lcGoogle) << "upload journal damaged:" << m_entries.size() << "batches read, file set aside";
    const QString aside = path + QStringLiteral(".unreadable");
    // `QFile::rename` does not overwrite, so an earlier set-aside file has to go first; only the
    // latest one is kept.
    QFile::remove(aside);
    // The new file is written only after the damaged one has moved away, so a failed rename leaves
    // the damaged file in place.
    if (!QFile::rename(path, aside))
        qCWarning(lcGoogle) << "damaged upload journal not set aside";
    else
        rewrite();
}

bool ArrivalJournal::append(const QByteArray &lines)
{
    if (!m_uid)
        return false;
    const QString path = filePath(*m_uid);
    // Done on every append, since `forget` may have removed the file in the meantime.
    if (!PrivateFiles::makeFolder(m_baseDir, kFolder) || !PrivateFiles::makeFile(path)) {
        qCWarning(lcGoogle) << "upload journal not made";
        return false;
    }
    QFile file(path);
    // Unbuffered: the lines go out in one write, so a kill leaves them whole or not at all.
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered) || file.write(lines) != lines.size()
        || ::fdatasync(file.handle()) != 0) {
        qCWarning(lcGoogle) << "upload journal not written:" << file.errorString();
        return false;
    }
    return true;
}

bool ArrivalJournal::rewrite()
{
    if (m_entries.isEmpty())
        return true;
    QByteArray lines;
    for (const BatchDelivery &entry : std::as_const(m_entries)) {
        // A confirmed batch goes out whole on one line, which keeps its records and their final
        // order. Any other is split into a header and one line per record, as its arrivals were.
        if (entry.confirmedAt) {
            lines += line(QJsonObject{{kConfirming, entry.toJson()}});
        } else {
            lines += headerLine(entry);
            for (const QJsonValue &record : entry.records)
                lines += recordLine(entry.batchId, record.toObject());
        }
        // Intents follow the batch's own lines because `replay` takes an intent for an unknown
        // batch as damage. They also follow the records, since a later arrival line would close an
        // open intent of the same file name.
        for (const auto &[batchId, intent] : std::as_const(m_intents)) {
            if (batchId == entry.batchId)
                lines += intentLine(batchId, intent);
        }
    }
    // The content goes to a temporary file that takes the old one's place at `commit`, so a
    // failure before that leaves the old file as it was.
    QSaveFile file(filePath(*m_uid));
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(file) || file.write(lines) != lines.size()
        || !file.commit()) {
        qCWarning(lcGoogle) << "upload journal not written again:" << file.errorString();
        return false;
    }
    return true;
}
