#include "sources/mac_drive_memory.h"

#include "platform/fast_json_document.h"
#include "platform/json_codec.h"
#include "platform/private_files.h"
#include "platform/sha256.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

MacDriveMemory::Record MacDriveMemory::Record::of(const MacFileEntry &entry, const std::optional<MacFileInfo> &facts)
{
    Record record;
    record.sizeBytes = entry.size;
    record.modifiedSeconds = entry.mtime;
    if (facts) {
        record.captureReferenceSeconds = JsonCodec::referenceSeconds(facts->date);
        record.latitude = facts->lat;
        record.longitude = facts->lon;
        record.hasCapture = facts->hasCapture;
        record.durationSeconds = facts->duration;
        record.altitudeMetres = facts->altitude;
        record.pixelWidth = facts->pixelWidth;
        record.pixelHeight = facts->pixelHeight;
    }
    return record;
}

std::optional<MacFileInfo> MacDriveMemory::Record::facts() const
{
    if (!captureReferenceSeconds)
        return std::nullopt;
    MacFileInfo facts;
    facts.date = JsonCodec::fromReferenceSeconds(*captureReferenceSeconds);
    facts.lat = latitude;
    facts.lon = longitude;
    facts.hasCapture = hasCapture;
    facts.duration = durationSeconds;
    facts.altitude = altitudeMetres;
    facts.pixelWidth = pixelWidth;
    facts.pixelHeight = pixelHeight;
    return facts;
}

MacDriveMemory::MacDriveMemory(const QString &rootPath, const QString &baseDir)
    : m_root(rootPath)
    , m_rootPath(QFile::encodeName(rootPath))
    , m_baseDir(baseDir)
{
    auto file = std::make_unique<QFile>(filePath(m_root, m_baseDir));
    if (!file->open(QIODevice::ReadOnly))
        return;
    PrivateFiles::restrict(*file); // one an older version wrote readable by all
    const qint64 size = file->size();
    // Mapped when the file's last page leaves the parser its room to read
    // past the end: ten megabytes are then neither copied nor given fresh
    // pages one at a time. Saving replaces the file by a rename, never in
    // place, so the mapped text stays as it was read.
    constexpr qint64 smallestPage = 4096; // every page size is a multiple of it
    const qint64 pastEnd = (smallestPage - size % smallestPage) % smallestPage;
    if (size > 0 && pastEnd >= FastJsonDocument::padding) {
        if (const uchar *mapped = file->map(0, size)) {
            const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
            if (auto saved = Saved::fromJson(text, pastEnd)) {
                m_saved = std::move(*saved);
                m_mappedFile = std::move(file);
            }
            return;
        }
    }
    // Otherwise read with the parser's room to spare, so it is not copied again.
    QByteArray text;
    text.reserve(size + FastJsonDocument::padding);
    text.resize(size);
    if (file->read(text.data(), size) != size)
        return;
    if (auto saved = Saved::fromJson(text))
        m_saved = std::move(*saved);
}

MacDriveMemory::~MacDriveMemory() = default;

QString MacDriveMemory::defaultBaseDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MacDriveMemory::directoryPath(const QString &baseDir)
{
    PrivateFiles::makeFolder(baseDir, QStringLiteral("Loomvale/DriveMemory"));
    return baseDir + QStringLiteral("/Loomvale/DriveMemory");
}

QString MacDriveMemory::filePath(const QString &rootPath, const QString &baseDir)
{
    const QByteArray name = Sha256::hex(rootPath.toUtf8()) + ".json";
    return directoryPath(baseDir) + u'/' + QString::fromLatin1(name);
}

namespace {
QByteArrayView keyView(QByteArrayView filePath, QByteArrayView rootPath)
{
    return filePath.startsWith(rootPath) ? filePath.sliced(rootPath.size()) : filePath;
}
} // namespace

QByteArray MacDriveMemory::recordKey(QByteArrayView filePath, QByteArrayView rootPath)
{
    return keyView(filePath, rootPath).toByteArray();
}

QByteArray MacDriveMemory::recordKey(const MacFileEntry &entry) const
{
    return recordKey(entry.path, m_rootPath);
}

std::optional<MacDriveMemory::Record> MacDriveMemory::lookup(const MacFileEntry &entry) const
{
    // Looked up in place: a scan looks up every listed file.
    const QByteArrayView key = keyView(entry.path, m_rootPath);
    std::scoped_lock lock(m_lock);
    const Record *record = m_saved.records.find(key);
    if (!record || record->sizeBytes != entry.size || record->modifiedSeconds != entry.mtime)
        return std::nullopt;
    return *record;
}

void MacDriveMemory::store(const QList<std::pair<QByteArray, Record>> &batch)
{
    std::scoped_lock lock(m_lock);
    for (const auto &[key, record] : batch)
        m_saved.records.insert(key, record);
}

void MacDriveMemory::save() const
{
    Saved snapshot;
    {
        std::scoped_lock lock(m_lock);
        snapshot = m_saved;
    }
    QSaveFile file(filePath(m_root, m_baseDir));
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(file))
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
