#include "sources/folder_bookmark.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {
const QString pathKey = QStringLiteral("path");
const QString deviceKey = QStringLiteral("device");
const QString inodeKey = QStringLiteral("inode");

std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

std::optional<quint64> number(const QJsonObject &object, const QString &key)
{
    bool ok = false;
    const quint64 value = object.value(key).toString().toULongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}
} // namespace

std::optional<FolderBookmark> FolderBookmark::make(const QString &path)
{
    const auto status = statusOf(path);
    if (!status || !S_ISDIR(status->st_mode))
        return std::nullopt;
    return FolderBookmark{path, quint64(status->st_dev), quint64(status->st_ino)};
}

std::optional<FolderBookmark> FolderBookmark::fromData(const QByteArray &data)
{
    const QJsonObject object = QJsonDocument::fromJson(data).object();
    const QJsonValue path = object.value(pathKey);
    const auto device = number(object, deviceKey);
    const auto inode = number(object, inodeKey);
    if (!path.isString() || path.toString().isEmpty() || !device || !inode)
        return std::nullopt;
    return FolderBookmark{path.toString(), *device, *inode};
}

QByteArray FolderBookmark::toData() const
{
    // Device and inode numbers are 64-bit: kept as text so JSON keeps every digit.
    return QJsonDocument(QJsonObject{{pathKey, path},
                                     {deviceKey, QString::number(device)},
                                     {inodeKey, QString::number(inode)}})
        .toJson(QJsonDocument::Compact);
}

std::optional<FolderBookmark::Resolution> FolderBookmark::resolve(const QByteArray &data)
{
    const auto bookmark = fromData(data);
    if (!bookmark)
        return std::nullopt;
    const auto status = statusOf(bookmark->path);
    const bool stale = status && (quint64(status->st_dev) != bookmark->device || quint64(status->st_ino) != bookmark->inode);
    return Resolution{bookmark->path, stale};
}
