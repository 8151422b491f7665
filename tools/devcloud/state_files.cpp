/*
 * Keeps credentials, the Drive index and Drive contents as files under one data folder. Until
 * setFolder receives a non-empty path, saves do nothing and read finds nothing. The loads and
 * saves share read, readDocument and write, which resolve names such as "drive/index.json" against
 * the folder. A file that exists but can't be opened or parsed throws, while a failed write is
 * only logged.
 */
#include "state_files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>

void StateFiles::setFolder(const QString &folder)
{
    m_folder = folder;
    if (!enabled())
        return;
    const QString drive = QDir(m_folder).filePath(QStringLiteral("drive"));
    // Makes the data folder itself too when it is new. "drive" has to exist before the first save,
    // because QSaveFile creates no folders.
    QDir().mkpath(drive);
    QDir uploads(QDir(m_folder).filePath(QStringLiteral("uploads")));
    uploads.removeRecursively();
    uploads.mkpath(QStringLiteral("."));
    // The folder keeps tokens and every user's data: for its owner only, and
    // so are the folders inside it, should it ever be opened up.
    for (const QString &folder : {m_folder, drive, uploads.path()}) {
        // A folder needs the execute bit to be entered, so the files' read and write permissions
        // alone would lock the owner out. A failure is logged and the start goes on.
        if (!QFile::setPermissions(folder, kOwnerOnly | QFileDevice::ExeOwner))
            std::fprintf(stderr, "loomvale-devcloud: could not keep %s to its owner\n", qPrintable(folder));
    }
}

std::unique_ptr<QTemporaryFile> StateFiles::openUploadFile() const
{
    auto file = std::make_unique<QTemporaryFile>(
        enabled() ? QDir(m_folder).filePath(QStringLiteral("uploads/XXXXXX.part"))
                  : QDir(QDir::tempPath()).filePath(QStringLiteral("loomvale-devcloud-upload-XXXXXX")));
    if (!file->open())
        return nullptr;
    // Asking for its name gives the file one (it may start unnamed), so a
    // session's bytes so far can be seen in the data folder.
    if (enabled() && file->fileName().isEmpty())
        return nullptr;
    return file;
}

std::optional<QByteArray> StateFiles::read(const QString &name) const
{
    if (!enabled())
        return std::nullopt;
    QFile file(QDir(m_folder).filePath(name));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw StateFileError(file.fileName() + QStringLiteral(" can't be opened"));
    return file.readAll();
}

QJsonDocument StateFiles::readDocument(const QString &name) const
{
    const auto bytes = read(name);
    // No file means a first start, which gives an empty document. A file that exists but is empty
    // fails to parse and throws below.
    if (!bytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw StateFileError(QDir(m_folder).filePath(name) + QStringLiteral(" is not readable JSON (")
                             + error.errorString() + u')');
    return document;
}

void StateFiles::write(const QString &name, const QByteArray &bytes) const
{
    if (!enabled())
        return;
    QSaveFile file(QDir(m_folder).filePath(name));
    // Permissions are narrowed before any byte is written, so the content is never readable by
    // others. The chain stops at the first failure without reaching commit, and QSaveFile then
    // drops its temporary file and leaves the old one as it was. Callers aren't told.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(bytes) != bytes.size()
        || !file.commit())
        std::fprintf(stderr, "loomvale-devcloud: could not write %s\n", qPrintable(file.fileName()));
}

QJsonObject StateFiles::loadCredentials() const
{
    return readDocument(QStringLiteral("credentials.json")).object();
}

QJsonArray StateFiles::loadDriveIndex() const
{
    return readDocument(QStringLiteral("drive/index.json")).array();
}

QByteArray StateFiles::loadDriveContent(const QString &fileId) const
{
    const QString name = QStringLiteral("drive/") + fileId + QStringLiteral(".bin");
    const auto content = read(name);
    // Unlike the other loads, absent content is an error here, also when no folder is set.
    if (!content)
        throw StateFileError(QDir(m_folder).filePath(name) + QStringLiteral(" is missing"));
    return *content;
}

void StateFiles::saveCredentials(const QJsonObject &credentials) const
{
    write(QStringLiteral("credentials.json"), QJsonDocument(credentials).toJson(QJsonDocument::Compact));
}

void StateFiles::saveDriveIndex(const QJsonArray &index) const
{
    write(QStringLiteral("drive/index.json"), QJsonDocument(index).toJson(QJsonDocument::Compact));
}

void StateFiles::saveDriveContent(const QString &fileId, const QByteArray &content) const
{
    write(QStringLiteral("drive/") + fileId + QStringLiteral(".bin"), content);
}
