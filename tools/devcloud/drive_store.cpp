/*
 * Holds the simulated Drives in memory: files by id in a hash, their creation order in a separate
 * map, and the open upload sessions. Whatever adds a file must write both the hash and the order,
 * because files() walks the order and looks up each id without checking. Lookups return pointers
 * into the hashes, good only until the next insertion. index() and restore() carry the files, but
 * not the sessions, across a restart; nothing here locks, so callers must.
 */
#include "drive_store.h"

#include "credential_store.h"

QJsonObject DriveFile::resource() const
{
    QJsonObject object{{QStringLiteral("kind"), QStringLiteral("drive#file")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("mimeType"), mimeType},
                       {QStringLiteral("parents"), QJsonArray::fromStringList(parents)},
                       {QStringLiteral("trashed"), trashed}};
    if (!description.isEmpty())
        object.insert(QStringLiteral("description"), description);
    // Sent as a decimal string, as Drive does with 64-bit numbers: 2048 bytes give "2048". Folders
    // have no size.
    if (!isFolder())
        object.insert(QStringLiteral("size"), QString::number(content.size()));
    return object;
}

QString DriveStore::newId()
{
    return QStringLiteral("1") + randomToken(24);
}

QString DriveStore::add(DriveFile file)
{
    file.id = newId();
    // Drive types a file that arrives without one as plain bytes.
    if (file.mimeType.isEmpty())
        file.mimeType = QStringLiteral("application/octet-stream");
    // Taken before the file is moved into the hash, after which file.id can't be relied on.
    const QString id = file.id;
    m_order.emplace(m_sequence++, id);
    m_files.insert(id, std::move(file));
    return id;
}

const DriveFile *DriveStore::file(const QString &id) const
{
    const auto it = m_files.constFind(id);
    return it == m_files.cend() ? nullptr : &*it;
}

// Results come in creation order, which the paging of listings counts on.
QList<const DriveFile *> DriveStore::files(const std::function<bool(const DriveFile &)> &keep) const
{
    QList<const DriveFile *> kept;
    for (const auto &[sequence, id] : m_order) {
        const DriveFile &candidate = *m_files.constFind(id);
        if (keep(candidate))
            kept.append(&candidate);
    }
    return kept;
}

QString DriveStore::ensureFolder(const QString &ownerUid, const QString &name, const QString &parentId)
{
    // An empty parentId matches only folders with no parent at all. Trashed folders don't count,
    // so a new one is made beside them; among duplicates the oldest wins.
    const auto found = files([&](const DriveFile &f) {
        return f.isFolder() && !f.trashed && f.ownerUid == ownerUid && f.name == name
               && (parentId.isEmpty() ? f.parents.isEmpty() : f.parents.contains(parentId));
    });
    if (!found.isEmpty())
        return found.first()->id;
    DriveFile folder;
    folder.name = name;
    folder.mimeType = kFolderMimeType;
    folder.ownerUid = ownerUid;
    if (!parentId.isEmpty())
        folder.parents = {parentId};
    return add(folder);
}

bool DriveStore::share(const QString &id, const QString &readerUid)
{
    const auto it = m_files.find(id);
    if (it == m_files.end())
        return false;
    // Sharing with the owner, or twice with the same account, adds nothing but still returns true.
    if (it->ownerUid != readerUid && !it->readerUids.contains(readerUid))
        it->readerUids.append(readerUid);
    return true;
}

void DriveStore::ensureFolderWithId(const QString &id, const QString &ownerUid, const QString &name)
{
    // Whatever already has the id is left as it is, even if its name or owner differs. add() can't
    // be used here, since it would replace the id.
    if (m_files.contains(id))
        return;
    DriveFile folder;
    folder.id = id;
    folder.name = name;
    folder.mimeType = kFolderMimeType;
    folder.ownerUid = ownerUid;
    m_order.emplace(m_sequence++, id);
    m_files.insert(id, folder);
}

QString DriveStore::openSession(UploadSession session)
{
    const QString id = randomToken(24);
    m_sessions.insert(id, std::move(session));
    return id;
}

UploadSession *DriveStore::session(const QString &id)
{
    const auto it = m_sessions.find(id);
    return it == m_sessions.end() ? nullptr : &*it;
}

QJsonArray DriveStore::index() const
{
    QJsonArray index;
    for (const DriveFile *f : files([](const DriveFile &) { return true; })) {
        QJsonObject entry = f->resource();
        // resource() leaves out the owner and readers, which restore() needs to rebuild who sees
        // the file.
        entry.insert(QStringLiteral("ownerUid"), f->ownerUid);
        if (!f->readerUids.isEmpty())
            entry.insert(QStringLiteral("readerUids"), QJsonArray::fromStringList(f->readerUids));
        index.append(entry);
    }
    return index;
}

void DriveStore::restore(const QJsonArray &index, const std::function<QByteArray(const QString &)> &contentOf)
{
    for (const QJsonValue &value : index) {
        const QJsonObject entry = value.toObject();
        DriveFile f;
        f.id = entry.value(QStringLiteral("id")).toString();
        f.name = entry.value(QStringLiteral("name")).toString();
        f.mimeType = entry.value(QStringLiteral("mimeType")).toString();
        f.description = entry.value(QStringLiteral("description")).toString();
        f.ownerUid = entry.value(QStringLiteral("ownerUid")).toString();
        f.trashed = entry.value(QStringLiteral("trashed")).toBool();
        for (const QJsonValue &parent : entry.value(QStringLiteral("parents")).toArray())
            f.parents.append(parent.toString());
        for (const QJsonValue &reader : entry.value(QStringLiteral("readerUids")).toArray())
            f.readerUids.append(reader.toString());
        // Entries without an id or with one already present are skipped, so the first of two
        // duplicates stays.
        if (f.id.isEmpty() || m_files.contains(f.id))
            continue;
        if (!f.isFolder())
            f.content = contentOf(f.id);
        // New sequence numbers follow the array's order, which keeps the creation order index()
        // wrote.
        m_order.emplace(m_sequence++, f.id);
        m_files.insert(f.id, f);
    }
}
