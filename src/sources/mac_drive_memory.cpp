#include "sources/mac_drive_memory.h"

#include "platform/fast_json_document.h"
#include "platform/sha256.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

MacDriveMemory::MacDriveMemory(const QString &rootPath, const QString &baseDir)
    : m_root(rootPath)
    , m_rootPath(QFile::encodeName(rootPath))
    , m_baseDir(baseDir)
{
    QFile file(filePath(m_root, m_baseDir));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read with the parser's room to spare, so ten megabytes are not copied.
    const qint64 size = file.size();
    QByteArray text;
    text.reserve(size + FastJsonDocument::padding);
    text.resize(size);
    if (file.read(text.data(), size) != size)
        return;
    if (auto saved = Saved::fromJson(text))
        m_saved = std::move(*saved);
}

QString MacDriveMemory::defaultBaseDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MacDriveMemory::directoryPath(const QString &baseDir)
{
    const QString path = baseDir + QStringLiteral("/Loomvale/DriveMemory");
    QDir().mkpath(path);
    return path;
}

QString MacDriveMemory::filePath(const QString &rootPath, const QString &baseDir)
{
    const QByteArray name = Sha256::hex(rootPath.toUtf8()) + ".json";
    return directoryPath(baseDir) + u'/' + QString::fromLatin1(name);
}

QByteArray MacDriveMemory::recordKey(QByteArrayView filePath, QByteArrayView rootPath)
{
    return (filePath.startsWith(rootPath) ? filePath.sliced(rootPath.size()) : filePath).toByteArray();
}

std::optional<MacDriveMemory::Rec> MacDriveMemory::lookup(const MacFileEntry &entry) const
{
    const QByteArray key = recordKey(entry.path, m_rootPath);
    std::scoped_lock lock(m_lock);
    const auto it = m_saved.recs.constFind(key);
    if (it == m_saved.recs.constEnd() || it->s != entry.size || it->m != entry.mtime)
        return std::nullopt;
    return *it;
}

void MacDriveMemory::store(const QList<std::pair<QByteArray, Rec>> &batch)
{
    std::scoped_lock lock(m_lock);
    for (const auto &[key, rec] : batch)
        m_saved.recs.insert(key, rec);
}

void MacDriveMemory::save() const
{
    Saved snapshot;
    {
        std::scoped_lock lock(m_lock);
        snapshot = m_saved;
    }
    QSaveFile file(filePath(m_root, m_baseDir));
    if (!file.open(QIODevice::WriteOnly))
        return;
    snapshot.writeJson(file);
    file.commit();
}

std::optional<int> MacDriveMemory::lanes() const
{
    std::scoped_lock lock(m_lock);
    return m_saved.lanes;
}

void MacDriveMemory::setLanes(int lanes)
{
    std::scoped_lock lock(m_lock);
    m_saved.lanes = lanes;
}
