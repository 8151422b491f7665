#include "database_files.h"

#include "state_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr qint64 kSmallestCompactedJournal = 1024 * 1024;
const QString kPathKey = QStringLiteral("path");
const QString kValueKey = QStringLiteral("value");

} // namespace

void DatabaseFiles::setFolder(const QString &folder)
{
    m_folder = folder;
    if (enabled())
        QDir().mkpath(m_folder);
}

QString DatabaseFiles::path(const char *name) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(name));
}

QJsonValue DatabaseFiles::load()
{
    if (!enabled())
        return QJsonValue::Null;
    DatabaseTree tree;
    QFile snapshot(path("database.json"));
    if (snapshot.exists()) {
        if (!snapshot.open(QIODevice::ReadOnly))
            throw StateFileError(snapshot.fileName() + QStringLiteral(" can't be opened"));
        const auto root = parseJson(snapshot.readAll());
        if (!root)
            throw StateFileError(snapshot.fileName() + QStringLiteral(" is not readable JSON"));
        tree.replaceRoot(*root);
    }
    replay(path("database.journal.old"), tree, false);
    replay(path("database.journal"), tree, true);
    return tree.root();
}

void DatabaseFiles::replay(const QString &file, DatabaseTree &tree, bool mayEndCut) const
{
    QFile journal(file);
    if (!journal.exists())
        return;
    if (!journal.open(QIODevice::ReadOnly))
        throw StateFileError(file + QStringLiteral(" can't be opened"));
    const QByteArray text = journal.readAll();
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const auto writes = parseJson(lines.at(i));
        if (!writes || !writes->isArray()) {
            // Only the very end of the journal can have been cut by a crash:
            // that request never got its answer.
            if (mayEndCut && i + 1 == lines.size()) {
                std::fprintf(stderr, "loomvale-devcloud: passing over the unfinished last line of %s\n",
                             qPrintable(file));
                return;
            }
            throw StateFileError(file + QStringLiteral(" line %1 is not readable JSON").arg(i + 1));
        }
        for (const QJsonValue &write : writes->toArray()) {
            const QJsonObject object = write.toObject();
            QStringList keys;
            for (const QJsonValue &key : object.value(kPathKey).toArray())
                keys.append(key.toString());
            tree.apply({keys, object.value(kValueKey)});
        }
    }
}

QByteArray DatabaseFiles::journalLine(const QList<TreeWrite> &writes) const
{
    if (!enabled())
        return {};
    QJsonArray line;
    for (const TreeWrite &write : writes)
        line.append(QJsonObject{{kPathKey, QJsonArray::fromStringList(write.path)}, {kValueKey, write.value}});
    return jsonText(line) + '\n';
}

void DatabaseFiles::openJournal()
{
    m_journal.setFileName(path("database.journal"));
    if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || !m_journal.setPermissions(kOwnerOnly))
        std::fprintf(stderr, "loomvale-devcloud: could not open %s\n", qPrintable(m_journal.fileName()));
    m_journalBytes = 0;
}

void DatabaseFiles::append(const QByteArray &line)
{
    if (line.isEmpty())
        return;
    if (m_journal.write(line) != line.size())
        std::fprintf(stderr, "loomvale-devcloud: could not write %s\n", qPrintable(m_journal.fileName()));
    m_journalBytes += line.size();
}

bool DatabaseFiles::writeSnapshot(const QByteArray &text)
{
    QSaveFile file(path("database.json"));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(text) != text.size()
        || !file.commit()) {
        std::fprintf(stderr, "loomvale-devcloud: could not write %s\n", qPrintable(file.fileName()));
        return false;
    }
    m_snapshotBytes = text.size();
    return true;
}

void DatabaseFiles::replace(const QJsonValue &root)
{
    if (!enabled())
        return;
    std::scoped_lock lock(m_snapshotMutex);
    ++m_generation;
    m_journal.close();
    QFile::remove(path("database.journal.old"));
    QFile::remove(path("database.journal"));
    writeSnapshot(jsonText(root));
    openJournal();
}

std::optional<DatabaseFiles::Snapshot> DatabaseFiles::beginCompaction(const QJsonValue &root)
{
    if (!enabled() || m_compacting || m_journalBytes < std::max(m_snapshotBytes.load(), kSmallestCompactedJournal))
        return std::nullopt;
    m_journal.close();
    if (!QFile::rename(path("database.journal"), path("database.journal.old"))) {
        std::fprintf(stderr, "loomvale-devcloud: could not set the journal aside\n");
        m_journal.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        return std::nullopt;
    }
    openJournal();
    m_compacting = true;
    return Snapshot{root, m_generation};
}

void DatabaseFiles::finishCompaction(const Snapshot &snapshot)
{
    const QByteArray text = jsonText(snapshot.root);
    std::scoped_lock lock(m_snapshotMutex);
    if (snapshot.generation == m_generation) {
        // Until a snapshot holds them, the set-aside writes stay where they
        // are and no further compaction replaces them.
        if (!writeSnapshot(text))
            return;
        QFile::remove(path("database.journal.old"));
    }
    m_compacting = false;
}
