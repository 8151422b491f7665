#include "sources/volume_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
bool isRemoteOrUserSpace(const QByteArray &type)
{
    static const QByteArray remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "9p", "afs", "ceph",
                                        "glusterfs", "davfs", "ncpfs"};
    return type.startsWith("fuse") || std::find(std::begin(remote), std::end(remote), type) != std::end(remote);
}

// The block device's sysfs entry says whether it hangs off USB or is removable.
bool isRemovableDevice(const QByteArray &device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFileInfo(QFile::decodeName(device)).fileName();
    const QString entry = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (entry.isEmpty())
        return false;
    if (entry.contains(QStringLiteral("/usb")))
        return true;
    const bool isPartition = QFileInfo::exists(entry + QStringLiteral("/partition"));
    QFile removable((isPartition ? QFileInfo(entry).absolutePath() : entry) + QStringLiteral("/removable"));
    return removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1";
}
} // namespace

VolumeInfo::Description VolumeInfo::describe(const QString &path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return {};
    return {QDir::cleanPath(storage.rootPath()) == QDir::cleanPath(path), storage.name()};
}

bool VolumeInfo::isUnderDriveMountFolder(const QString &path)
{
    return path.startsWith(QStringLiteral("/media/")) || path.startsWith(QStringLiteral("/run/media/"))
        || path.startsWith(QStringLiteral("/mnt/"));
}

bool VolumeInfo::isInternal(const QString &path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return false;
    const QString mountPoint = QDir::cleanPath(storage.rootPath());
    if (isUnderDriveMountFolder(mountPoint + u'/'))
        return false;
    return !isRemoteOrUserSpace(storage.fileSystemType()) && !isRemovableDevice(storage.device());
}
