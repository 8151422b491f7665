#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <optional>
#include <stdexcept>

// The data folder keeps tokens and every user's data: its files are for their owner only.
inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A file of the data folder that is there but can't be read. The stand-in
// refuses to start over it rather than begin again with an empty state that
// its next write would save over the file.
struct StateFileError : std::runtime_error {
    explicit StateFileError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// The data folder's accounts and tokens and the Drive files, kept across
// restarts (the database tree has its own files, `DatabaseFiles`). Every file
// is replaced atomically. Without a folder nothing is kept and every load is
// empty. Loads throw StateFileError for a file that can't be read.
class StateFiles {
public:
    void setFolder(const QString &folder);
    bool enabled() const { return !m_folder.isEmpty(); }

    // A new, open file for an upload session's bytes, removed when it is
    // destroyed: named in the folder's "uploads" (emptied at start, as
    // sessions don't outlive the server), or without a folder an unnamed one
    // in the system's temporary folder. Nothing when it can't be made.
    std::unique_ptr<QTemporaryFile> openUploadFile() const;

    QJsonObject loadCredentials() const;
    QJsonArray loadDriveIndex() const;
    QByteArray loadDriveContent(const QString &fileId) const;

    void saveCredentials(const QJsonObject &credentials) const;
    void saveDriveIndex(const QJsonArray &index) const;
    void saveDriveContent(const QString &fileId, const QByteArray &content) const;

private:
    // The file's bytes; nullopt when it doesn't exist.
    std::optional<QByteArray> read(const QString &name) const;
    QJsonDocument readDocument(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    QString m_folder;
};
