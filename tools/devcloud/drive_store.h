#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <map>
#include <memory>
#include <optional>

inline const QString kFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");

struct DriveFile {
    QString id;
    QString name;
    QString mimeType;
    QString description;
    QString ownerUid;
    QStringList readerUids; // the accounts the owner shared it with
    QStringList parents;
    bool trashed = false;
    QByteArray content;

    bool isFolder() const { return mimeType == kFolderMimeType; }
    // Its owner's, or shared with the account.
    bool isVisibleTo(const QString &uid) const { return ownerUid == uid || readerUids.contains(uid); }
    // Every field Drive can report, before "fields" picks from them.
    QJsonObject resource() const;
};

// An open resumable upload: the file it will become and the bytes so far,
// written to a file of the session's own as they arrive, so sessions of
// hundreds of megabytes don't sit in memory.
struct UploadSession {
    DriveFile file;
    std::optional<qint64> declaredLength;
    std::shared_ptr<QTemporaryFile> received; // made with the first chunk
    std::optional<QString> finishedFileId;

    qint64 receivedBytes() const { return received ? received->size() : 0; }
};

// The files of every simulated Drive, in creation order, and the open
// resumable sessions. Each file belongs to one account's Drive.
class DriveStore {
public:
    // Stores the file under a new identifier (its id is ignored) and returns
    // it; a file without a MIME type is "application/octet-stream".
    QString add(DriveFile file);
    const DriveFile *file(const QString &id) const;
    QList<const DriveFile *> files(const std::function<bool(const DriveFile &)> &keep) const;
    // The folder of that name under the parent in the owner's Drive, made when missing.
    QString ensureFolder(const QString &ownerUid, const QString &name, const QString &parentId);
    // Lets the account see the file; false when there is no such file.
    bool share(const QString &id, const QString &readerUid);
    // Makes a folder with exactly this identifier when there is none, for
    // folders that seeded records name.
    void ensureFolderWithId(const QString &id, const QString &ownerUid, const QString &name);

    QString openSession(UploadSession session);
    UploadSession *session(const QString &id);

    QJsonArray index() const;
    void restore(const QJsonArray &index, const std::function<QByteArray(const QString &)> &contentOf);

private:
    static QString newId();
    std::map<qint64, QString> m_order; // creation sequence → id
    QHash<QString, DriveFile> m_files;
    QHash<QString, UploadSession> m_sessions;
    qint64 m_sequence = 0;
};
