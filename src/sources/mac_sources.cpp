/*
 * Keeps the list of added folders and runs the background work on them. Loading turns stored JSON
 * into entries, and the constructor then counts the files of those that are reachable. Counting
 * and Get-ready jobs share one thread pool, work on copies of the id and path, and hand results
 * back through post, where each step looks its folder up by id again because the list may have
 * changed meanwhile. A Get-ready job may update progress only while it is the one registered in
 * m_prepJobs; cancelling or removing takes it out first, so its late steps leave progress and
 * listing alone.
 */
#include "sources/mac_sources.h"

#include "model/json_fields.h"
#include "model/stored_json.h"
#include "sources/folder_bookmark.h"
#include "sources/mac_drive_memory.h"
#include "sources/media_file_listing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using JsonFields::typed;

namespace {
const QString photosOnKey = QStringLiteral("photosOn");
const QString foldersKey = QStringLiteral("folders");
const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString isDriveKey = QStringLiteral("isDrive");
const QString bookmarkKey = QStringLiteral("bookmark");
const QString onKey = QStringLiteral("on");
const QString readyAtKey = QStringLiteral("readyAt");

// Byte strings are stored as Base64 text.
std::optional<QByteArray> bytes(const QJsonObject &object, const QString &key)
{
    const auto encoded = typed<QString>(object.value(key));
    if (!encoded)
        return std::nullopt;
    // Malformed Base64 gives no value rather than the bytes decoded so far; load then drops the
    // entry and sets the stored data aside.
    auto decoded = QByteArray::fromBase64Encoding(encoded->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional(*decoded) : std::nullopt;
}

std::optional<QDateTime> unixInstant(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    // Stored as seconds with a fraction, so 1.5 becomes 1500 ms. Rounding instead of truncating
    // keeps a binary fraction just below the true value from losing a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(value.toDouble() * 1000.0)), Qt::UTC);
}

QJsonObject storedFolder(const MacFolderSource &folder)
{
    QJsonObject object{{idKey, folder.id},
                       {nameKey, folder.name},
                       {isDriveKey, folder.isDrive},
                       {bookmarkKey, QString::fromLatin1(folder.bookmark.toBase64())},
                       {onKey, folder.on}};
    // A folder that never finished Get-ready has no such key, and unixInstant reads the missing
    // key back as no value.
    if (folder.readyAt)
        object.insert(readyAtKey, double(folder.readyAt->toMSecsSinceEpoch()) / 1000.0);
    return object;
}
} // namespace

MacSources::MacSources(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // Jobs beyond this number wait in the pool's queue, so a Get-ready job can show as running
    // before a thread has taken it up.
    m_jobs.setMaxThreadCount(std::max(8, QThread::idealThreadCount()));
    load();
    for (const MacFolderSource &source : std::as_const(m_folders)) {
        if (source.connected)
            countFiles(source.id);
    }
}

MacSources::~MacSources()
{
    // Counting jobs watch m_closing, while each Get-ready job has a stop source of its own, so
    // both kinds have to be told. The wait comes last because the jobs capture this and must end
    // before the members go.
    m_closing.request_stop();
    for (const auto &job : std::as_const(m_prepJobs))
        job->stop.request_stop();
    waitForJobs();
}

void MacSources::waitForJobs()
{
    m_jobs.waitForDone();
}

void MacSources::load()
{
    const std::optional<QByteArray> data = m_deps.defaults.data(key);
    // Nothing stored parses to an empty document, which leaves the defaults in force and is not
    // treated as damage.
    const QJsonDocument document = QJsonDocument::fromJson(data.value_or(QByteArray()));
    // Whatever can't be read is kept aside first, so the next save can't destroy it.
    bool unreadable = data && !document.isObject();
    const QJsonObject stored = document.object();
    m_photosOn = typed<bool>(stored.value(photosOnKey)).value_or(true);
    // One unreadable entry is dropped; the others still load.
    const QJsonArray entries = stored.value(foldersKey).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const auto bookmark = bytes(entry, bookmarkKey);
        const auto id = typed<QString>(entry.value(idKey));
        // Without an id the entry can't be looked up, and without a bookmark the folder can't be
        // found again. A value that isn't an object ends here too, since it reads as an empty one.
        if (!bookmark || !id) {
            unreadable = true;
            continue;
        }
        MacFolderSource source;
        source.id = *id;
        source.bookmark = *bookmark;
        source.isDrive = typed<bool>(entry.value(isDriveKey)).value_or(false);
        source.readyAt = unixInstant(entry, readyAtKey);
        const auto resolved = FolderBookmark::resolve(*bookmark);
        // A bookmark that doesn't resolve keeps its entry, off and disconnected, with the id
        // standing in for the path and, if none is stored, for the name.
        if (!resolved) {
            source.url = QUrl::fromLocalFile(*id);
            source.name = typed<QString>(entry.value(nameKey)).value_or(*id);
            source.on = false;
            source.connected = false;
        } else {
            source.url = QUrl::fromLocalFile(resolved->path);
            source.name = typed<QString>(entry.value(nameKey)).value_or(QFileInfo(resolved->path).fileName());
            source.on = typed<bool>(entry.value(onKey)).value_or(true);
            source.connected = QFileInfo::exists(resolved->path);
            // The renewed bookmark is only held in memory until the next save; if none can be
            // made, the old one stays.
            if (resolved->stale) {
                if (const auto fresh = FolderBookmark::make(resolved->path))
                    source.bookmark = fresh->toData();
            }
        }
        m_folders.append(source);
    }
    if (unreadable)
        StoredJson::setAside(m_deps.defaults, key);
}

void MacSources::setPhotosOn(bool on)
{
    if (m_photosOn == on)
        return;
    m_photosOn = on;
    emit photosOnChanged();
}

QList<MacFolderSource> MacSources::activeFolders() const
{
    QList<MacFolderSource> active;
    for (const MacFolderSource &source : m_folders) {
        if (source.on && source.connected)
            active.append(source);
    }
    return active;
}

void MacSources::save()
{
    QJsonArray folders;
    for (const MacFolderSource &source : std::as_const(m_folders))
        folders.append(storedFolder(source));
    const QJsonObject stored{{photosOnKey, m_photosOn}, {foldersKey, folders}};
    m_deps.defaults.setData(key, QJsonDocument(stored).toJson(QJsonDocument::Compact));
}

// The pointer leads into m_folders, so it must not be used after the list has grown, shrunk or
// been detached from a shared copy. The callers here make their changes first and emit afterwards.
MacFolderSource *MacSources::folder(const QString &id)
{
    for (MacFolderSource &source : m_folders) {
        if (source.id == id)
            return &source;
    }
    return nullptr;
}

void MacSources::toggleFolder(const QString &id)
{
    MacFolderSource *source = folder(id);
    // A disconnected folder can't be switched; its setting stays as it is.
    if (!source || !source->connected)
        return;
    source->on = !source->on;
    emit foldersChanged();
    save();
}

void MacSources::addFolder()
{
    const QStringList chosen = m_deps.pickFolders();
    if (!chosen.isEmpty())
        addFolders(chosen);
}

void MacSources::addFolders(const QStringList &paths)
{
    QStringList added;
    QList<FolderNesting> nestings;
    for (const QString &chosen : paths) {
        const QString path = QDir::cleanPath(chosen);
        // The cleaned path is the id, so "/a/b/" and "/a/b" are one folder. Folders added earlier
        // in this loop are already in the list, which also catches a path chosen twice.
        if (folder(path))
            continue;
        const auto bookmark = FolderBookmark::make(path);
        if (!bookmark)
            continue;
        const auto naming = MacFolderSource::nameFor(path, VolumeInfo::describe(path));
        MacFolderSource source;
        source.id = path;
        source.url = QUrl::fromLocalFile(path);
        source.name = naming.name;
        source.isDrive = naming.isDrive;
        source.bookmark = bookmark->toData();
        source.on = true;
        source.connected = true;
        // Compared before the append, so that a folder is never checked against itself, yet it is
        // checked against those added earlier in the same call.
        if (const std::optional<FolderNesting> nesting = FolderNesting::of(source, m_folders))
            nestings.append(*nesting);
        m_folders.append(source);
        added.append(path);
    }
    if (!added.isEmpty())
        emit foldersChanged();
    // Counting looks the folder up by id, so it can only start once the entry is in the list.
    for (const QString &id : added)
        countFiles(id);
    save();
    if (!nestings.isEmpty())
        emit nestedFoldersAdded(nestings);
}

void MacSources::cancelPrep(const QStringList &ids)
{
    for (const QString &id : ids) {
        // Taking the job out of the map is what disowns it: the worker may run on for a while, but
        // isRegistered now fails for its steps, and startPrep may begin a new job at once.
        const auto job = m_prepJobs.take(id);
        if (!job)
            continue;
        job->stop.request_stop();
        removePrepEntry(id);
    }
}

void MacSources::storeListing(const QUrl &folderUrl, const QList<MacFileEntry> &entries)
{
    for (MacFolderSource &source : m_folders) {
        // Matched by URL, not by id; a listing for a folder no longer in the list is ignored.
        if (source.url == folderUrl) {
            m_listed.insert(source.id, entries);
            source.fileCount = int(entries.size());
            emit foldersChanged();
            return;
        }
    }
}

void MacSources::removeFolder(const QString &id)
{
    if (const auto job = m_prepJobs.take(id)) {
        job->stop.request_stop();
        job->folderRemoved = true;
    }
    removePrepEntry(id);
    // The memory file's path comes from the entry's URL, so this has to happen before the entry is
    // removed below.
    if (const MacFolderSource *source = folder(id))
        QFile::remove(MacDriveMemory::filePath(source->url.toLocalFile(), m_deps.memoryBaseDir));
    const qsizetype removed = m_folders.removeIf([&](const MacFolderSource &source) { return source.id == id; });
    m_listed.remove(id);
    if (removed > 0)
        emit foldersChanged();
    save();
}

void MacSources::countFiles(const QString &id)
{
    const MacFolderSource *source = folder(id);
    if (!source)
        return;
    const QString path = source->url.toLocalFile();
    // The token is taken on the main thread and copied into the job. Only closing stops a count;
    // removing its folder does not.
    const std::stop_token stop = m_closing.get_token();
    m_jobs.start([this, id, path, stop] {
        const QList<MacFileEntry> entries = listMediaFiles(path, {}, stop);
        post([this, id, entries] {
            m_listed.insert(id, entries);
            if (MacFolderSource *counted = folder(id)) {
                counted->fileCount = int(entries.size());
                emit foldersChanged();
            }
        });
    });
}

void MacSources::checkConnections()
{
    QStringList back;
    bool changed = false;
    for (MacFolderSource &source : m_folders) {
        const bool reachable = QFileInfo(source.url.toLocalFile()).isDir();
        // A folder whose state hasn't changed is neither recounted nor reported, so frequent calls
        // cost one look at the disk per folder.
        if (reachable == source.connected)
            continue;
        changed = true;
        source.connected = reachable;
        if (reachable) {
            back.append(source.id);
        } else {
            // The count and the listing go together, as both describe files that can't be reached
            // now.
            source.fileCount.reset();
            m_listed.remove(source.id);
        }
    }
    if (changed)
        emit foldersChanged();
    for (const QString &id : std::as_const(back))
        countFiles(id);
}

void MacSources::startPrep(const QString &id)
{
    if (m_prepJobs.contains(id))
        return;
    const MacFolderSource *source = folder(id);
    if (!source || !source->connected)
        return;
    const QString path = source->url.toLocalFile();
    const auto job = std::make_shared<PrepJob>();
    job->memoryFile = MacDriveMemory::filePath(path, m_deps.memoryBaseDir);
    m_prepJobs.insert(id, job);
    // The total is a first estimate from the latest listing, 0 if there is none; it is replaced
    // when the worker has listed the folder afresh.
    setPrepEntry(id, Prep::running(0, int(m_listed.value(id).size())));
    m_jobs.start([this, id, path, job] { runPrepJob(id, path, job); });
}

// Runs on a worker thread; touches the model only through posted steps.
void MacSources::runPrepJob(const QString &id, const QString &path, const std::shared_ptr<PrepJob> &job)
{
    const std::stop_token stop = job->stop.get_token();
    const QList<MacFileEntry> entries = listMediaFiles(path, {}, stop);
    // Stopped during the listing, the job leaves before it opens the drive memory, and whoever
    // stopped it has already removed its registration or is closing.
    if (stop.stop_requested())
        return;
    // Steps posted from this thread run in the order they were posted, so the listing is stored
    // before finishPrep runs.
    post([this, id, job, entries] {
        if (!isRegistered(id, job))
            return;
        m_listed.insert(id, entries);
        setPrepEntry(id, Prep::running(0, int(entries.size())));
    });
    MacDriveMemory memory(path, m_deps.memoryBaseDir);
    scanEntriesForPrep(entries, memory, stop, [&](int done, int total) {
        post([this, id, job, done, total] {
            if (isRegistered(id, job))
                setPrepEntry(id, Prep::running(done, total));
        });
    }, m_deps.scan);
    // Read after the scan, so that a scan cut short doesn't mark the folder as ready.
    const bool cancelled = stop.stop_requested();
    const int fileCount = int(entries.size());
    post([this, id, job, cancelled, fileCount] { finishPrep(id, job, cancelled, fileCount); });
}

void MacSources::finishPrep(const QString &id, const std::shared_ptr<PrepJob> &job, bool cancelled, int fileCount)
{
    // A job stopped and replaced by a newer one for the same folder must not
    // end the newer one's registration.
    if (!isRegistered(id, job)) {
        // If the folder has been added again under the same id, the file now belongs to that entry
        // and stays.
        if (job->folderRemoved && !folder(id))
            QFile::remove(job->memoryFile);
        return;
    }
    m_prepJobs.remove(id);
    removePrepEntry(id);
    if (cancelled)
        return;
    if (MacFolderSource *source = folder(id)) {
        source->readyAt = m_deps.clock.now();
        source->fileCount = fileCount;
        emit foldersChanged();
        save();
    }
}

bool MacSources::isRegistered(const QString &id, const std::shared_ptr<PrepJob> &job) const
{
    // An id without a job gives a null pointer, which never equals a running job. Comparing the
    // pointers tells an old job from a newer one for the same folder.
    return m_prepJobs.value(id) == job;
}

void MacSources::setPrepEntry(const QString &id, const Prep &state)
{
    const auto it = m_prep.constFind(id);
    // Progress may report the same numbers twice; an unchanged state emits nothing.
    if (it != m_prep.constEnd() && *it == state)
        return;
    m_prep.insert(id, state);
    emit prepChanged();
}

void MacSources::removePrepEntry(const QString &id)
{
    if (m_prep.remove(id) > 0)
        emit prepChanged();
}

void MacSources::post(std::function<void()> step)
{
    // Queued even when called on the main thread, so a step never runs in the middle of the
    // caller's own changes.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}
